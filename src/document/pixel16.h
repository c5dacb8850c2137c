#pragma once

#include <cstdint>
#include <vector>

#include <wx/image.h>

struct Rgb8 {
    uint8_t r, g, b;
};

// One 16-bit value per pixel in row order; 0 is transparent (alpha < 128) and
// an opaque pixel never packs to 0. is555: 0 RGB 565, 1 RGB 555.
std::vector<uint16_t> PackPixels16(const wxImage& image, int is555);

// A non-zero 16-bit value widened to 8 bits a channel by bit replication.
inline Rgb8 UnpackPixel16(uint16_t v, int is555)
{
    if (is555) {
        const unsigned r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
        return {uint8_t(r << 3 | r >> 2), uint8_t(g << 3 | g >> 2), uint8_t(b << 3 | b >> 2)};
    }
    const unsigned r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
}
