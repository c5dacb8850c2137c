#include "app/progress_reporter.h"

ProgressReporter::ProgressReporter(wxWindow* parentWindow, const wxString& dialogTitle)
    : parent(parentWindow), title(dialogTitle)
{
    stopWatch.Start();
}

ProgressReporter::~ProgressReporter() = default;

bool ProgressReporter::EnsureDialog()
{
    if (dialog)
        return true;
    if (stopWatch.TimeInMicro() <= 199999)
        return false;
    dialog = std::make_unique<wxProgressDialog>(
        title, " ", 1000, parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    return true;
}

bool ProgressReporter::operator()(int value, int total, const wxString& message)
{
    if (cancelled)
        return false;
    bool ok = true;
    if (total < 1) {
        if (!EnsureDialog())
            return true;
        ok = dialog->Pulse(message);
    } else {
        if (!EnsureDialog())
            return true;
        long long position = (long long)value * 1000 / total;
        if (position > 1000)
            position = 1000;
        ok = dialog->Update(int(position), message);
    }
    if (!ok)
        cancelled = true;
    return ok;
}
