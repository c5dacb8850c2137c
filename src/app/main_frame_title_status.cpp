#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "document/recent_files.h"
#include "document/status_texts.h"
#include "views/sprite_grid_panel.h"

void MainFrame::UpdateTitle()
{
    SetTitle(WindowTitleText(document.path, document.modified));
}

void MainFrame::UpdateStatus()
{
    if (!GetStatusBar())
        return;
    SetStatusText(StatusNameText(document.path, document.modified), 0);
    SetStatusText(StatusFormatText(document.format), 1);
    SetStatusText(StatusFramesText(document.frames, grid ? grid->current : -1), 2);
}

void MainFrame::AddRecentFile(const wxString& path)
{
    fileHistory.AddFileToHistory(NormalizedFilePath(path));
    RebuildRecentMenu();
    SaveRecentFiles();
}

void MainFrame::RebuildRecentMenu()
{
    if (!recentMenu)
        return;
    while (recentMenu->GetMenuItemCount() > 0)
        recentMenu->Delete(recentMenu->FindItemByPosition(0));

    const size_t count = fileHistory.GetCount();
    if (count == 0) {
        recentMenu->Append(ID_NO_RECENT, "No Recent Files", wxEmptyString);
        recentMenu->Enable(ID_NO_RECENT, false);
        return;
    }
    std::vector<wxString> paths;
    paths.reserve(count);
    for (size_t i = 0; i < count; ++i)
        paths.push_back(fileHistory.GetHistoryFile(i));
    const std::vector<wxString> labels = RecentMenuLabels(paths);
    for (size_t i = 0; i < count; ++i)
        recentMenu->Append(ID_RECENT_FIRST + int(i), labels[i], paths[i]);
    recentMenu->AppendSeparator();
    recentMenu->Append(ID_CLEAR_RECENT, "&Clear Recent Files", wxEmptyString);
}

void MainFrame::SaveRecentFiles()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const wxString oldPath = config->GetPath();
    config->SetPath("/RecentFiles");
    fileHistory.Save(*config);
    config->SetPath(oldPath);
    config->Flush();
}

void MainFrame::OnClearRecent(wxCommandEvent&)
{
    while (fileHistory.GetCount() > 0)
        fileHistory.RemoveFileFromHistory(0);
    RebuildRecentMenu();
    SaveRecentFiles();
}

void MainFrame::OnOpenRecent(wxCommandEvent& event)
{
    const int index = event.GetId() - ID_RECENT_FIRST;
    if (index < 0 || size_t(index) >= fileHistory.GetCount())
        return;
    // A copy: opening moves the entry, a missing file removes it.
    const wxString path = fileHistory.GetHistoryFile(size_t(index));
    if (wxFileExists(path)) {
        if (ConfirmDiscard())
            OpenFile(path);
        return;
    }
    AppPrompts().Message(this, path + "\n\nFile not found. It was removed from Open Recent.", "Could Not Open",
                         wxOK | wxICON_INFORMATION);
    fileHistory.RemoveFileFromHistory(size_t(index));
    RebuildRecentMenu();
    SaveRecentFiles();
}
