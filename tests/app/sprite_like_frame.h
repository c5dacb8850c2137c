/*
 * Paints a test picture from five shaded ellipses with hard-edged transparency: alpha starts at 0
 * and becomes 255 where an ellipse covers the pixel. Positions and radii are fractions of the
 * requested size, so the figure scales with the frame. The lit colour goes through the two
 * rounding helpers before it is stored.
 */
#pragma once

// A frame that looks like a game sprite: a shaded body and head on a
// transparent background, in the colours a 16-bit (565) file can hold.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <wx/image.h>

namespace gui {

inline unsigned char Expand5(double v)
{
    // Rounds to 5 bits, then repeats the top bits at the bottom so that 31 becomes 255: 0.5 gives
    // 16, then 128 | 4 = 132.
    const int q = std::clamp(int(v * 31.0 + 0.5), 0, 31);
    return static_cast<unsigned char>(q << 3 | q >> 2);
}

inline unsigned char Expand6(double v)
{
    const int q = std::clamp(int(v * 63.0 + 0.5), 0, 63);
    return static_cast<unsigned char>(q << 2 | q >> 4);
}

inline wxImage SpriteLikeFrame(int width, int height)
{
    wxImage image(width, height, false);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, size_t(width) * height);
    const double side = std::min(width, height);
    struct Blob {
        double cx, cy, rx, ry, r, g, b;
    };
    // Order matters: a later ellipse overwrites an earlier one where they overlap, so the eyes
    // must follow the head.
    const Blob blobs[] = {
        {0.50 * width, 0.64 * height, 0.30 * width, 0.28 * height, 0.85, 0.55, 0.20},  // body
        {0.50 * width, 0.30 * height, 0.19 * side, 0.19 * side, 0.95, 0.75, 0.45},     // head
        {0.43 * width, 0.27 * height, 0.035 * side, 0.05 * side, 0.10, 0.15, 0.35},    // eyes
        {0.57 * width, 0.27 * height, 0.035 * side, 0.05 * side, 0.10, 0.15, 0.35},
        {0.50 * width, 0.70 * height, 0.14 * width, 0.12 * height, 0.30, 0.60, 0.85},  // belly patch
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            for (const Blob& b : blobs) {
                const double nx = (x - b.cx) / b.rx, ny = (y - b.cy) / b.ry;
                const double d = nx * nx + ny * ny;
                // Outside the ellipse; this also keeps the square root below real.
                if (d > 1.0)
                    continue;
                // Light from the upper left.
                const double nz = std::sqrt(1.0 - d);
                const double light = std::clamp(0.35 + 0.65 * (-0.5 * nx - 0.6 * ny + 0.62 * nz), 0.15, 1.0);
                const long i = long(y) * width + x;
                image.GetData()[3 * i] = Expand5(b.r * light);
                image.GetData()[3 * i + 1] = Expand6(b.g * light);
                image.GetData()[3 * i + 2] = Expand5(b.b * light);
                image.GetAlpha()[i] = 255;
            }
        }
    return image;
}

}  // namespace gui
