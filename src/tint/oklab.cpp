#include "tint/oklab.h"

#include <cmath>

namespace tint {

namespace {

std::array<double, 256> BuildLinearLightTable()
{
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        table[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return table;
}

}  // namespace

const std::array<double, 256>& LinearLightTable()
{
    // Filled once under the language's thread-safe static initialisation,
    // never lazily per entry.
    static const std::array<double, 256> table = BuildLinearLightTable();
    return table;
}

Oklab ToOklab(Rgb pixel)
{
    const auto& lin = LinearLightTable();
    const double r = lin[pixel.red];
    const double g = lin[pixel.green];
    const double b = lin[pixel.blue];
    const double* m = kLinearToLms;
    const double l = std::cbrt(m[0] * r + m[1] * g + m[2] * b);
    const double mm = std::cbrt(m[3] * r + m[4] * g + m[5] * b);
    const double s = std::cbrt(m[6] * r + m[7] * g + m[8] * b);
    const double* n = kLmsToLab;
    return Oklab{n[0] * l + n[1] * mm + n[2] * s,
                 n[3] * l + n[4] * mm + n[5] * s,
                 n[6] * l + n[7] * mm + n[8] * s};
}

}  // namespace tint
