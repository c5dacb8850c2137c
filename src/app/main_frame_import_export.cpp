#include "app/main_frame.h"

void MainFrame::ImportFiles(const std::vector<wxString>& paths, int insertIndex)
{
    (void)paths;
    (void)insertIndex;
}

void MainFrame::OnImport(wxCommandEvent&) {}

void MainFrame::OnExportSelected(wxCommandEvent&) {}

void MainFrame::OnExportAll(wxCommandEvent&) {}

void MainFrame::OnFilesDropped(const std::vector<wxString>& paths, int insertIndex)
{
    ImportFiles(paths, insertIndex);
}
