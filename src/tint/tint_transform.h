#pragma once

#include <array>
#include <cstdint>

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
};

inline int64_t ClampChannel(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Integer only; the 64-bit products hold the swap step of rotation and swap 0.
inline Rgb TintParams::Apply(Rgb pixel) const
{
    if (neutral)
        return pixel;
    const int64_t r1 = ClampChannel(int64_t(pixel.red) + redOffset);
    const int64_t g1 = ClampChannel(int64_t(pixel.green) + greenOffset);
    const int64_t b1 = ClampChannel(int64_t(pixel.blue) + blueOffset);

    const int64_t k = rotationKeep;
    const int64_t a = rotationWeight;
    int64_t r2, g2, b2;
    if (!rotationLow) {
        r2 = (k * r1 + a * g1) >> 7;
        g2 = (k * g1 + a * b1) >> 7;
        b2 = (k * b1 + a * r1) >> 7;
    } else {
        r2 = (k * r1 + a * b1) >> 7;
        g2 = (k * g1 + a * r1) >> 7;
        b2 = (k * b1 + a * g1) >> 7;
    }

    // Swap mixes red and blue only; green passes through unscaled.
    const int64_t q = swapKeep;
    const int64_t s = swapWeight;
    Rgb out;
    out.red = static_cast<uint8_t>(ClampChannel((q * r2 + s * b2) >> 7));
    out.green = static_cast<uint8_t>(ClampChannel(g2));
    out.blue = static_cast<uint8_t>(ClampChannel((q * b2 + s * r2) >> 7));
    return out;
}

// Rotation then swap as a row-major 3 x 3 matrix (row = output channel),
// without the offsets, clamps and intermediate rounding of Apply.
using Matrix3 = std::array<double, 9>;
Matrix3 RotationSwapMatrix(int rotation, int swap);

// Rotation alone, the first factor of RotationSwapMatrix.
Matrix3 RotationMatrix(int rotation);

}  // namespace tint
