#include "app/main_frame.h"

void MainFrame::OnReplaceFrame(wxCommandEvent&) {}

void MainFrame::OnDelete(wxCommandEvent&) {}

void MainFrame::OnDuplicate(wxCommandEvent&) {}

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
    (void)direction;
}

void MainFrame::OnSelectAll(wxCommandEvent&) {}

void MainFrame::OnPixelFormat(wxCommandEvent&) {}

void MainFrame::OnFrameActivated(int)
{
    wxCommandEvent event;
    OnReplaceFrame(event);
}

void MainFrame::OnDeleteRequested()
{
    wxCommandEvent event;
    OnDelete(event);
}
