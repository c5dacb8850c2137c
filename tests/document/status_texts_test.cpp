/*
 * Pins the exact wording of the window title and the name, format and frame texts by running
 * tables of inputs through each function and comparing whole strings, so a changed space or dash
 * fails too.
 */
#include <gtest/gtest.h>

#include <wx/image.h>

#include "document/sprite_format.h"
#include "document/status_texts.h"

TEST(StatusTexts, TitleAndNameFollowPathAndModifiedFlag)
{
    // Only the last path component is shown, and an empty path reads Untitled. The ampersand row
    // expects a lone & to come through neither doubled nor dropped.
    struct Case {
        const char* path;
        bool modified;
        const char* title;
        const char* name;
    } cases[] = {
        {"", false, "Untitled - Quorvel", "Untitled"},
        {"", true, "Untitled * - Quorvel", "Untitled (modified)"},
        {"/home/u/walk.c16", false, "walk.c16 - Quorvel", "walk.c16"},
        {"/home/u/walk.c16", true, "walk.c16 * - Quorvel", "walk.c16 (modified)"},
        {"/home/u/Tom & Jerry.s16", false, "Tom & Jerry.s16 - Quorvel", "Tom & Jerry.s16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowTitleText(c.path, c.modified), c.title) << c.path;
        EXPECT_EQ(StatusNameText(c.path, c.modified), c.name) << c.path;
    }
}

TEST(StatusTexts, FormatNames)
{
    // Keyed by int so that the table can also hold codes such as 7 and -1.
    const std::pair<int, const char*> cases[] = {
        {SpriteFormatS16, "Format: S16"}, {SpriteFormatC16, "Format: C16"},        {SpriteFormatS32, "Format: S32"},
        {SpriteFormatBmpSheet, "Format: BMP"}, {SpriteFormatBlk, "Format: BLK"}, {SpriteFormatBlk32, "Format: BLK32"},
        // No format has these codes.
        {0, "Format: Unknown"}, {7, "Format: Unknown"}, {-1, "Format: Unknown"}};
    for (const auto& [format, text] : cases)
        EXPECT_EQ(StatusFormatText(format), text) << format;
}

TEST(StatusTexts, FrameCountAndCurrentFrame)
{
    const wxImage frame(64, 48);
    const std::vector<wxImage> none;
    const std::vector<wxImage> one = {frame};
    const std::vector<wxImage> two = {frame, frame};
    // A default-constructed wxImage has no pixels, yet it still counts as a frame, sized 0 x 0.
    const std::vector<wxImage> broken = {wxImage()};
    struct Case {
        const std::vector<wxImage>* frames;
        // Zero-based. Only an index inside the list adds the frame part: with two frames, 1 gives
        // its size, while -1 and 2 leave just the count.
        int current;
        const char* text;
    } cases[] = {
        {&none, -1, "0 frames"},
        {&one, -1, "1 frame"},
        {&one, 0, "1 frame  |  frame 0: 64 x 48"},
        {&two, 1, "2 frames  |  frame 1: 64 x 48"},
        {&two, -1, "2 frames"},
        {&two, 2, "2 frames"},
        {&broken, 0, "1 frame  |  frame 0: 0 x 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusFramesText(*c.frames, c.current), c.text) << c.frames->size() << " " << c.current;
}
