#pragma once

#include <memory>

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/string.h>

class wxWindow;

// The progress callback of long operations: shows an application-modal
// progress dialog with Cancel only once the work has run for 200 ms.
class ProgressReporter {
public:
    ProgressReporter(wxWindow* parent, const wxString& title);
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    bool EnsureDialog();
    bool operator()(int value, int total, const wxString& message);

    wxWindow* parent;
    wxString title;
    wxStopWatch stopWatch;
    std::unique_ptr<wxProgressDialog> dialog;
    bool cancelled = false;

    // How long an operation runs before its dialog shows. Tests set 0 so they
    // can press Cancel in the middle of a command without waiting.
    static inline long showAfterMicros = 200000;

private:
    // What the dialog shows now: a bar position, kPulsing, or kNothingShown.
    static constexpr int kNothingShown = -2;
    static constexpr int kPulsing = -1;
    int shownPosition_ = kNothingShown;
    wxLongLong lastUpdateMicros_ = 0;
};
