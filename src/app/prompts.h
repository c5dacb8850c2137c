#pragma once

#include <functional>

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

// While one lives, one of the program's modal dialogs, file choosers or
// progress dialogs is open. The toolkit keeps handling drops, timers and
// queued calls inside their loops, but the command that opened the dialog
// has already chosen the frames it works on: nothing may change them until
// it is done.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

bool AnyModalOpen();

// The one rule for work that changes the document from outside a command
// (a drop, a recent file): runs it now when no modal dialog is open;
// otherwise holds it, in order, until the last one has closed, and runs it
// from the event loop after the command that opened the dialog has returned.
void RunWhenNoModalOpen(std::function<void()> work);

// What the program calls: the installed prompts, each question counting as
// an open modal dialog while it is asked.
class PromptsInUse {
public:
    int Message(wxWindow* parent, const wxString& text, const wxString& caption, long style);
    wxArrayString ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard, bool multiple);
    wxString ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                            const wxString& defaultName, const wxString& wildcard, int& filterIndex, long style);
    wxString ChooseFolder(wxWindow* parent, const wxString& title, const wxString& defaultPath);
    int ShowModal(wxDialog& dialog);
};

// The prompts in use; tests install their own for the duration of a test.
PromptsInUse& AppPrompts();
// Installs replacement prompts (not owned); nullptr restores the real ones.
void SetAppPrompts(Prompts* prompts);
