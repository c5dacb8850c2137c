/*
 * Pins the text of the tint command and the rules that enable the dialog's two buttons, by running
 * a table of inputs through TintButtons.
 */
#include <gtest/gtest.h>

#include "tint/tint_dialog_state.h"

TEST(TintDialogState, CommandTextAndButtonTable)
{
    // Five different numbers, so swapped fields would show in the text.
    EXPECT_EQ(TintCommandText({1, 22, 255, 0, 128}), "tint 1 22 255 0 128");
    const TintValues some{140, 128, 128, 200, 128};
    const struct {
        bool idle, current;
        int applyTo;
        size_t frames, selected;
        TintValues tint;
        bool copy, apply;
    } rows[] = {
        {true, true, 0, 3, 1, some, true, true},
        {true, true, 0, 3, 0, some, true, false},          // nothing selected
        {true, true, 1, 3, 0, some, true, true},           // all frames
        {true, true, 1, 0, 0, some, true, false},          // no frames at all
        {true, true, 0, 3, 2, kNeutralTint, true, false},  // neutral changes nothing
        {false, true, 0, 3, 2, some, false, false},        // search due or running
        {true, false, 0, 3, 2, some, false, false},        // values of an earlier shift
    };
    // Copy needs idle and current. Apply also needs a tint that is not neutral and a target:
    // selected frames when applyTo is 0, any frames when it is 1. With 3 frames and none selected,
    // Apply is off for 0 and on for 1.
    for (const auto& r : rows) {
        const TintButtonState s = TintButtons(r.idle, r.current, r.applyTo, r.frames, r.selected, r.tint);
        // The inputs print without separators to identify the row: 11130 is the third.
        EXPECT_EQ(s.copy, r.copy) << r.idle << r.current << r.applyTo << r.frames << r.selected;
        EXPECT_EQ(s.apply, r.apply) << r.idle << r.current << r.applyTo << r.frames << r.selected;
    }
}
