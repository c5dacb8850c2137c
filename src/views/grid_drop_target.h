#pragma once

#include <wx/dnd.h>

class SpriteGridPanel;

// Accepts files dropped from a file manager and hands them, with the
// insertion index under the pointer, to the grid's filesDropped callback.
class GridDropTarget : public wxFileDropTarget {
public:
    explicit GridDropTarget(SpriteGridPanel* grid) : grid(grid) {}

    SpriteGridPanel* grid;

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;
    // The files are imported, never taken away: the source must not delete
    // them as it would after a move.
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
};
