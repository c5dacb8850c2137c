#pragma once

#include <functional>
#include <memory>

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/string.h>

#include "app/logic/progress_redraw.h"
#include "app/prompts.h"

class wxWindow;

// The progress callback of long operations: shows an application-modal
// progress dialog with Cancel only once the work has run for 200 ms.
class ProgressReporter {
public:
    // Microseconds since the reporter was made.
    using Clock = std::function<long long()>;

    // Without a clock the reporter reads its stop watch.
    ProgressReporter(wxWindow* parent, const wxString& title, Clock clock = Clock());
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    bool EnsureDialog();
    bool operator()(int value, int total, const wxString& message);

    wxWindow* parent;
    wxString title;
    wxStopWatch stopWatch;
    Clock clock;
    std::unique_ptr<wxProgressDialog> dialog;
    bool cancelled = false;

    // How long an operation runs before its dialog shows. Tests set 0 so they
    // can press Cancel in the middle of a command without waiting.
    static inline long showAfterMicros = 200000;

private:
    long long Now() const;

    // The operation runs as under a dialog for as long as the reporter lives.
    ModalScope modal_;

    // What the dialog shows now: a bar position, kProgressPulsing, or kProgressNothingShown.
    int shownPosition_ = kProgressNothingShown;
    wxString shownMessage_;
    long long lastUpdateMicros_ = 0;
};
