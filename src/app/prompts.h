#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxDialog;
class wxWindow;

// Every modal question the main window asks goes through here, so tests can
// answer them without a real dialog.
class Prompts {
public:
    virtual ~Prompts() = default;

    // wxMessageBox; returns wxYES, wxNO, wxOK or wxCANCEL.
    virtual int Message(wxWindow* parent, const wxString& text, const wxString& caption, long style);
    // Files to open; empty when cancelled.
    virtual wxArrayString ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                          bool multiple);
    // Path to save to; empty when cancelled. filterIndex: the chosen file
    // type, in and out. style: wxFD_SAVE plus flags such as wxFD_OVERWRITE_PROMPT.
    virtual wxString ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                                    const wxString& defaultName, const wxString& wildcard, int& filterIndex,
                                    long style);
    // A folder; empty when cancelled.
    virtual wxString ChooseFolder(wxWindow* parent, const wxString& title, const wxString& defaultPath);
    // Shows one of our own modal dialogs (slice, guide, tint).
    virtual int ShowModal(wxDialog& dialog);
};

// The prompts in use; tests install their own for the duration of a test.
Prompts& AppPrompts();
// Installs replacement prompts (not owned); nullptr restores the real ones.
void SetAppPrompts(Prompts* prompts);
