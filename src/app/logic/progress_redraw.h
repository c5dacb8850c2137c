#pragma once

#include <wx/string.h>

// What a progress dialog shows: a bar position, or one of these.
inline constexpr int kProgressNothingShown = -2;
inline constexpr int kProgressPulsing = -1;

// Whether a call must redraw a shown progress dialog. Each redraw waits for
// the X server, so a moving bar is redrawn at most every 50 ms; a changed
// message, the first call and a changed last step (finalStep) are drawn at
// once. shownPosition is kProgressNothingShown before the first redraw.
bool ProgressRedrawDue(int shownPosition, const wxString& shownMessage, long long lastRedrawMicros, int position,
                       const wxString& message, bool finalStep, long long nowMicros);
