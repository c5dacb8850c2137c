/*
 * Handles new, open, save and exit for the single document. Opening runs from OnOpen through
 * OpenFile, which loads under a progress display, to ApplyOpenResult, which alone replaces the
 * document. Saving goes straight to SaveSpriteFile when the path has a game format extension and
 * through Save As otherwise. ConfirmDiscard guards new, open and close.
 */
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/open_result.h"
#include "app/progress_reporter.h"
#include "app/prompts.h"
#include "app/sprite_file_saving.h"
#include "document/file_names.h"
#include "document/recent_files.h"
#include "document/file_wildcards.h"
#include "document/save_target.h"
#include "document/sprite_loader.h"
#include "views/sprite_grid_panel.h"

// True means the caller may go on. Any answer but Yes, including closing the box, counts as a
// refusal.
bool MainFrame::ConfirmDiscard()
{
    if (!document.modified)
        return true;
    // No is the default: Enter after Ctrl+Q must not throw the work away.
    return AppPrompts().Message(this, "Discard unsaved changes?", "Unsaved Changes",
                                wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

void MainFrame::OnNew(wxCommandEvent&)
{
    if (!ConfirmDiscard())
        return;
    document.frames.clear();
    document.path.clear();
    document.format = SpriteFormatS32;
    document.is555 = 0;
    document.modified = false;
    document.ClearHistory();
    // Ticks the menu item to match is555 being 0. Check only changes the mark and sends no command
    // event.
    if (wxMenuBar* bar = GetMenuBar())
        bar->Check(ID_PIXEL_565, true);
    if (grid)
        grid->Reload(false);
    UpdateTitle();
    UpdateStatus();
}

void MainFrame::OnOpen(wxCommandEvent&)
{
    if (!ConfirmDiscard())
        return;
    const wxArrayString paths = AppPrompts().ChooseOpenPaths(this, "Open File", OpenWildcard(), false);
    if (!paths.empty())
        OpenFile(paths[0]);
}

// Does not ask about unsaved changes; OnOpen calls ConfirmDiscard before it.
void MainFrame::OpenFile(const wxString& path)
{
    // One spelling for the document, the loader and the recent list, so a
    // file reached by two routes is never listed twice.
    const wxString fullPath = NormalizedFilePath(path);
    SpriteLoadResult result;
    bool cancelled = false;
    {
        ProgressReporter reporter(this, "Opening");
        const ProgressCallback progress = [&reporter](int value, int total, const wxString& message) {
            return reporter(value, total, message);
        };
        result = LoadSpriteFile(fullPath, progress);
        // The flag is copied out because the reporter ends with this block, before ApplyOpenResult
        // can show a message.
        cancelled = reporter.cancelled;
    }
    ApplyOpenResult(*this, fullPath, std::move(result), cancelled);
}

// A failed or cancelled load returns before anything is touched, so the open document survives.
// Cancelling is the user's own act and shows no error.
void ApplyOpenResult(MainFrame& frame, const wxString& path, SpriteLoadResult result, bool cancelled)
{
    if (!result.ok) {
        if (!cancelled)
            AppPrompts().Message(&frame, result.error, "Could Not Open", wxOK | wxICON_ERROR);
        return;
    }
    SpriteDocument& document = frame.document;
    document.frames = std::move(result.frames);
    document.path = path;
    document.modified = false;
    document.format = result.format;
    document.is555 = result.is555;
    // The old undo steps belong to the previous document and must not be applied to this one.
    document.ClearHistory();

    if (wxMenuBar* bar = frame.GetMenuBar())
        bar->Check(document.is555 == 0 ? ID_PIXEL_565 : ID_PIXEL_555, true);
    frame.AddRecentFile(path);
    if (frame.grid)
        frame.grid->Reload(false);
    frame.UpdateTitle();
    frame.UpdateStatus();
}

void MainFrame::OnSave(wxCommandEvent& event)
{
    // A document opened from a PNG or JPEG keeps that file's name; writing
    // game data under it would ruin the picture, so ask where to save.
    if (!document.path.empty() && FormatForTypedExtension(document.path) != 0) {
        // Uses the document's stored format, with no dialog.
        SaveSpriteFile(*this, document.path, document.format);
        return;
    }
    OnSaveAs(event);
}

void MainFrame::OnSaveAs(wxCommandEvent&)
{
    if (document.frames.empty()) {
        AppPrompts().Message(this, "There are no frames to save.", "Nothing to Save", wxOK | wxICON_INFORMATION);
        return;
    }
    const SaveAsDefaults defaults = SaveAsDefaultsFor(document.path);
    // The filter starts at the document's format. After the dialog it helps ResolveSaveTarget
    // settle the final name and format.
    int filterIndex = SaveAsFilterIndexFor(document.format);
    const wxString chosen = AppPrompts().ChooseSavePath(this, "Save As", defaults.directory, defaults.name,
                                                        SaveAsWildcard(), filterIndex,
                                                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chosen.empty())
        return;
    const SaveTarget target = ResolveSaveTarget(NormalizedFilePath(chosen), filterIndex);

    // The dialog asked about the name as typed only.
    const wxString unasked = UnconfirmedReplacement(target, [](const wxString& p) { return wxFileExists(p); });
    if (!unasked.empty()) {
        const wxString question =
            wxString::Format("A file named \"%s\" already exists. Replace it?",
                             DisplayFileName(wxFileName(unasked).GetFullName()));
        if (AppPrompts().Message(this, question, "Replace File", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) != wxYES)
            return;
    }
    SaveSpriteFile(*this, target.path, target.format);
}

void MainFrame::OnExit(wxCommandEvent&)
{
    // False keeps the close vetoable, so OnClose can still ask about unsaved changes.
    Close(false);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // When the close cannot be vetoed the question is skipped, since a No could not be honoured.
    // Destroy lets wxWidgets delete the frame once it is done with pending events.
    if (!event.CanVeto() || ConfirmDiscard()) {
        Destroy();
        return;
    }
    event.Veto();
}
