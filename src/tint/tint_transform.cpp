#include "tint/tint_transform.h"

#include <cstdint>
#include <cstdlib>

namespace tint {

namespace {

// The game holds 127 - weight in 16 bits unsigned: weight 128 keeps 65535.
int KeepWeight(int weight) { return static_cast<int>(static_cast<uint16_t>(127 - weight)); }

inline int64_t Clamp255(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

TintParams::TintParams(const TintValues& values)
    : neutral(values == kNeutralTint),
      rotationLow(values[3] < 128),
      redOffset(values[0] - 128),
      greenOffset(values[1] - 128),
      blueOffset(values[2] - 128),
      rotationWeight(std::abs(values[3] - 128)),
      rotationKeep(KeepWeight(std::abs(values[3] - 128))),
      swapWeight(std::abs(values[4] - 128)),
      swapKeep(KeepWeight(std::abs(values[4] - 128)))
{
}

Rgb TintParams::Apply(Rgb pixel) const
{
    if (neutral)
        return pixel;
    const int64_t r1 = Clamp255(int64_t(pixel.red) + redOffset);
    const int64_t g1 = Clamp255(int64_t(pixel.green) + greenOffset);
    const int64_t b1 = Clamp255(int64_t(pixel.blue) + blueOffset);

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
    out.red = static_cast<uint8_t>(Clamp255((q * r2 + s * b2) >> 7));
    out.green = static_cast<uint8_t>(Clamp255(g2));
    out.blue = static_cast<uint8_t>(Clamp255((q * b2 + s * r2) >> 7));
    return out;
}

Matrix3 RotationSwapMatrix(int rotation, int swap)
{
    const int a = std::abs(rotation - 128);
    const int sw = std::abs(swap - 128);
    const double k = (127 - a) / 128.0;
    const double w = a / 128.0;
    const double t = (127 - sw) / 128.0;
    const double u = sw / 128.0;

    Matrix3 p;
    if (rotation >= 128)
        p = {k, w, 0, 0, k, w, w, 0, k};
    else
        p = {k, 0, w, w, k, 0, 0, w, k};

    Matrix3 m;
    for (int j = 0; j < 3; ++j) {
        m[j] = t * p[j] + u * p[6 + j];
        m[3 + j] = p[3 + j];
        m[6 + j] = u * p[j] + t * p[6 + j];
    }
    return m;
}

}  // namespace tint
