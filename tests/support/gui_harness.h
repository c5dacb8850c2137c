#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/string.h>

#include "app/prompts.h"
#include "support/counting_log.h"
#include "support/test_images.h"

class MainFrame;
class wxWindow;

namespace gui {

// Runs the event loop until cond() holds or timeoutMs pass; returns cond().
// GTK sizes and paints asynchronously, so tests wait for what they need.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
// Runs the event loop for about ms milliseconds.
void Pump(int ms = 50);

// A shown main window, destroyed (and its pending deletes run) at scope end.
class MainFrameFixture {
public:
    MainFrameFixture();
    ~MainFrameFixture();
    MainFrame* operator->() const { return frame_; }
    MainFrame& operator*() const { return *frame_; }
    MainFrame* get() const { return frame_; }

private:
    MainFrame* frame_ = nullptr;
};

// Sends a menu command to the window as a menu click would.
void SendCommand(wxWindow* window, int id);

// Whether the update-UI rules enable the command with this id.
bool IsCommandEnabled(MainFrame* frame, int id);

// The window as it looks on screen (X11 read-back), for people to look at.
wxImage CaptureWindow(wxWindow* window);
// Writes CaptureWindow to path as PNG; returns success.
bool SaveScreenshot(wxWindow* window, const wxString& path);

// Renders a window's paint handler into a memory bitmap (for pixel tests).
wxImage RenderToImage(wxWindow* window);

// Scripted answers to every modal question; an unscripted question fails
// the test and answers Cancel / No.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    struct MessageCall {
        wxString text, caption;
        long style;
    };
    std::vector<MessageCall> messages;
    std::vector<int> messageAnswers;  // consumed in order
    std::vector<wxArrayString> openAnswers;
    std::vector<std::pair<wxString, int>> saveAnswers;  // path, filter index
    std::vector<wxString> folderAnswers;
    // Called for ShowModal; returns the dialog's result.
    std::vector<std::function<int(wxDialog&)>> modalAnswers;
    // Run once, inside the next question or chooser, before it answers: what
    // the user or the toolkit does while that dialog is open.
    std::function<void()> whileOpen;

    int Message(wxWindow* parent, const wxString& text, const wxString& caption, long style) override;
    wxArrayString ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                  bool multiple) override;
    wxString ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                            const wxString& defaultName, const wxString& wildcard, int& filterIndex,
                            long style) override;
    wxString ChooseFolder(wxWindow* parent, const wxString& title, const wxString& defaultPath) override;
    int ShowModal(wxDialog& dialog) override;

    void RunWhileOpen();

    // Last save-dialog arguments, for checks.
    wxString lastSaveWildcard, lastSaveDefaultName;
    long lastSaveStyle = 0;
};

// While it lives, progress dialogs show at an operation's first step, so a
// test can press Cancel in the middle of a command without waiting.
class ImmediateProgress {
public:
    ImmediateProgress();
    ~ImmediateProgress();

private:
    long saved_;
};

// Presses Cancel in the shown progress dialog, as the user would; false when
// no progress dialog is shown.
bool PressProgressCancel();

// While it lives, Cancel is pressed in the progress dialog the first time
// the event loop runs idle (an operation's dialog lets it run at its first
// step); pressed says whether a dialog was there to press.
class CancelWhenProgressShows {
public:
    CancelWhenProgressShows();
    ~CancelWhenProgressShows();
    CancelWhenProgressShows(const CancelWhenProgressShows&) = delete;
    CancelWhenProgressShows& operator=(const CancelWhenProgressShows&) = delete;

    bool pressed = false;
    bool ran = false;

private:
    unsigned source_ = 0;
};

// While it lives, PNG encoding fails, and says so in the log as the
// toolkit's encoders do.
class FailingPngEncoder : public wxPNGHandler {
public:
    FailingPngEncoder();
    ~FailingPngEncoder() override;
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose) override;
};

using ::SolidFrame;

}  // namespace gui
