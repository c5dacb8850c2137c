#include "app/logic/progress_redraw.h"

namespace {

// A redraw follows the last one after this long at the soonest, so an
// operation may report a million small steps for nothing.
constexpr long long kRefreshMicros = 50000;

}  // namespace

bool ProgressRedrawDue(int shownPosition, const wxString& shownMessage, long long lastRedrawMicros, int position,
                       const wxString& message, bool finalStep, long long nowMicros)
{
    if (shownPosition == kProgressNothingShown)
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
