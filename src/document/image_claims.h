#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>

// A wxImage handler that would read an ordinary image file, with the pixels
// its decoder would allocate, read from the header before any decoder runs:
// width x height of the largest single image, area in all (an icon decodes
// its mask too).
struct ImageClaim {
    wxBitmapType type;
    uint64_t width;
    uint64_t height;
    uint64_t area;
};

// The registered handlers that would read these bytes, in the order wxImage
// tries them. A handler whose decoder's size can't be read from the bytes
// (XPM, IFF and animated cursors among them), or whose decoder would
// misread them, is left out, so it is never tried.
std::vector<ImageClaim> PeekImageClaims(const uint8_t* data, size_t size);

// Width and height from a PNG's IHDR, so that an image can be paid for
// before the decoder allocates it. False when the bytes don't start like a
// PNG or a side is 0.
bool ReadPngSize(const uint8_t* png, size_t length, uint32_t& width, uint32_t& height);
