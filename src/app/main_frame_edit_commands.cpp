/*
 * Carries out the frame editing commands on the grid's selection and the document's frame list.
 * Delete, duplicate and replace share one order: record undo, change the frames, reload the grid,
 * then refresh title and status. Grid callbacks reach the same handlers as the menu by passing an
 * empty event.
 */
#include <wx/menu.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "document/file_wildcards.h"
#include "document/frame_edits.h"
#include "document/sprite_loader.h"
#include "views/sprite_grid_panel.h"

void MainFrame::OnDelete(wxCommandEvent&)
{
    if (!grid || grid->selection.empty())
        return;
    const std::vector<size_t> chosen = grid->selection;
    // Undo must be recorded before the list changes, or the step would hold the edited frames.
    document.PushUndo();
    document.frames = FramesWithout(document.frames, chosen);
    grid->Reload(false);
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnDuplicate(wxCommandEvent&)
{
    if (!grid || grid->selection.empty())
        return;
    const std::vector<size_t> chosen = grid->selection;
    document.PushUndo();
    DuplicateFrames(document.frames, chosen);
    grid->Reload(false);
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnSelectAll(wxCommandEvent&)
{
    if (!grid)
        return;
    const size_t count = document.frames.size();
    grid->selection.clear();
    // Selection holds zero-based frame indexes in ascending order: three frames give 0, 1, 2.
    for (size_t i = 0; i < count; ++i)
        grid->selection.push_back(i);
    if (count >= 1 && grid->current == -1)
        grid->current = 0;
    grid->Refresh(true);
    // The selection was written directly, so its listener has to be called by hand.
    if (grid->selectionChanged)
        grid->selectionChanged();
}

void MainFrame::OnMoveUp(wxCommandEvent&)
{
    MoveSelection(-1);
}

void MainFrame::OnMoveDown(wxCommandEvent&)
{
    MoveSelection(+1);
}

void MainFrame::MoveSelection(int direction)
{
    if (!grid || grid->selection.empty())
        return;
    const int target = MoveTargetFor(grid->selection, direction, int(document.frames.size()));
    // A negative target means there is no move to make.
    if (target >= 0)
        grid->MoveSelectionTo(target);
}

void MainFrame::OnReplaceFrame(wxCommandEvent&)
{
    if (!grid)
        return;
    // With exactly one frame selected that frame is meant, even when the
    // current frame is another one (a Ctrl-click can leave them apart).
    const int index = SingleFrameTarget(grid->selection, grid->current);
    if (index < 0) {
        AppPrompts().Message(this, "Select a frame to replace.", "Replace Frame", wxOK | wxICON_INFORMATION);
        return;
    }
    const wxArrayString paths = AppPrompts().ChooseOpenPaths(this, "Replace Frame Image", FrameImageWildcard(), false);
    if (paths.empty())
        return;
    SpriteLoadResult result = LoadSpriteFile(paths[0], ProgressCallback());
    if (!result.ok || result.frames.empty()) {
        AppPrompts().Message(this, result.error, "Could Not Replace Frame", wxOK | wxICON_ERROR);
        return;
    }
    // Only the file's first frame is used, even if it holds several. The index is checked again
    // because the dialog and the load ran since it was picked.
    if (size_t(index) < document.frames.size()) {
        document.PushUndo();
        wxImage replacement = result.frames.front();
        // Gives an opaque image an alpha channel, so the stored replacement has one whenever it is
        // valid.
        if (replacement.IsOk() && !replacement.HasAlpha())
            replacement.InitAlpha();
        document.frames[size_t(index)] = replacement;
    }
    grid->Reload(true);
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnPixelFormat(wxCommandEvent& event)
{
    // 565 is stored as 0 and the other choice as 1, the same coding OnNew and ApplyOpenResult use
    // to tick the menu.
    document.is555 = event.GetId() == ID_PIXEL_565 ? 0 : 1;
}

void MainFrame::OnFrameActivated(int)
{
    // OnReplaceFrame never reads its event and finds the frame from the grid, so an empty event is
    // enough.
    wxCommandEvent event;
    OnReplaceFrame(event);
}

void MainFrame::OnDeleteRequested()
{
    wxCommandEvent event;
    OnDelete(event);
}
