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
    return ToOklabWith(pixel, [](double v) { return std::cbrt(v); });
}

}  // namespace tint
