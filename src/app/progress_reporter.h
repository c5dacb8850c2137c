#pragma once

#include <functional>
#include <memory>

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/string.h>

#include "app/prompts.h"

class wxWindow;

// Whether a call must redraw a shown progress dialog. Each redraw waits for
// the X server, so a moving bar is redrawn at most every 50 ms; a changed
// message, the first call and a changed last step (finalStep) are drawn at
// once. shownPosition is kNothingShown before the first redraw.
bool ProgressRedrawDue(int shownPosition, const wxString& shownMessage, long long lastRedrawMicros, int position,
                       const wxString& message, bool finalStep, long long nowMicros);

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

    // What the dialog shows now: a bar position, kPulsing, or kNothingShown.
    static constexpr int kNothingShown = -2;
    static constexpr int kPulsing = -1;

private:
    long long Now() const;

    // The operation runs as under a dialog for as long as the reporter lives.
    ModalScope modal_;

    int shownPosition_ = kNothingShown;
    wxString shownMessage_;
    long long lastUpdateMicros_ = 0;
};
