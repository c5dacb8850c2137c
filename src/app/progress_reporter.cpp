#include "app/progress_reporter.h"

#include <algorithm>

namespace {

constexpr int kScale = 1000;

}  // namespace

ProgressReporter::ProgressReporter(wxWindow* parentWindow, const wxString& dialogTitle, Clock elapsedMicros)
    : parent(parentWindow), title(dialogTitle), clock(std::move(elapsedMicros))
{
    stopWatch.Start();
}

ProgressReporter::~ProgressReporter()
{
    // Deleting the dialog re-enables the windows it disabled.
    dialog.reset();
}

long long ProgressReporter::Now() const
{
    return clock ? clock() : stopWatch.TimeInMicro().GetValue();
}

bool ProgressReporter::EnsureDialog()
{
    if (dialog)
        return true;
    if (Now() < showAfterMicros)
        return false;
    dialog = std::make_unique<wxProgressDialog>(
        title, " ", kScale, parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    return true;
}

bool ProgressReporter::operator()(int value, int total, const wxString& message)
{
    if (cancelled)
        return false;
    if (!EnsureDialog())
        return true;

    int position = kProgressPulsing;
    if (total >= 1) {
        // Never the maximum: an auto-hide dialog at its maximum hides itself
        // and re-enables every window while the operation may still run (the
        // next file of an import), so it closes only with the reporter.
        const long long scaled = (long long)value * kScale / total;
        position = int(std::clamp<long long>(scaled, 0, kScale - 1));
    }
    const bool finalStep = total >= 1 && value >= total;
    if (!ProgressRedrawDue(shownPosition_, shownMessage_, lastUpdateMicros_, position, message, finalStep, Now())) {
        if (dialog->WasCancelled())
            cancelled = true;
        return !cancelled;
    }
    const bool ok = position == kProgressPulsing ? dialog->Pulse(message) : dialog->Update(position, message);
    shownPosition_ = position;
    shownMessage_ = message;
    // Counted from when the redraw ended: a slow redraw isn't followed at once by another.
    lastUpdateMicros_ = Now();
    if (!ok)
        cancelled = true;
    return ok;
}
