/*
 * Receives file drops over the grid and turns them into a deferred import request. OnData fetches
 * the dropped names and passes them to OnDropFiles, which works out the insertion index at once,
 * while the scroll position still matches the pointer, and queues the rest.
 */
#include "views/grid_drop_target.h"

#include <algorithm>
#include <vector>

#include "views/sprite_grid_panel.h"

bool GridDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames)
{
    if (!grid || !grid->filesDropped || filenames.empty())
        return true;
    const int index = grid->InsertionIndexAt(grid->CalcUnscrolledPosition(wxPoint(x, y)));
    std::vector<wxString> names(filenames.begin(), filenames.end());
    // This runs inside the toolkit's drop callback while the file manager
    // waits for the answer; a long import must not keep it waiting.
    SpriteGridPanel* target = grid;
    target->CallAfter([target, names = std::move(names), index] {
        // The callback is copied and tested again because it may have been replaced or cleared
        // since the drop.
        auto callback = target->filesDropped;
        if (!callback)
            return;
        // The frame count may have shrunk since the drop, so the index is limited to the current
        // one.
        callback(names, std::clamp(index, 0, target->FrameCount()));
    });
    return true;
}

wxDragResult GridDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult def)
{
    return def == wxDragNone ? wxDragNone : wxDragCopy;
}

wxDragResult GridDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult def)
{
    return def == wxDragNone ? wxDragNone : wxDragCopy;
}

wxDragResult GridDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    if (def == wxDragNone || def == wxDragError || !GetData())
        return wxDragNone;
    const auto* files = static_cast<const wxFileDataObject*>(GetDataObject());
    return OnDropFiles(x, y, files->GetFilenames()) ? wxDragCopy : wxDragNone;
}
