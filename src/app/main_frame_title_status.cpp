#include "app/main_frame.h"

// Window title, status bar and recent files: filled in by their own change.

void MainFrame::UpdateTitle()
{
    SetTitle("Quorvel");
}

void MainFrame::UpdateStatus() {}

void MainFrame::AddRecentFile(const wxString& path)
{
    (void)path;
}

void MainFrame::RebuildRecentMenu() {}

void MainFrame::SaveRecentFiles() {}

void MainFrame::OnOpenRecent(wxCommandEvent&) {}

void MainFrame::OnClearRecent(wxCommandEvent&) {}
