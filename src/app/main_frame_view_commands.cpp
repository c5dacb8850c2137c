#include "app/main_frame.h"

#include "views/sprite_grid_panel.h"

void MainFrame::OnUndo(wxCommandEvent&) {}

void MainFrame::OnRedo(wxCommandEvent&) {}

void MainFrame::OnZoomIn(wxCommandEvent&) {}

void MainFrame::OnZoomOut(wxCommandEvent&) {}

void MainFrame::OnZoomFit(wxCommandEvent&) {}

void MainFrame::ShowFrameMenu(int index, const wxPoint& screenPoint)
{
    (void)index;
    (void)screenPoint;
}

void MainFrame::OnGridSelectionChanged()
{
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
    if (grid)
        grid->SelectOnly(index, false);
    UpdateStatus();
}
