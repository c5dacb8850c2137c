#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include "views/logic/grid_layout.h"
#include "views/thumbnail_cache.h"

struct SpriteDocument;
class wxDC;

// Left pane: scrolling grid of frame thumbnails with the selection. Reports
// to the main window only through the callbacks, each skipped when unset.
class SpriteGridPanel : public wxScrolled<wxWindow> {
public:
    SpriteGridPanel(wxWindow* parent, SpriteDocument* document);
    ~SpriteGridPanel() override;

    std::function<void()> selectionChanged;
    std::function<void(int index)> frameActivated;
    std::function<void(int index, const wxPoint& screenPoint)> contextMenuRequested;
    std::function<void()> framesMoved;
    std::function<void()> deleteRequested;
    std::function<void(const std::vector<wxString>& paths, int insertIndex)> filesDropped;

    SpriteDocument* document = nullptr;
    std::vector<wxBitmap> thumbnails;
    std::vector<size_t> selection;
    int current = -1;
    int columns = 1;
    bool pressArmed = false;
    bool dragging = false;
    int pressIndex = -1;
    wxPoint pressPoint{0, 0};
    int dropIndex = -1;
    const int thumbSize = kGridThumbSize;
    const int labelHeight = kGridLabelHeight;
    const int padding = kGridPadding;
    const int cellWidth = kGridCellWidth;
    const int cellHeight = kGridCellHeight;

    void Reload(bool keepSelection);
    void SelectOnly(int index, bool notify);
    void ClickSelect(int index, bool ctrl, bool shift);
    void UpdateLayout();
    void EnsureThumbnailCache();
    int IndexAt(const wxPoint& unscrolled) const;
    int InsertionIndexAt(const wxPoint& unscrolled) const;
    void MoveSelectionTo(int insertIndex);
    int FrameCount() const;

    // Paints the cells that meet visible (unscrolled coordinates) into a DC
    // whose origin already maps unscrolled coordinates; OnPaint and tests.
    void Draw(wxDC& dc, const wxRect& visible);
    // Abandons a pending press or drag without moving anything.
    void CancelDrag();
    GridLayout Layout() const;
    // Thumbnails made so far (a cached one reused after Reload is not made
    // again).
    size_t ThumbnailBuilds() const { return thumbCache_.builds; }
    // Cells drawn so far, by Draw and by paints of the window: what a
    // partial repaint cost.
    size_t CellsDrawn() const { return cellsDrawn_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    // Appends the frames whose cells meet area (unscrolled), row by row.
    void AddCellsMeeting(const wxRect& area, std::vector<int>& cells) const;
    // Draws the given cells, over a background the caller has cleared, and
    // the drop marker.
    void DrawCells(wxDC& dc, const std::vector<int>& cells);
    const wxBitmap& CheckerTile(int x, int y);
    const wxBitmap& CaptionBitmap(wxDC& dc, const wxString& text);
    void FireSelectionChanged();

    ThumbnailCache thumbCache_;
    size_t cellsDrawn_ = 0;
    // 96 x 96 checkerboards by phase (the pattern repeats every 16 pixels),
    // for the colours they were made in.
    std::unordered_map<int, wxBitmap> checkerTiles_;
    wxColour checkerEven_, checkerOdd_;
    // Captions rendered once in the label colour with their ink as alpha:
    // laying out text is the dearest step of a cell.
    std::unordered_map<std::string, wxBitmap> captions_;
    wxFont captionFont_;
    wxColour captionColour_;

    wxDECLARE_EVENT_TABLE();
};
