#include "app/prompts.h"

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
}  // namespace

Prompts& AppPrompts()
{
    return g_prompts ? *g_prompts : g_realPrompts;
}

void SetAppPrompts(Prompts* prompts)
{
    g_prompts = prompts;
}
