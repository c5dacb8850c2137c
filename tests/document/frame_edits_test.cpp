#include <gtest/gtest.h>

#include "document/frame_edits.h"
#include "support/named_frames.h"

TEST(FrameEdits, FramesWithoutDropsTheChosenIndicesInOnePass)
{
    struct Case {
        std::vector<size_t> indices;
        const char* expected;
    } cases[] = {
        {{1, 3}, "ACE"},
        {{3, 1}, "ACE"},
        {{0, 1, 2, 3, 4}, ""},
        {{4, 4, 9}, "ABCD"},  // duplicates and indices past the end
        {{}, "ABCDE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(FramesWithout(Named("ABCDE"), c.indices)), c.expected);

    // Every other frame of a long list goes at once.
    std::vector<wxImage> many(65535, wxImage(1, 1));
    std::vector<size_t> odd;
    for (size_t i = 1; i < many.size(); i += 2)
        odd.push_back(i);
    EXPECT_EQ(FramesWithout(many, odd).size(), 32768u);
}

TEST(FrameEdits, DuplicateInsertsCopiesAfterTheHighestCopiedIndex)
{
    struct Case {
        std::vector<size_t> indices;
        const char* expected;
        size_t inserted;
    } cases[] = {
        {{0, 2}, "ABCACD", 2},
        {{2, 0}, "ABCACD", 2},
        {{1}, "ABBCD", 1},
        {{3}, "ABCDD", 1},
        // An index past the end is skipped, and so is its place: the copy
        // goes after the highest frame actually copied.
        {{1, 7}, "ABBCD", 1},
        {{9}, "ABCD", 0},
    };
    for (const auto& c : cases) {
        auto frames = Named("ABCD");
        EXPECT_EQ(DuplicateFrames(frames, c.indices), c.inserted);
        EXPECT_EQ(Names(frames), c.expected);
    }
}

TEST(FrameEdits, MoveTargetsAreClamped)
{
    struct Case {
        std::vector<size_t> selection;
        int direction, expected;
    } cases[] = {
        {{2}, -1, 1},   {{2}, +1, 4},    {{0}, -1, 0},   {{4}, +1, 5},
        {{1, 3}, -1, 0}, {{3, 1}, +1, 5}, {{}, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveTargetFor(c.selection, c.direction, 5), c.expected);
}

TEST(FrameEdits, OneFrameCommandsActOnTheSelectedFrame)
{
    EXPECT_EQ(SingleFrameTarget({3}, 0), 3);   // Ctrl-clicks left current elsewhere
    EXPECT_EQ(SingleFrameTarget({1, 2}, 2), 2);
    EXPECT_EQ(SingleFrameTarget({}, -1), -1);
    EXPECT_EQ(SingleFrameTarget({}, 4), 4);
}
