#pragma once

#include <array>

// Red, green, blue, rotation, swap, in the order of the CAOS command; each
// 0 to 255, 128 neutral.
using TintValues = std::array<int, 5>;

inline constexpr TintValues kNeutralTint{128, 128, 128, 128, 128};
