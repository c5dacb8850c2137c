#pragma once

#include <array>

#include "tint/tint_colour.h"
#include "tint/tint_values.h"

namespace tint {

// The constants of one TINT, built once and applied to many pixels.
struct TintParams {
    bool neutral = true;
    bool rotationLow = false;
    int redOffset = 0;
    int greenOffset = 0;
    int blueOffset = 0;
    int rotationWeight = 0;
    int rotationKeep = 127;  // 65535 at rotation 0, never -1
    int swapWeight = 0;
    int swapKeep = 127;      // 65535 at swap 0

    explicit TintParams(const TintValues& values);

    // The game's integer TINT of one pixel.
    Rgb Apply(Rgb pixel) const;

    // True when every intermediate of Apply fits 16 bits, which holds
    // whenever neither keep weight is the 65535 of rotation or swap 0.
    bool FitsSixteenBits() const { return rotationKeep <= 127 && swapKeep <= 127; }
};

// Rotation then swap as a row-major 3 x 3 matrix (row = output channel),
// without the offsets, clamps and intermediate rounding of Apply.
using Matrix3 = std::array<double, 9>;
Matrix3 RotationSwapMatrix(int rotation, int swap);

}  // namespace tint
