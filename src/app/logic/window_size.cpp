/*
 * Scales, unscales and then clamps the size, rounding to the nearest pixel.
 */
#include "app/logic/window_size.h"

#include <algorithm>

wxSize FirstWindowSize(double displayScale, double logicalScale, const wxRect& workArea)
{
    int width = int(1280 * displayScale + 0.5);
    int height = int(760 * displayScale + 0.5);
    // With both scales at 2, 2560 x 1520 goes back to 1280 x 760.
    if (logicalScale > 1.0) {
        width = int(width / logicalScale + 0.5);
        height = int(height / logicalScale + 0.5);
    }
    if (workArea.width > 0 && workArea.height > 0) {
        width = std::min(width, workArea.width);
        height = std::min(height, workArea.height);
    }
    return wxSize(width, height);
}
