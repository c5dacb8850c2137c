#include "app/progress_reporter.h"

#include <algorithm>

namespace {

// A redraw follows the last one after this long at the soonest, so an
// operation may report a million small steps for nothing.
constexpr long kRefreshMicros = 50000;
constexpr int kScale = 1000;

}  // namespace

ProgressReporter::ProgressReporter(wxWindow* parentWindow, const wxString& dialogTitle)
    : parent(parentWindow), title(dialogTitle)
{
    stopWatch.Start();
}

ProgressReporter::~ProgressReporter()
{
    // Deleting the dialog re-enables the windows it disabled.
    dialog.reset();
}

bool ProgressReporter::EnsureDialog()
{
    if (dialog)
        return true;
    if (stopWatch.TimeInMicro() < showAfterMicros)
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
    // Each redraw waits for the X server, so a bar that moves at every one of
    // thousands of quick steps is drawn at most every 50 ms all the same.
    const wxLongLong now = stopWatch.TimeInMicro();
    const bool sameKind = shownPosition_ != kNothingShown && (position == kPulsing) == (shownPosition_ == kPulsing);
    if (sameKind && now - lastUpdateMicros_ < kRefreshMicros) {
        if (dialog->WasCancelled())
            cancelled = true;
        return !cancelled;
    }
    const bool ok = position == kPulsing ? dialog->Pulse(message) : dialog->Update(position, message);
    shownPosition_ = position;
    // Counted from when the redraw ended: a slow redraw isn't followed at once by another.
    lastUpdateMicros_ = stopWatch.TimeInMicro();
    if (!ok)
        cancelled = true;
    return ok;
}
