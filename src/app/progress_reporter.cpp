#include "app/progress_reporter.h"

#include <algorithm>

namespace {

// A redraw follows the last one after this long at the soonest, so an
// operation may report a million small steps for nothing.
constexpr long long kRefreshMicros = 50000;
constexpr int kScale = 1000;

}  // namespace

bool ProgressRedrawDue(int shownPosition, const wxString& shownMessage, long long lastRedrawMicros, int position,
                       const wxString& message, bool finalStep, long long nowMicros)
{
    if (shownPosition == ProgressReporter::kNothingShown)
        return true;
    // A new message may name a step that reports nothing more until it ends
    // (one large image), so it cannot wait for the next call. Messages change
    // once a step, not once a frame, so this costs few redraws.
    if (message != shownMessage)
        return true;
    // The end stays up while the operation finishes, so it must not be a stale step.
    if (finalStep && position != shownPosition)
        return true;
    return nowMicros - lastRedrawMicros >= kRefreshMicros;
}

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

    int position = kPulsing;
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
    const bool ok = position == kPulsing ? dialog->Pulse(message) : dialog->Update(position, message);
    shownPosition_ = position;
    shownMessage_ = message;
    // Counted from when the redraw ended: a slow redraw isn't followed at once by another.
    lastUpdateMicros_ = Now();
    if (!ok)
        cancelled = true;
    return ok;
}
