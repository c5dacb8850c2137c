#pragma once

#include <cstddef>

#include "tint/tint_colour.h"

namespace tint {

// The user's hue, saturation and lightness adjustment of one pixel.
Rgb AdjustHsl(Rgb pixel, const HslShift& shift);

// AdjustHsl of count packed RGB pixels in place, skipping pixels whose
// alpha is 0 (alpha may be null). The vectorised version gives the same
// bytes as the plain one, which is its reference.
void AdjustHslPixels(const HslShift& shift, unsigned char* rgb, const unsigned char* alpha, size_t count);
void AdjustHslPixelsScalar(const HslShift& shift, unsigned char* rgb, const unsigned char* alpha, size_t count);

// The fully saturated colour of a hue (degrees, 0 to below 360) and a
// lightness (0 to 1).
Rgb HueLightnessToRgb(double hue, double lightness);

}  // namespace tint
