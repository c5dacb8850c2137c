/*
 * Checks which menu entries FrameMenuItems returns, and in what order, for a clicked index and a
 * selection count: index -1 leaves just Import, and on a frame, ReplaceImage and Slice with its
 * separator appear when exactly one is selected.
 */
#include <gtest/gtest.h>

#include "document/frame_menu_items.h"

TEST(FrameMenuItems, FrameItemsOnAFrameSingleFrameOnesOnlyForOneSelected)
{
    using I = FrameMenuItem;
    struct Case {
        int index;
        size_t selected;
        std::vector<I> items;
    } cases[] = {
        {0, 1, {I::ReplaceImage, I::ExportSelected, I::HslToTint, I::Duplicate, I::Delete, I::Separator, I::Slice,
                I::Separator, I::Import}},
        {3, 2, {I::ExportSelected, I::HslToTint, I::Duplicate, I::Delete, I::Separator, I::Import}},
        {3, 0, {I::ExportSelected, I::HslToTint, I::Duplicate, I::Delete, I::Separator, I::Import}},
        {-1, 1, {I::Import}},
        {-1, 0, {I::Import}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameMenuItems(c.index, c.selected), c.items) << c.index << " " << c.selected;
}
