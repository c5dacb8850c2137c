#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>

struct Rgb8 {
    uint8_t r, g, b;
};

// One 16-bit value per pixel in row order; 0 is transparent (alpha < 128) and
// an opaque pixel never packs to 0. is555: 0 RGB 565, 1 RGB 555.
std::vector<uint16_t> PackPixels16(const wxImage& image, int is555);
// The same, one pixel at a time: the reference the vector path is tested against.
std::vector<uint16_t> PackPixels16Scalar(const wxImage& image, int is555);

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

// Unpacks count little-endian 16-bit values, as they lie in a file, into
// count RGB triplets and count alpha bytes: 0 becomes transparent black,
// every other value its opaque colour. For the 16-bit frame and tile readers.
void UnpackPixels16(const uint8_t* values, size_t count, int is555, uint8_t* rgb, uint8_t* alpha);
// The same, one pixel at a time through UnpackPixel16.
void UnpackPixels16Scalar(const uint8_t* values, size_t count, int is555, uint8_t* rgb, uint8_t* alpha);
