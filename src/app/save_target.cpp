/*
 * Turns what the user typed and picked in a save dialog into a path and a format. One table drives
 * the filter text, the filter index and the extension lookup. A known typed extension wins over
 * the chosen filter; otherwise the filter's extension is appended, and a last check finds files
 * this would replace unasked.
 */
#include "app/save_target.h"

#include <wx/filename.h>

#include "document/byte_buffer.h"
#include "document/sprite_format.h"

// The order matters: the wildcard lists the rows as they stand here, and the dialog's filter index
// is used as a row number. Row 0 is the fallback for an unknown format or index.
const SaveAsFormat SaveAsFormats[kSaveAsFormatCount] = {
    {SpriteFormatS32, "s32", "S32 - 32-bit RGBA, lossless (*.s32)"},
    {SpriteFormatC16, "c16", "C16 - 16-bit compressed (*.c16)"},
    {SpriteFormatS16, "s16", "S16 - 16-bit uncompressed (*.s16)"},
    {SpriteFormatBmpSheet, "bmp", "BMP sprite sheet with .hed file (*.bmp)"},
    {SpriteFormatBlk32, "blk32", "BLK32 background - 32-bit RGBA, lossless (*.blk32)"},
    {SpriteFormatBlk, "blk", "BLK background - 16-bit (*.blk)"},
};

wxString SaveAsWildcard()
{
    wxString wildcard;
    for (const SaveAsFormat& row : SaveAsFormats) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString(row.description) + "|*." + row.extension;
    }
    return wildcard;
}

wxString OpenWildcard()
{
    return "All supported files|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga"
           "|Zuvezudid sprites and backgrounds (*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp)"
           "|*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp"
           "|Images (*.png;*.jpg;*.gif;*.tif;*.tga;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.tga;*.bmp"
           "|All files (*.*)|*.*";
}

int SaveAsFilterIndexFor(int format)
{
    for (int i = 0; i < kSaveAsFormatCount; ++i)
        if (SaveAsFormats[i].format == format)
            return i;
    return 0;
}

int FormatForTypedExtension(const wxString& path)
{
    // Searches from the end: "a.b.S16" gives "s16". A dot in a folder name, as in "x.y/hero",
    // gives "y/hero", which matches no row.
    const int dot = path.Find('.', true);
    const wxString ext = (dot == wxNOT_FOUND ? path : path.Mid(size_t(dot) + 1)).Lower();
    for (const SaveAsFormat& row : SaveAsFormats)
        if (ext == row.extension)
            return row.format;
    return 0;
}

SaveTarget ResolveSaveTarget(const wxString& typedPath, int filterIndex)
{
    SaveTarget target;
    target.path = typedPath;
    target.format = FormatForTypedExtension(typedPath);
    if (target.format != 0)
        return target;
    // With filter 1, "hero.v2" becomes "hero.v2.c16": an unknown extension is kept as part of the
    // name.
    const SaveAsFormat& row = SaveAsFormats[filterIndex >= 0 && filterIndex < kSaveAsFormatCount ? filterIndex : 0];
    target.format = row.format;
    target.path += wxString(".") + row.extension;
    target.lengthened = true;
    return target;
}

SaveAsDefaults SaveAsDefaultsFor(const wxString& documentPath)
{
    if (documentPath.empty())
        return {wxString(), "sprite"};
    const wxFileName name(documentPath);
    return {name.GetPath(wxPATH_GET_VOLUME), name.GetName()};
}

wxString UnconfirmedReplacement(const SaveTarget& target, const std::function<bool(const wxString&)>& exists)
{
    const bool targetExists = exists(target.path);
    if (target.lengthened && targetExists)
        return target.path;
    // The .hed file is looked at only when the sheet itself is new. An empty result means there is
    // nothing left to ask about.
    if (target.format == SpriteFormatBmpSheet && !targetExists) {
        const wxString hed = HedPathFor(target.path);
        if (exists(hed))
            return hed;
    }
    return wxString();
}
