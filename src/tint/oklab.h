#pragma once

#include <array>

#include "tint/tint_colour.h"

namespace tint {

// sRGB byte -> linear light. A constant table: the GUI thread and the
// search's worker read it at the same time.
const std::array<double, 256>& LinearLightTable();

// The OKLab conversion's two matrices, shared with the vectorised score.
inline constexpr double kLinearToLms[9] = {
    0.4122214708, 0.5363325363, 0.0514459929,
    0.2119034982, 0.6806995451, 0.1073969566,
    0.0883024619, 0.2817188376, 0.6299787005,
};
inline constexpr double kLmsToLab[9] = {
    0.2104542553, 0.7936177850, -0.0040720468,
    1.9779984951, -2.4285922050, 0.4505937099,
    0.0259040371, 0.7827717662, -0.8086757660,
};

// Linear light through the first matrix, a cube root of each component and
// the second matrix, with the cube root given: ToOklab takes the library's,
// the score its own.
template <class CubeRootOf>
Oklab ToOklabWith(Rgb pixel, CubeRootOf cubeRoot)
{
    const auto& lin = LinearLightTable();
    const double r = lin[pixel.red];
    const double g = lin[pixel.green];
    const double b = lin[pixel.blue];
    const double* m = kLinearToLms;
    const double l = cubeRoot(m[0] * r + m[1] * g + m[2] * b);
    const double mm = cubeRoot(m[3] * r + m[4] * g + m[5] * b);
    const double s = cubeRoot(m[6] * r + m[7] * g + m[8] * b);
    const double* n = kLmsToLab;
    return Oklab{n[0] * l + n[1] * mm + n[2] * s,
                 n[3] * l + n[4] * mm + n[5] * s,
                 n[6] * l + n[7] * mm + n[8] * s};
}

Oklab ToOklab(Rgb pixel);

// Squared Euclidean distance, the error measure of the search.
inline double SquaredDistance(const Oklab& x, const Oklab& y)
{
    const double dl = x.l - y.l;
    const double da = x.a - y.a;
    const double db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

}  // namespace tint
