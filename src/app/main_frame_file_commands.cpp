#include "app/main_frame.h"

bool MainFrame::ConfirmDiscard()
{
    return true;
}

void MainFrame::OnNew(wxCommandEvent&) {}

void MainFrame::OnOpen(wxCommandEvent&) {}

void MainFrame::OpenFile(const wxString& path)
{
    (void)path;
}

void MainFrame::OnSave(wxCommandEvent&) {}

void MainFrame::OnSaveAs(wxCommandEvent&) {}

void MainFrame::OnExit(wxCommandEvent&)
{
    Close();
}

void MainFrame::OnClose(wxCloseEvent&)
{
    Destroy();
}
