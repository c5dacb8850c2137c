/*
 * Asks the program's modal questions and keeps held work from running while one is open. Calls go
 * through PromptsInUse, which raises a count for the length of the question and hands it to the
 * installed prompts, or to the real ones when none are installed. Work given to RunWhenNoModalOpen
 * is queued while that count is above zero and run in order from the event loop once it is back at
 * zero. The count, queue and flag are plain globals without a lock, so all of this belongs on the
 * GUI thread.
 */
#include "app/prompts.h"

#include <deque>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <gtk/gtk.h>

#include "app/file_chooser_filters.h"
#include "document/file_names.h"

namespace {

// The chooser's files as the program holds paths. wx 3.2 reads them as
// UTF-8 and turns a name that is not into an empty string.
wxArrayString ChosenPaths(wxWindow& dialog)
{
    wxArrayString paths;
    // The cast needs a dialog whose handle is a GtkFileChooser, so this helper serves only the
    // file and folder dialogs.
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    // The list and its strings belong to the caller: each string is freed once its path is added,
    // the list nodes after the loop.
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item; item = item->next) {
        paths.Add(PathFromFileNameBytes(static_cast<const char*>(item->data)));
        g_free(item->data);
    }
    g_slist_free(names);
    return paths;
}

}  // namespace

int Prompts::Message(wxWindow* parent, const wxString& text, const wxString& caption, long style)
{
    return wxMessageBox(text, caption, style, parent);
}

wxArrayString Prompts::ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                       bool multiple)
{
    wxFileDialog dialog(parent, title, wxEmptyString, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0));
    MatchFiltersInAnyCase(dialog, wildcard);
    if (dialog.ShowModal() != wxID_OK)
        return wxArrayString();
    wxArrayString paths = ChosenPaths(dialog);
    if (!multiple && paths.size() > 1)
        paths.resize(1);
    return paths;
}

wxString Prompts::ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                                 const wxString& defaultName, const wxString& wildcard, int& filterIndex, long style)
{
    wxFileDialog dialog(parent, title, defaultDir, defaultName, wildcard, style);
    MatchFiltersInAnyCase(dialog, wildcard);
    dialog.SetFilterIndex(filterIndex);
    // wx 3.2 passes the folder as UTF-8; its own bytes find it.
    if (!defaultDir.empty()) {
        // A path that can't be converted gives a null buffer; the folder then stays as the
        // constructor set it.
        const wxCharBuffer folder = defaultDir.fn_str();
        if (folder.data())
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog.GetHandle()), folder.data());
    }
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    // Written only after OK, so a cancelled dialog leaves the caller's file type alone.
    filterIndex = dialog.GetFilterIndex();
    const wxArrayString paths = ChosenPaths(dialog);
    return paths.empty() ? wxString() : paths[0];
}

wxString Prompts::ChooseFolder(wxWindow* parent, const wxString& title, const wxString& defaultPath)
{
    wxDirDialog dialog(parent, title, defaultPath, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    const wxArrayString paths = ChosenPaths(dialog);
    return paths.empty() ? dialog.GetPath() : paths[0];
}

int Prompts::ShowModal(wxDialog& dialog)
{
    return dialog.ShowModal();
}

namespace {

Prompts g_realPrompts;
Prompts* g_prompts = nullptr;
PromptsInUse g_promptsInUse;

// Counts nested scopes: an error box over a progress dialog makes 2, and held work waits for 0.
int g_openModals = 0;
std::deque<std::function<void()>> g_heldWork;
// True from queueing a flush until it starts, so several dialogs closing in a row queue only one.
bool g_flushQueued = false;

Prompts& Installed()
{
    return g_prompts ? *g_prompts : g_realPrompts;
}

void RunHeldWork()
{
    // Cleared before the work runs, so a dialog that closes during it can queue a flush for what
    // is left.
    g_flushQueued = false;
    // Each piece may open dialogs of its own (an import's progress, an
    // error box); what is left waits for those to close.
    while (!g_heldWork.empty() && g_openModals == 0) {
        // Taken off the queue before it runs, because the work may add to the queue or, through a
        // dialog's event loop, reach this function again.
        std::function<void()> work = std::move(g_heldWork.front());
        g_heldWork.pop_front();
        work();
    }
}

// Runs the held work once the current event is done, unless that is queued already.
void QueueHeldWork()
{
    // Without an application object there is no event loop to run in, and the work stays in the
    // queue.
    if (!g_heldWork.empty() && !g_flushQueued && wxTheApp) {
        g_flushQueued = true;
        wxTheApp->CallAfter([] { RunHeldWork(); });
    }
}

// A tooltip shown when a dialog opens can stay above it, over its buttons,
// until the pointer moves. wxToolTip::Enable(false) changes a setting that
// GTK 3.24 ignores, so the tooltip's own window is hidden.
void HideShownTooltips()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (gtk_window_get_type_hint(GTK_WINDOW(window)) == GDK_WINDOW_TYPE_HINT_TOOLTIP &&
            gtk_widget_get_visible(window))
            gtk_widget_hide(window);
    }
    g_list_free(windows);
}

}  // namespace

ModalScope::ModalScope()
{
    ++g_openModals;
    HideShownTooltips();
}

ModalScope::~ModalScope()
{
    if (--g_openModals == 0)
        QueueHeldWork();
}

bool AnyModalOpen()
{
    return g_openModals > 0;
}

void RunWhenNoModalOpen(std::function<void()> work)
{
    if (!work)
        return;
    // When nothing is open but older work still waits for its flush, new work joins the end
    // instead of overtaking it.
    if (g_openModals == 0 && g_heldWork.empty()) {
        work();
        return;
    }
    g_heldWork.push_back(std::move(work));
    if (g_openModals == 0)
        QueueHeldWork();
}

int PromptsInUse::Message(wxWindow* parent, const wxString& text, const wxString& caption, long style)
{
    ModalScope open;
    return Installed().Message(parent, text, caption, style);
}

wxArrayString PromptsInUse::ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                            bool multiple)
{
    ModalScope open;
    return Installed().ChooseOpenPaths(parent, title, wildcard, multiple);
}

wxString PromptsInUse::ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                                      const wxString& defaultName, const wxString& wildcard, int& filterIndex,
                                      long style)
{
    ModalScope open;
    return Installed().ChooseSavePath(parent, title, defaultDir, defaultName, wildcard, filterIndex, style);
}

wxString PromptsInUse::ChooseFolder(wxWindow* parent, const wxString& title, const wxString& defaultPath)
{
    ModalScope open;
    return Installed().ChooseFolder(parent, title, defaultPath);
}

int PromptsInUse::ShowModal(wxDialog& dialog)
{
    ModalScope open;
    return Installed().ShowModal(dialog);
}

PromptsInUse& AppPrompts()
{
    return g_promptsInUse;
}

void SetAppPrompts(Prompts* prompts)
{
    // The pointer is kept as it is, so the object must live until it is replaced or reset to
    // nullptr.
    g_prompts = prompts;
}
