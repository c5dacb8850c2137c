#include <gtest/gtest.h>

#include "app/logic/progress_redraw.h"

// A moving bar is redrawn once 50 ms have passed since the last redraw; the
// first call, a changed message and a changed last step at once.
TEST(ProgressRedraw, RedrawsTheBarAt50MsIntervalsAndNewMessagesAtOnce)
{
    const int none = kProgressNothingShown;
    const int pulse = kProgressPulsing;
    struct Case {
        int shown;
        const char* shownMessage;
        long long last;
        int position;
        const char* message;
        bool finalStep;
        long long now;
        bool due;
    } cases[] = {
        {none, "", 0, 5, "a", false, 0, true},          // nothing drawn yet
        {5, "a", 1000, 5, "a", false, 1000, false},     // the same again at once
        {5, "a", 1000, 6, "a", false, 1001, false},     // the bar moved
        {5, "a", 1000, 6, "a", false, 50999, false},    // ...up to 50 ms
        {5, "a", 1000, 6, "a", false, 51000, true},     // ...and from 50 ms on
        {5, "a", 1000, 5, "b", false, 1001, true},      // the message changed
        {5, "a", 1000, 6, "b", false, 1001, true},
        {5, "a", 1000, 5, "a", false, 51000, true},     // unchanged, for the elapsed time
        {pulse, "a", 1000, pulse, "b", false, 2000, true},
        {pulse, "a", 1000, 0, "a", false, 2000, false},  // pulsing turns into a bar
        {pulse, "a", 1000, pulse, "a", false, 51000, true},
        {5, "a", 1000, 999, "a", true, 1001, true},     // the last step
        {5, "a", 1000, 5, "b", true, 1001, true},
        {999, "a", 1000, 999, "a", true, 1001, false},  // ...once
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressRedrawDue(c.shown, c.shownMessage, c.last, c.position, c.message, c.finalStep, c.now), c.due)
            << c.shown << " " << c.shownMessage << " -> " << c.position << " " << c.message << " after "
            << c.now - c.last;
}
