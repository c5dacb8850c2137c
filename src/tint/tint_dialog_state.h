#pragma once

#include <cstddef>

#include <wx/string.h>

#include "tint/tint_values.h"

// The CAOS command for the five values: "tint r g b rotation swap".
wxString TintCommandText(const TintValues& tint);

struct TintButtonState {
    bool copy = false;   // also the command field
    bool apply = false;
};

// Which of the dialog's buttons work. idle: no search scheduled and none
// current running. tintCurrent: the values belong to the HSL shift shown
// (found for it, neutral for no shift, or typed by the user), not left over
// from an earlier shift whose successor failed. applyToIndex 1 is all frames.
TintButtonState TintButtons(bool idle, bool tintCurrent, int applyToIndex, size_t frameCount, size_t selectedCount,
                            const TintValues& tint);
