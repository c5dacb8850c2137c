#include "app/frame_menu.h"

#include "app/command_ids.h"

std::unique_ptr<wxMenu> BuildFrameMenu(int index, size_t selectedCount)
{
    auto menu = std::make_unique<wxMenu>();
    if (index >= 0) {
        const bool one = selectedCount == 1;
        if (one)
            menu->Append(ID_REPLACE_IMAGE, "Replace Image...", wxEmptyString);
        menu->Append(ID_EXPORT_SELECTED, "Export Selected Frames...", wxEmptyString);
        menu->Append(ID_HSL_TO_TINT, "HSL to TINT...", wxEmptyString);
        menu->Append(ID_DUPLICATE_FRAMES, "Duplicate", wxEmptyString);
        menu->Append(wxID_DELETE, "Delete", wxEmptyString);
        if (one) {
            menu->AppendSeparator();
            menu->Append(ID_SLICE, "Slice Into Frames...", wxEmptyString);
        }
        menu->AppendSeparator();
    }
    menu->Append(ID_IMPORT_FRAMES, "Import Frames...", wxEmptyString);
    return menu;
}
