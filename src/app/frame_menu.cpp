/*
 * Builds the popup menu by walking the list from FrameMenuItems and looking up each entry's
 * command id and label in a table. The caller owns the returned menu.
 */
#include "app/frame_menu.h"

#include <iterator>

#include "app/command_ids.h"
#include "document/frame_menu_items.h"

namespace {

struct Line {
    int id;
    const char* label;
};

// In the order of FrameMenuItem; the separator has no line.
const Line kLines[] = {
    {ID_REPLACE_IMAGE, "Replace Image..."},
    {ID_EXPORT_SELECTED, "Export Selected Frames..."},
    {ID_HSL_TO_TINT, "HSL to TINT..."},
    {ID_DUPLICATE_FRAMES, "Duplicate"},
    {wxID_DELETE, "Delete"},
    {ID_SLICE, "Slice Into Frames..."},
    {ID_IMPORT_FRAMES, "Import Frames..."},
};
// Catches a missing line but not two swapped ones, which would give an item the wrong id and
// label.
static_assert(std::size(kLines) == size_t(FrameMenuItem::Separator));

}  // namespace

std::unique_ptr<wxMenu> BuildFrameMenu(int index, size_t selectedCount)
{
    auto menu = std::make_unique<wxMenu>();
    for (FrameMenuItem item : FrameMenuItems(index, selectedCount)) {
        if (item == FrameMenuItem::Separator) {
            menu->AppendSeparator();
            continue;
        }
        const Line& line = kLines[size_t(item)];
        menu->Append(line.id, line.label, wxEmptyString);
    }
    return menu;
}
