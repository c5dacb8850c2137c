// Pressing, dragging to reorder, double and right clicks.
#include <cstdlib>

#include "document/sprite_document.h"
#include "views/logic/grid_selection.h"
#include "views/sprite_grid_panel.h"

namespace {
// A press becomes a drag once the pointer has moved more than this along
// either axis.
constexpr int kDragThreshold = 6;
}  // namespace

void SpriteGridPanel::CancelDrag()
{
    if (!pressArmed && !dragging && dropIndex < 0)
        return;
    const bool wasDragging = dragging;
    pressArmed = false;
    dragging = false;
    dropIndex = -1;
    if (HasCapture())
        ReleaseMouse();
    if (wasDragging)
        Refresh();
}

void SpriteGridPanel::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    const int index = IndexAt(CalcUnscrolledPosition(event.GetPosition()));
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    pressArmed = false;
    if (index < 0) {
        ClickSelect(-1, false, false);
        return;
    }
    if (ctrl) {
        ClickSelect(index, true, shift);
        return;
    }
    if (shift) {
        ClickSelect(index, false, true);
        return;
    }
    // Armed before anything is reported, so playback steps that arrive
    // meanwhile cannot replace the selection this press may drag.
    pressIndex = index;
    pressPoint = event.GetPosition();
    pressArmed = true;
    if (!std::binary_search(selection.begin(), selection.end(), size_t(index))) {
        ClickSelect(index, false, false);
        return;
    }
    // Already selected: keep the whole selection for a drag, but report the
    // press like a click so playback stops and the preview shows this frame.
    current = index;
    Refresh();
    FireSelectionChanged();
}

void SpriteGridPanel::OnMotion(wxMouseEvent& event)
{
    if (!event.LeftIsDown()) {
        // The release went elsewhere; a press left armed would keep
        // ignoring the preview's frame changes.
        if (pressArmed && !dragging)
            pressArmed = false;
        return;
    }
    if (pressArmed && !dragging) {
        const wxPoint p = event.GetPosition();
        const int d = std::max(std::abs(p.x - pressPoint.x), std::abs(p.y - pressPoint.y));
        if (d <= kDragThreshold)
            return;
        dragging = true;
        if (!HasCapture())
            CaptureMouse();
    }
    if (dragging) {
        dropIndex = InsertionIndexAt(CalcUnscrolledPosition(event.GetPosition()));
        Refresh();
    }
}

void SpriteGridPanel::OnLeftUp(wxMouseEvent& event)
{
    if (dragging) {
        if (HasCapture())
            ReleaseMouse();
        const int index = InsertionIndexAt(CalcUnscrolledPosition(event.GetPosition()));
        pressArmed = false;
        dragging = false;
        dropIndex = -1;
        Refresh();
        MoveSelectionTo(index);
        return;
    }
    if (pressArmed) {
        pressArmed = false;
        // The frames may have changed since the press (a reload cancels the
        // press, but guard the index anyway).
        if (pressIndex >= 0 && pressIndex < FrameCount())
            ClickSelect(pressIndex, false, false);
    }
}

void SpriteGridPanel::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    pressArmed = false;
    dragging = false;
    dropIndex = -1;
    Refresh();
}

void SpriteGridPanel::OnLeftDClick(wxMouseEvent& event)
{
    if (dragging)
        return;
    // The second press of a double click armed again; it is not the start
    // of a drag, and activation may open a dialog that swallows the release.
    pressArmed = false;
    const int index = IndexAt(CalcUnscrolledPosition(event.GetPosition()));
    if (index >= 0)
        if (auto callback = frameActivated)
            callback(index);
}

void SpriteGridPanel::OnRightDown(wxMouseEvent& event)
{
    // A right press while the left button holds a press or drag would pop
    // up a menu whose commands change the frames under it.
    if (pressArmed)
        return;
    SetFocus();
    const int index = IndexAt(CalcUnscrolledPosition(event.GetPosition()));
    if (index >= 0 && !std::binary_search(selection.begin(), selection.end(), size_t(index)))
        ClickSelect(index, false, false);
    if (auto callback = contextMenuRequested)
        callback(index, ClientToScreen(event.GetPosition()));
}

void SpriteGridPanel::MoveSelectionTo(int insertIndex)
{
    if (!document)
        return;
    const int count = FrameCount();
    // Entries past the end (a selection written from outside) would make
    // the new order longer than the frame list.
    const std::vector<size_t> moved = CleanSelection(selection, count);
    size_t pos = 0;
    const std::vector<size_t> order = BlockMoveOrder(moved, count, insertIndex, pos);
    if (order.empty())
        return;  // nothing moves: no undo step, no report

    document->PushUndo();
    std::vector<wxImage> frames;
    frames.reserve(order.size());
    for (size_t from : order)
        frames.push_back(document->frames[from]);
    document->frames = std::move(frames);

    selection.clear();
    for (size_t i = 0; i < moved.size(); ++i)
        selection.push_back(pos + i);
    current = int(pos);
    Reload(true);
    if (auto callback = framesMoved)
        callback();
}
