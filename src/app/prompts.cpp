#include "app/prompts.h"

#include <deque>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

int Prompts::Message(wxWindow* parent, const wxString& text, const wxString& caption, long style)
{
    return wxMessageBox(text, caption, style, parent);
}

wxArrayString Prompts::ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                       bool multiple)
{
    wxFileDialog dialog(parent, title, wxEmptyString, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | (multiple ? wxFD_MULTIPLE : 0));
    wxArrayString paths;
    if (dialog.ShowModal() != wxID_OK)
        return paths;
    if (multiple)
        dialog.GetPaths(paths);
    else
        paths.Add(dialog.GetPath());
    return paths;
}

wxString Prompts::ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                                 const wxString& defaultName, const wxString& wildcard, int& filterIndex, long style)
{
    wxFileDialog dialog(parent, title, defaultDir, defaultName, wildcard, style);
    dialog.SetFilterIndex(filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    filterIndex = dialog.GetFilterIndex();
    return dialog.GetPath();
}

wxString Prompts::ChooseFolder(wxWindow* parent, const wxString& title, const wxString& defaultPath)
{
    wxDirDialog dialog(parent, title, defaultPath, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

int Prompts::ShowModal(wxDialog& dialog)
{
    return dialog.ShowModal();
}

namespace {

Prompts g_realPrompts;
Prompts* g_prompts = nullptr;
PromptsInUse g_promptsInUse;

int g_openModals = 0;
std::deque<std::function<void()>> g_heldWork;
bool g_flushQueued = false;

Prompts& Installed()
{
    return g_prompts ? *g_prompts : g_realPrompts;
}

void RunHeldWork()
{
    g_flushQueued = false;
    // Each piece may open dialogs of its own (an import's progress, an
    // error box); what is left waits for those to close.
    while (!g_heldWork.empty() && g_openModals == 0) {
        std::function<void()> work = std::move(g_heldWork.front());
        g_heldWork.pop_front();
        work();
    }
}

}  // namespace

ModalScope::ModalScope()
{
    ++g_openModals;
}

ModalScope::~ModalScope()
{
    if (--g_openModals == 0 && !g_heldWork.empty() && !g_flushQueued && wxTheApp) {
        g_flushQueued = true;
        wxTheApp->CallAfter([] { RunHeldWork(); });
    }
}

bool AnyModalOpen()
{
    return g_openModals > 0;
}

void RunWhenNoModalOpen(std::function<void()> work)
{
    if (!work)
        return;
    if (g_openModals == 0 && g_heldWork.empty()) {
        work();
        return;
    }
    g_heldWork.push_back(std::move(work));
    if (g_openModals == 0 && !g_flushQueued && wxTheApp) {
        g_flushQueued = true;
        wxTheApp->CallAfter([] { RunHeldWork(); });
    }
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
    g_prompts = prompts;
}
