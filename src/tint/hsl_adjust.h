#pragma once

#include "tint/tint_colour.h"

namespace tint {

// The user's hue, saturation and lightness adjustment of one pixel.
Rgb AdjustHsl(Rgb pixel, const HslShift& shift);

// The fully saturated colour of a hue (degrees, 0 to below 360) and a
// lightness (0 to 1).
Rgb HueLightnessToRgb(double hue, double lightness);

}  // namespace tint
