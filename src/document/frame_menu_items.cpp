/*
 * Builds the menu's lines in display order from the clicked index and the selection count.
 */
#include "document/frame_menu_items.h"

std::vector<FrameMenuItem> FrameMenuItems(int index, size_t selectedCount)
{
    using Item = FrameMenuItem;
    std::vector<Item> items;
    // A click on frame 0 with three selected gives ExportSelected, HslToTint, Duplicate, Delete,
    // Separator, Import.
    if (index >= 0) {
        const bool one = selectedCount == 1;
        if (one)
            items.push_back(Item::ReplaceImage);
        items.insert(items.end(), {Item::ExportSelected, Item::HslToTint, Item::Duplicate, Item::Delete});
        if (one)
            items.insert(items.end(), {Item::Separator, Item::Slice});
        items.push_back(Item::Separator);
    }
    items.push_back(Item::Import);
    return items;
}
