/*
 * Formats the five tint values as a command and works out which buttons are enabled; apply needs
 * all that copy needs and more.
 */
#include "tint/tint_dialog_state.h"

wxString TintCommandText(const TintValues& tint)
{
    return wxString::Format("tint %d %d %d %d %d", tint[0], tint[1], tint[2], tint[3], tint[4]);
}

TintButtonState TintButtons(bool idle, bool tintCurrent, int applyToIndex, size_t frameCount, size_t selectedCount,
                            const TintValues& tint)
{
    TintButtonState state;
    state.copy = idle && tintCurrent;
    // Choice 1 needs any frame, other values a selected one.
    const bool target = applyToIndex == 1 ? frameCount > 0 : selectedCount > 0;
    state.apply = state.copy && target && tint != kNeutralTint;
    return state;
}
