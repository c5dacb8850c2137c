/*
 * Brings image files into the document as frames and writes frames out as image files. Imports
 * from the menu and from drops meet in ImportFiles, which collects all loaded frames before
 * changing the document. Exports of several frames build the full list of target names first, so
 * one question covers all replacements, then write PNG files under a progress display. A file that
 * fails is counted or listed and the run continues, with one message at the end.
 */
#include <functional>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include "app/main_frame.h"
#include "app/progress_reporter.h"
#include "app/prompts.h"
#include "document/file_names.h"
#include "document/file_wildcards.h"
#include "document/image_export.h"
#include "document/import_export_texts.h"
#include "document/sprite_loader.h"
#include "views/sprite_grid_panel.h"

namespace {

const char* const kFolderMessage = "Choose a folder for the exported frames";

// Asks once before any of the numbered files replaces one that is there;
// true when nothing would be replaced or the user agreed.
bool MayReplaceExisting(wxWindow* parent, const std::vector<wxString>& files)
{
    std::vector<wxString> existing;
    for (const wxString& file : files)
        if (wxFileExists(file))
            existing.push_back(DisplayFileName(wxFileName(file).GetFullName()));
    if (existing.empty())
        return true;
    // Only the clashing names are listed, next to the total: with ten targets and three already
    // there, the text gets three names and the number 10.
    return AppPrompts().Message(parent, ReplaceFilesText(existing, files.size()), "Replace Files",
                                wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

}  // namespace

// Frames gather in pending while files load, so the document changes once and a single undo step
// removes the whole import. The index is where the first new frame goes.
void MainFrame::ImportFiles(const std::vector<wxString>& files, int index)
{
    std::vector<wxImage> pending;
    std::vector<wxString> failures;
    bool cancelled = false;
    {
        ProgressReporter reporter(this, "Importing");
        const size_t n = files.size();
        for (size_t i = 0; i < n; ++i) {
            const wxString name = DisplayFileName(wxFileName(files[i]).GetFullName());
            // A single file shows just its name. The second of three shows "File 2 of 3: " and the
            // name, and the adapter adds the loader's message after a dash.
            const wxString label = n == 1 ? name : wxString::Format("File %zu of %zu: %s", i + 1, n, name);
            ProgressCallback adapter = [&reporter, &label](int value, int total, const wxString& message) {
                return reporter(value, total, label + " - " + message);
            };
            SpriteLoadResult result = LoadSpriteFile(files[i], adapter);
            // Tested before the result, so the interrupted file is not listed as a failure. Frames
            // from files finished earlier stay in pending and are still inserted.
            if (reporter.cancelled) {
                cancelled = true;
                break;
            }
            // A file that loads but holds no frames counts as a failure too.
            if (result.ok && !result.frames.empty())
                pending.insert(pending.end(), result.frames.begin(), result.frames.end());
            else
                failures.push_back(name + ": " + result.error);
        }
    }

    if (!pending.empty()) {
        document.PushUndo();
        const size_t count = document.frames.size();
        // An index outside 0 to count appends. With five frames, 2 inserts before frame 2, while
        // 5, -1 and 9 all add at the end.
        const size_t at = index >= 0 && size_t(index) <= count ? size_t(index) : count;
        document.frames.insert(document.frames.begin() + std::ptrdiff_t(at), pending.begin(), pending.end());
        if (grid)
            grid->Reload(false);
        UpdateTitle();
        UpdateStatus();
        // Runs after Reload, when the grid has taken in the longer list. The first imported frame
        // sits at this index.
        if (grid)
            grid->SelectOnly(int(at), true);
    }
    // After a cancel, failures from earlier files are not reported.
    if (!failures.empty() && !cancelled)
        AppPrompts().Message(this, ImportFailureText(failures), "Import", wxOK | wxICON_WARNING);
}

void MainFrame::OnImport(wxCommandEvent&)
{
    const wxArrayString paths = AppPrompts().ChooseOpenPaths(this, "Import Frames", FrameImageWildcard(), true);
    if (paths.empty())
        return;
    // New frames go right after the current one: current 2 gives index 3. With no current frame
    // they go at the end.
    const int index = grid && grid->current >= 0 ? grid->current + 1 : int(document.frames.size());
    ImportFiles(std::vector<wxString>(paths.begin(), paths.end()), index);
}

void MainFrame::OnFilesDropped(const std::vector<wxString>& paths, int insertIndex)
{
    // A drop while one of our dialogs is open waits for it: the command under
    // the dialog has already chosen its frames by index.
    wxWeakRef<MainFrame> self(this);
    RunWhenNoModalOpen([self, paths, insertIndex] {
        if (self)
            self->ImportFiles(paths, insertIndex);
    });
}

void MainFrame::OnExportSelected(wxCommandEvent&)
{
    const std::vector<size_t> chosen = grid ? grid->selection : std::vector<size_t>();
    if (chosen.empty()) {
        AppPrompts().Message(this, "Select one or more frames to export.", "Export", wxOK | wxICON_INFORMATION);
        return;
    }

    // One frame gets a save dialog with a choice of image type. Several frames go to a folder as
    // numbered PNG files.
    if (chosen.size() == 1) {
        const size_t k = chosen.front();
        if (k >= document.frames.size())
            return;
        int filter = 0;
        wxString path = AppPrompts().ChooseSavePath(this, "Export Frame", wxEmptyString,
                                                    wxString::Format("frame_%zu", k),
                                                    "PNG (*.png)|*.png|BMP (*.bmp)|*.bmp|TIFF (*.tif)|*.tif", filter,
                                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (path.empty())
            return;
        if (wxFileName(path).GetExt().empty()) {
            path += ".png";
            // The dialog asked about the name as typed, not this one.
            if (wxFileExists(path) &&
                AppPrompts().Message(this,
                                     wxString::Format("A file named \"%s\" already exists. Replace it?",
                                                      DisplayFileName(wxFileName(path).GetFullName())),
                                     "Replace File", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) != wxYES)
                return;
        }
        wxString error;
        // The image type comes from the final path, so this has to follow the step that adds a
        // missing extension.
        if (!WriteImageFile(document.frames[k], path, ImageTypeForPath(path), error))
            AppPrompts().Message(this, "Could not export the frame.\n\n" + DisplayFileName(path), "Export Failed",
                                 wxOK | wxICON_ERROR);
        return;
    }

    const wxString folder = AppPrompts().ChooseFolder(this, kFolderMessage, wxEmptyString);
    if (folder.empty())
        return;
    const size_t m = chosen.size();
    std::vector<wxString> files;
    files.reserve(m);
    // Names use the frame's index in the document, not its place in the selection: frames 2 and 5
    // become frame_0002.png and frame_0005.png. The write loop relies on files[i] belonging to
    // chosen[i].
    for (size_t k : chosen)
        files.push_back(wxFileName(folder, wxString::Format("frame_%04zu.png", k)).GetFullPath());
    if (!MayReplaceExisting(this, files))
        return;
    int failures = 0;
    {
        ProgressReporter reporter(this, "Exporting Frames");
        for (size_t i = 0; i < m; ++i) {
            // The reporter is asked before each frame. When it returns false the export ends
            // without a message, and files already written stay.
            if (!reporter(int(i), int(m), wxString::Format("Frame %zu of %zu", i + 1, m)))
                return;
            const size_t k = chosen[i];
            wxString error;
            // An index past the end counts as a failure, and the short-circuit keeps it from
            // reaching the frame list.
            if (k >= document.frames.size() ||
                !WriteImageFile(document.frames[k], files[i], wxBITMAP_TYPE_PNG, error))
                ++failures;
        }
    }
    if (failures != 0)
        AppPrompts().Message(this, ExportFailureText(failures), "Export", wxOK | wxICON_WARNING);
}

void MainFrame::OnExportAll(wxCommandEvent&)
{
    if (document.frames.empty())
        return;
    const wxString folder = AppPrompts().ChooseFolder(this, kFolderMessage, wxEmptyString);
    if (folder.empty())
        return;
    // The document's file name without extension starts each name, so walk.png gives
    // walk_0000.png, walk_0001.png and so on. A document with no path uses frame.
    const wxString base = document.path.empty() ? wxString("frame") : wxFileName(document.path).GetName();
    const size_t n = document.frames.size();
    std::vector<wxString> files;
    files.reserve(n);
    for (size_t i = 0; i < n; ++i)
        files.push_back(wxFileName(folder, wxString::Format("%s_%04zu.png", base, i)).GetFullPath());
    if (!MayReplaceExisting(this, files))
        return;
    int failures = 0;
    {
        ProgressReporter reporter(this, "Exporting Frames");
        for (size_t i = 0; i < n; ++i) {
            if (!reporter(int(i), int(n), wxString::Format("Frame %zu of %zu", i + 1, n))) {
                // At this point i frames have been tried, so the saved count is i less the
                // failures: stopping at i = 5 after one failure reports 4.
                SetStatusText(wxString::Format("Export cancelled. Saved %zu of %zu %s.", i - size_t(failures), n,
                                               n == 1 ? "frame" : "frames"),
                              0);
                return;
            }
            wxString error;
            if (!WriteImageFile(document.frames[i], files[i], wxBITMAP_TYPE_PNG, error))
                ++failures;
        }
    }
    // With any failure the message box is the only report; the status bar text is for a complete
    // export.
    if (failures != 0) {
        AppPrompts().Message(this, ExportFailureText(failures), "Export", wxOK | wxICON_WARNING);
        return;
    }
    SetStatusText(n == 1 ? wxString("Exported 1 frame.") : wxString::Format("Exported %zu frames.", n), 0);
}
