/*
 * Keeps the window's title, status bar and recent files menu in step with the document and the
 * stored settings. A recent file change goes into the in-memory history first, the menu is
 * rebuilt, and then that one change is applied to the list read from the settings. Afterwards the
 * stored list is read back and shown if it differs. A write that found the settings locked is
 * tried again by a timer.
 */
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "app/logic/settings.h"
#include "document/file_names.h"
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
    // The history and the stored change get the same normalized path, so both name the entry
    // alike.
    const wxString full = NormalizedFilePath(path);
    fileHistory.AddFileToHistory(full);
    RebuildRecentMenu();
    SaveRecentFiles({RecentChange::Kind::Add, full});
}

void MainFrame::RebuildRecentMenu()
{
    if (!recentMenu)
        return;
    // Position 0 each time, since the items behind a deleted one move up; this takes the separator
    // too.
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
    // The id carries the history index, which OnOpenRecent gets back by subtracting: the third
    // entry has ID_RECENT_FIRST + 2. The full path is the item's help text.
    for (size_t i = 0; i < count; ++i)
        recentMenu->Append(ID_RECENT_FIRST + int(i), labels[i], paths[i]);
    recentMenu->AppendSeparator();
    recentMenu->Append(ID_CLEAR_RECENT, "&Clear Recent Files", wxEmptyString);
}

namespace {

// How soon a change that found the lock taken is tried again.
constexpr int kSettingsRetryMs = 2000;

// Shows the list as the settings hold it now: another instance's entries may
// have joined it with the last write.
void ShowStoredRecentFiles(MainFrame& frame, wxConfigBase& config)
{
    std::vector<wxString> shown;
    for (size_t i = 0; i < frame.fileHistory.GetCount(); ++i)
        shown.push_back(frame.fileHistory.GetHistoryFile(i));
    if (ReadRecentList(config, size_t(frame.fileHistory.GetMaxFiles())) == shown)
        return;
    // Load reads from the config's current path. The object is shared by the whole program, so its
    // path is put back afterwards.
    const wxString oldPath = config.GetPath();
    config.SetPath("/RecentFiles");
    frame.fileHistory.Load(config);
    config.SetPath(oldPath);
    frame.RebuildRecentMenu();
}

}  // namespace

void MainFrame::SaveRecentFiles(const RecentChange& change)
{
    // Get(false) creates nothing; without a settings object the change stays in memory only.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const size_t maxFiles = size_t(fileHistory.GetMaxFiles());
    UpdateSettings(*config, [change, maxFiles](wxConfigBase& settings) {
        WriteRecentList(settings, ApplyRecentChange(ReadRecentList(settings, maxFiles), change, maxFiles), maxFiles);
    });
    ShowStoredRecentFiles(*this, *config);
    ShowSettingsNotice();
}

void MainFrame::ShowSettingsNotice()
{
    auto* settings = dynamic_cast<SettingsFile*>(wxConfigBase::Get(false));
    if (!settings)
        return;
    // A timer already running is left alone, so a series of changes can't keep pushing the retry
    // back.
    if (settings->HasUnwrittenChanges() && settings->LockWasBusy() && !settingsRetry.IsRunning())
        settingsRetry.StartOnce(kSettingsRetryMs);
    const wxString notice = settings->TakeNotice();
    if (notice.empty())
        return;
    // After the command's own status update, which would cover it at once.
    CallAfter([this, notice] {
        if (GetStatusBar())
            SetStatusText(notice, 0);
    });
}

void MainFrame::OnSettingsRetry(wxTimerEvent&)
{
    auto* settings = dynamic_cast<SettingsFile*>(wxConfigBase::Get(false));
    if (!settings)
        return;
    // Without waiting for the lock: the window must not stall on it.
    settings->WriteUnwritten(false);
    ShowStoredRecentFiles(*this, *settings);
    // Starts the one-shot timer again if the lock is still busy.
    ShowSettingsNotice();
}

void MainFrame::OnClearRecent(wxCommandEvent&)
{
    while (fileHistory.GetCount() > 0)
        fileHistory.RemoveFileFromHistory(0);
    RebuildRecentMenu();
    SaveRecentFiles({RecentChange::Kind::Clear, wxString()});
}

namespace {

void OpenRecentPath(MainFrame& frame, const wxString& path)
{
    // Tested when the work runs, not when the item is chosen, because the file can vanish while
    // the work is held.
    if (wxFileExists(path)) {
        if (frame.ConfirmDiscard())
            frame.OpenFile(path);
        return;
    }
    frame.PromptMissingRecentFile(path);
}

}  // namespace

void MainFrame::OnOpenRecent(wxCommandEvent& event)
{
    const int index = event.GetId() - ID_RECENT_FIRST;
    // With 3 entries, indices 0 to 2 pass; an id outside the recent range or left from a longer
    // list is ignored.
    if (index < 0 || size_t(index) >= fileHistory.GetCount())
        return;
    // A copy: opening moves the entry, a missing file removes it.
    const wxString path = fileHistory.GetHistoryFile(size_t(index));
    // Under one of our dialogs the item waits for it to close, as a drop does.
    wxWeakRef<MainFrame> self(this);
    // The window may be destroyed while the work is held, so the weak reference is tested before
    // use.
    RunWhenNoModalOpen([self, path] {
        if (self)
            OpenRecentPath(*self, path);
    });
}

void MainFrame::PromptMissingRecentFile(const wxString& path)
{
    AppPrompts().Message(this, DisplayFileName(path) + "\n\nFile not found. It was removed from Open Recent.", "Could Not Open",
                         wxOK | wxICON_INFORMATION);
    // Searched by path instead of by menu index, since the history may have changed while the
    // message was open.
    for (size_t i = 0; i < fileHistory.GetCount(); ++i) {
        if (fileHistory.GetHistoryFile(i) == path) {
            fileHistory.RemoveFileFromHistory(i);
            break;
        }
    }
    RebuildRecentMenu();
    SaveRecentFiles({RecentChange::Kind::Remove, path});
}
