/*
 * Carries out undo, redo and zoom commands and keeps grid, preview and status bar on the same
 * frame. A selection change in the grid stops playback and puts that frame in the preview; a frame
 * reached in the preview is selected back in the grid, unless a modal dialog is open. Grid and
 * preview may each be absent, so they are tested before use.
 */
#include "app/frame_menu.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

void MainFrame::OnUndo(wxCommandEvent&)
{
    if (!document.Undo())
        return;
    if (grid)
        grid->Reload(false);
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnRedo(wxCommandEvent&)
{
    if (!document.Redo())
        return;
    if (grid)
        grid->Reload(false);
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnZoomIn(wxCommandEvent&)
{
    if (PreviewCanvas* canvas = preview ? preview->canvas : nullptr)
        canvas->StepZoom(+1);
}

void MainFrame::OnZoomOut(wxCommandEvent&)
{
    if (PreviewCanvas* canvas = preview ? preview->canvas : nullptr)
        canvas->StepZoom(-1);
}

void MainFrame::OnZoomFit(wxCommandEvent&)
{
    PreviewCanvas* canvas = preview ? preview->canvas : nullptr;
    if (!canvas || !canvas->image.IsOk())
        return;
    canvas->fitToWindow = true;
    canvas->zoom = canvas->FitZoom();
    canvas->UpdateVirtualSize();
    canvas->Refresh(true);
}

void MainFrame::ShowFrameMenu(int index, const wxPoint& screenPoint)
{
    // PopupMenu returns once the menu has closed, so the local pointer keeps the menu alive long
    // enough. It takes a point relative to the window, hence the conversion.
    std::unique_ptr<wxMenu> menu = BuildFrameMenu(index, grid ? grid->selection.size() : 0);
    PopupMenu(menu.get(), ScreenToClient(screenPoint));
}

void MainFrame::StopAndShowInPreview(int index)
{
    if (!preview)
        return;
    const bool valid = index >= 0 && size_t(index) < document.frames.size();
    preview->playing = false;
    if (preview->timer.IsRunning())
        preview->timer.Stop();
    // The index must fit the list the preview points to as well as the document's. With 5 frames,
    // an index of 5 or -1 empties the preview instead of leaving an old picture there.
    if (valid && preview->frames && preview->frames->size() > size_t(index)) {
        preview->current = index;
        preview->ShowCurrentFrame(true);
    } else {
        preview->current = -1;
        if (PreviewCanvas* canvas = preview->canvas) {
            canvas->fitToWindow = true;
            canvas->image = wxImage();
            canvas->zoom = canvas->FitZoom();
            canvas->UpdateVirtualSize();
            canvas->Refresh(true);
        }
    }
    preview->UpdateControls();
}

void MainFrame::OnGridSelectionChanged()
{
    StopAndShowInPreview(grid ? grid->current : -1);
    UpdateStatus();
}

void MainFrame::OnFrameMenuRequested(int index, const wxPoint& screenPoint)
{
    ShowFrameMenu(index, screenPoint);
}

void MainFrame::OnFramesReordered()
{
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnPreviewFrameChanged(int index)
{
    // Playback goes on behind a dialog, but the grid keeps the frame the
    // dialog's command chose; the next step after it closes catches up.
    if (AnyModalOpen())
        return;
    if (grid)
        grid->SelectOnly(index, false);
    UpdateStatus();
}
