#include "app/frame_menu.h"

#include "app/command_ids.h"
#include "document/frame_menu_items.h"

std::unique_ptr<wxMenu> BuildFrameMenu(int index, size_t selectedCount)
{
    struct Line {
        int id;
        const char* label;
    };
    auto lineFor = [](FrameMenuItem item) -> Line {
        switch (item) {
        case FrameMenuItem::ReplaceImage:
            return {ID_REPLACE_IMAGE, "Replace Image..."};
        case FrameMenuItem::ExportSelected:
            return {ID_EXPORT_SELECTED, "Export Selected Frames..."};
        case FrameMenuItem::HslToTint:
            return {ID_HSL_TO_TINT, "HSL to TINT..."};
        case FrameMenuItem::Duplicate:
            return {ID_DUPLICATE_FRAMES, "Duplicate"};
        case FrameMenuItem::Delete:
            return {wxID_DELETE, "Delete"};
        case FrameMenuItem::Slice:
            return {ID_SLICE, "Slice Into Frames..."};
        case FrameMenuItem::Import:
            return {ID_IMPORT_FRAMES, "Import Frames..."};
        case FrameMenuItem::Separator:
            break;
        }
        return {wxID_SEPARATOR, ""};
    };
    auto menu = std::make_unique<wxMenu>();
    for (FrameMenuItem item : FrameMenuItems(index, selectedCount)) {
        if (item == FrameMenuItem::Separator) {
            menu->AppendSeparator();
            continue;
        }
        const Line line = lineFor(item);
        menu->Append(line.id, line.label, wxEmptyString);
    }
    return menu;
}
