#pragma once

#include <vector>

#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "document/recent_files.h"
#include "document/sprite_document.h"

class PreviewPanel;
class SpriteGridPanel;
class wxToolBar;
class wxMenu;
class wxUpdateUIEvent;
class wxSysColourChangedEvent;

// First window scale: the display's scale factor, kept once computed.
double DisplayScale();

// The one top-level window: holds the document and routes every command.
class MainFrame : public wxFrame {
public:
    MainFrame();
    ~MainFrame() override;

    SpriteDocument document;
    SpriteGridPanel* grid = nullptr;
    PreviewPanel* preview = nullptr;
    wxToolBar* toolbar = nullptr;
    wxSize toolBitmapSize{0, 0};
    wxMenu* recentMenu = nullptr;
    wxFileHistory fileHistory{12, 6100};
    // Tries settings changes that found another instance's lock taken again.
    wxTimer settingsRetry;
    bool restartNoticeShown = false;

    void CreateMenuBar();
    void OnUpdateUI(wxUpdateUIEvent& event);

    // Appearance.
    void ApplyTheme();
    void OnAppearance(wxCommandEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

    // Title, status bar and recent files.
    void UpdateTitle();
    void UpdateStatus();
    void AddRecentFile(const wxString& path);
    void RebuildRecentMenu();
    // Stores one change of the list, applied to the list as stored now, and
    // shows what that gives.
    void SaveRecentFiles(const RecentChange& change);
    // After a settings write: the settings object's first problem of this
    // run in the status bar, and a retry soon when the lock was taken.
    void ShowSettingsNotice();
    void OnSettingsRetry(wxTimerEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    // Tells that a recent file is gone and drops it from the list.
    void PromptMissingRecentFile(const wxString& path);
    void OnClearRecent(wxCommandEvent& event);

    // Document file commands.
    bool ConfirmDiscard();
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OpenFile(const wxString& path);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // Import and export.
    void ImportFiles(const std::vector<wxString>& paths, int insertIndex);
    void OnImport(wxCommandEvent& event);
    void OnExportSelected(wxCommandEvent& event);
    void OnExportAll(wxCommandEvent& event);
    void OnFilesDropped(const std::vector<wxString>& paths, int insertIndex);

    // Frame editing.
    void OnReplaceFrame(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnDuplicate(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void MoveSelection(int direction);
    void OnSelectAll(wxCommandEvent& event);
    void OnPixelFormat(wxCommandEvent& event);
    void OnFrameActivated(int index);
    void OnDeleteRequested();

    // Undo, redo, zoom, context menu and view callbacks.
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnZoomFit(wxCommandEvent& event);
    void ShowFrameMenu(int index, const wxPoint& screenPoint);
    void OnGridSelectionChanged();
    // Stops playback and shows the frame fitted (nothing for an invalid index).
    void StopAndShowInPreview(int index);
    void OnFrameMenuRequested(int index, const wxPoint& screenPoint);
    void OnFramesReordered();
    void OnPreviewFrameChanged(int index);

    // Slice, tint, help.
    void OnSlice(wxCommandEvent& event);
    void OnHslToTint(wxCommandEvent& event);
    void OnUserGuide(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
