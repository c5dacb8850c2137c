/*
 * Follows a name typed in a Save As dialog, plus the chosen filter index, to the path and format
 * that get written. ResolveSaveTarget's result goes on to UnconfirmedReplacement, which finds out
 * what exists through a lookup passed in by the test, so these tests create no files. The helpers
 * that fill the dialog beforehand are checked separately.
 */
#include <gtest/gtest.h>

#include <set>

#include "document/save_target.h"
#include "document/sprite_format.h"

// A known extension beats the filter in any letter case, and the path stays as typed:
// "/d/hero.S32" under filter 5 is still S32. An unknown one is kept and added to, so
// "/d/picture.png" becomes "/d/picture.png.s32". The dot in "/d/release.2/hero" belongs to a
// folder and counts for nothing.
TEST(SaveTarget, TypedExtensionWinsElseTheFilterAppendsItsOwn)
{
    struct Case {
        const char* typed;
        int filter;
        const char* path;
        SpriteFormat format;
        bool lengthened;
    } cases[] = {
        {"/d/hero", 5, "/d/hero.blk", SpriteFormatBlk, true},
        {"/d/hero.S32", 5, "/d/hero.S32", SpriteFormatS32, false},
        {"/d/hero.tar.gz", 1, "/d/hero.tar.gz.c16", SpriteFormatC16, true},
        {"/d/release.2/hero", 0, "/d/release.2/hero.s32", SpriteFormatS32, true},
        {"/d/frames", 4, "/d/frames.blk32", SpriteFormatBlk32, true},
        {"/d/picture.png", 0, "/d/picture.png.s32", SpriteFormatS32, true},
        {"/d/walk.c16", 0, "/d/walk.c16", SpriteFormatC16, false},
        {"/d/walk.S16", 3, "/d/walk.S16", SpriteFormatS16, false},
        {"/d/sheet.BMP", 0, "/d/sheet.BMP", SpriteFormatBmpSheet, false},
        {"/d/bg.Blk", 0, "/d/bg.Blk", SpriteFormatBlk, false},
        {"/d/bg.blk32", 5, "/d/bg.blk32", SpriteFormatBlk32, false},
        {"/d/sheet", 3, "/d/sheet.bmp", SpriteFormatBmpSheet, true},
        {"/d/walk", 2, "/d/walk.s16", SpriteFormatS16, true},
        // Only the last extension counts, and only exactly.
        {"/d/a.s16.png", 2, "/d/a.s16.png.s16", SpriteFormatS16, true},
        {"/d/a.s16x", 0, "/d/a.s16x.s32", SpriteFormatS32, true},
        // A filter index the dialog should never give.
        {"/d/odd", 9, "/d/odd.s32", SpriteFormatS32, true},
        {"/d/odd", -1, "/d/odd.s32", SpriteFormatS32, true},
    };
    for (const auto& c : cases) {
        const SaveTarget target = ResolveSaveTarget(c.typed, c.filter);
        EXPECT_EQ(target.path, c.path) << c.typed;
        EXPECT_EQ(target.format, c.format) << c.typed;
        EXPECT_EQ(target.lengthened, c.lengthened) << c.typed;
    }
}

TEST(SaveTarget, DialogArguments)
{
    // The last two pairs use bare numbers instead of named formats; both expect index 0, the same
    // as S32.
    const std::pair<int, int> filters[] = {
        {SpriteFormatS32, 0},      {SpriteFormatC16, 1},   {SpriteFormatS16, 2}, {SpriteFormatBmpSheet, 3},
        {SpriteFormatBlk32, 4},    {SpriteFormatBlk, 5},   {0, 0},               {7, 0}};
    for (const auto& [format, index] : filters)
        EXPECT_EQ(SaveAsFilterIndexFor(format), index) << format;

    const SaveAsDefaults walk = SaveAsDefaultsFor("/home/u/walk.c16");
    EXPECT_EQ(walk.directory, "/home/u");
    EXPECT_EQ(walk.name, "walk");
    const SaveAsDefaults untitled = SaveAsDefaultsFor("");
    EXPECT_EQ(untitled.directory, "");
    EXPECT_EQ(untitled.name, "sprite");
    // Just the last extension is cut off, so a double one leaves its first half in the suggested
    // name.
    EXPECT_EQ(SaveAsDefaultsFor("/p/hero.tar.gz").name, "hero.tar");
}

TEST(SaveTarget, AsksOnlyAboutFilesTheDialogDidNotCover)
{
    struct Case {
        const char* typed;
        int filter;
        // The paths the lookup reports as present on disk.
        std::set<wxString> existing;
        // The path the user must still be asked about; empty means no question is due.
        const char* ask;
    } cases[] = {
        {"/d/hero", 5, {"/d/hero.blk"}, "/d/hero.blk"},
        {"/d/hero", 5, {}, ""},
        // Typed in full: the dialog asked already.
        {"/d/hero.blk", 5, {"/d/hero.blk"}, ""},
        // A sheet's .hed goes along with the sheet that was agreed to be replaced ...
        {"/d/sheet.bmp", 3, {"/d/sheet.bmp", "/d/sheet.hed"}, ""},
        {"/d/sheet", 3, {"/d/sheet.bmp", "/d/sheet.hed"}, "/d/sheet.bmp"},
        // ... but a lone .hed beside a new sheet would be lost unasked.
        {"/d/sheet.bmp", 3, {"/d/sheet.hed"}, "/d/sheet.hed"},
        {"/d/sheet", 3, {"/d/sheet.hed"}, "/d/sheet.hed"},
        {"/d/sheet.s32", 3, {"/d/sheet.hed"}, ""},
    };
    for (const auto& c : cases) {
        const SaveTarget target = ResolveSaveTarget(c.typed, c.filter);
        const auto exists = [&](const wxString& path) { return c.existing.count(path) > 0; };
        // "/d/sheet" under filter 3 was lengthened to "/d/sheet.bmp", a name the dialog did not
        // see, so that file is asked about first. If just the .hed exists, the .hed is returned
        // instead, while an .s32 target ignores it.
        EXPECT_EQ(UnconfirmedReplacement(target, exists), c.ask) << c.typed;
    }
}
