#include <gtest/gtest.h>

#include "app/logic/window_size.h"

TEST(FirstWindowSize, ScalesOnceAndFitsTheWorkArea)
{
    struct Case {
        double scale, logical;
        wxRect work;
        wxSize expected;
    } cases[] = {
        {1.0, 1.0, wxRect(), wxSize(1280, 760)},
        {1.0, 1.0, wxRect(0, 0, 1600, 1000), wxSize(1280, 760)},
        // 2x display under GTK: 2560 x 1520 device pixels are 1280 x 760 logical.
        {2.0, 2.0, wxRect(0, 0, 1920, 1080), wxSize(1280, 760)},
        // 144 dpi without a scale factor: 1920 x 1140, kept inside the work area.
        {1.5, 1.0, wxRect(0, 0, 3000, 2000), wxSize(1920, 1140)},
        {1.5, 1.0, wxRect(0, 27, 1366, 741), wxSize(1366, 741)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstWindowSize(c.scale, c.logical, c.work), c.expected) << c.scale << " " << c.logical;
}
