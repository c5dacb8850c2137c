/*
 * Pins the filter strings of the file dialogs and checks them against the table of sprite formats.
 * A wildcard is a run of description and pattern pairs split by '|', and FilterPatterns takes one
 * filter's patterns out of it, so the second test can look up each format's extension in the open,
 * frame image and save filters.
 */
#include <gtest/gtest.h>

#include <wx/tokenzr.h>

#include "document/file_wildcards.h"
#include "document/sprite_formats.h"

namespace {

// The patterns of the wildcard's filter at index (description, patterns, ...).
wxArrayString FilterPatterns(const wxString& wildcard, size_t index)
{
    // A NUL escape character turns off wxSplit's backslash handling, so the text is cut at the
    // separators alone.
    const wxArrayString parts = wxSplit(wildcard, '|', '\0');
    // Descriptions sit at even places and patterns at odd ones: filter 1 has its patterns in
    // parts[3].
    return wxSplit(parts[2 * index + 1], ';', '\0');
}

}  // namespace

TEST(FileWildcards, AreTheDialogsExactStrings)
{
    EXPECT_EQ(OpenWildcard(),
              "All supported files|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga|"
              "Zuvezudid sprites and backgrounds (*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp)|"
              "*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp|"
              "Images (*.png;*.jpg;*.gif;*.tif;*.tga;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga;*.bmp|"
              "All files (*.*)|*.*");
    EXPECT_EQ(SaveAsWildcard(),
              "S32 - 32-bit RGBA, lossless (*.s32)|*.s32|C16 - 16-bit compressed (*.c16)|*.c16|"
              "S16 - 16-bit uncompressed (*.s16)|*.s16|BMP sprite sheet with .hed file (*.bmp)|*.bmp|"
              "BLK32 background - 32-bit RGBA, lossless (*.blk32)|*.blk32|BLK background - 16-bit (*.blk)|*.blk");
    EXPECT_EQ(FrameImageWildcard(),
              "Images, sprites, and backgrounds|*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga;*.bmp;*.s16;*.c16;*.s32;"
              "*.blk;*.blk32|All files (*.*)|*.*");
}

// A format added to the table but not to the written-out wildcards would be
// saved but never offered to open.
TEST(FileWildcards, OfferEveryFormatOfTheTable)
{
    for (const SpriteFormatEntry& entry : SpriteFormats()) {
        const wxString pattern = wxString("*.") + entry.extension;
        EXPECT_NE(FilterPatterns(OpenWildcard(), 0).Index(pattern), wxNOT_FOUND) << pattern;
        EXPECT_NE(FilterPatterns(OpenWildcard(), 1).Index(pattern), wxNOT_FOUND) << pattern;
        EXPECT_NE(FilterPatterns(FrameImageWildcard(), 0).Index(pattern), wxNOT_FOUND) << pattern;
        // The save filter at the entry's own index must hold this one pattern and no other, so
        // reordering the save filters means changing saveAsFilter too.
        EXPECT_EQ(FilterPatterns(SaveAsWildcard(), size_t(entry.saveAsFilter)), wxArrayString(1, &pattern))
            << pattern;
    }
}
