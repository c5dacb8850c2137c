/*
 * Turns the five tint values into the integer weights and offsets of the pixel transform, and into
 * matrices that model its rotation and swap without clamping or rounding down.
 */
#include "tint/tint_transform.h"

#include <cstdint>
#include <cstdlib>

namespace tint {

namespace {

// The game holds 127 - weight in 16 bits unsigned: weight 128 keeps 65535.
int KeepWeight(int weight) { return static_cast<int>(static_cast<uint16_t>(127 - weight)); }

}  // namespace

// Distance from 128 is the strength: rotation 200 gives weight 72 and keep 55, together 127.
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

// Row-major, one row per output channel. Rotation 160 keeps 95/128 and takes 32/128 from a
// neighbour.
Matrix3 RotationMatrix(int rotation)
{
    const int a = std::abs(rotation - 128);
    const double k = (127 - a) / 128.0;
    const double w = a / 128.0;
    if (rotation >= 128)
        return {k, w, 0, 0, k, w, w, 0, k};
    return {k, 0, w, w, k, 0, 0, w, k};
}

Matrix3 RotationSwapMatrix(int rotation, int swap)
{
    const int sw = std::abs(swap - 128);
    const double t = (127 - sw) / 128.0;
    const double u = sw / 128.0;
    const Matrix3 p = RotationMatrix(rotation);

    Matrix3 m;
    for (int j = 0; j < 3; ++j) {
        // The swap applied after the rotation: it blends the red and blue rows and leaves green's
        // alone.
        m[j] = t * p[j] + u * p[6 + j];
        m[3 + j] = p[3 + j];
        m[6 + j] = u * p[j] + t * p[6 + j];
    }
    return m;
}

}  // namespace tint
