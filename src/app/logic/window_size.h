#pragma once

#include <wx/gdicmn.h>

// First size of the main window in the toolkit's logical pixels: 1280 x 760
// device pixels at displayScale, divided by the logical-to-device scale the
// toolkit already applies (so nothing is scaled twice), then kept within the
// work area when one is known.
wxSize FirstWindowSize(double displayScale, double logicalScale, const wxRect& workArea);
