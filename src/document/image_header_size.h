#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>

#include "document/decode_budget.h"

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
// (XPM, IFF and animated cursors among them) is left out, so it is never
// tried.
std::vector<ImageClaim> PeekImageClaims(const uint8_t* data, size_t size);

// Width and height from a PNG's IHDR, so that an image inside a game file
// can be paid for before the decoder allocates it. False when the bytes don't
// start like a PNG or a side is 0.
bool ReadPngSize(const uint8_t* png, size_t length, uint32_t& width, uint32_t& height);

enum class ImageDecodeStatus { Ok, TooLarge, Unreadable };

// Decodes an ordinary image from memory through the handlers PeekImageClaims
// finds, in turn, once the largest size among them has passed wxImage's int
// size arithmetic and been charged to the budget. Only the first image of a
// GIF is decoded, counted and returned. An image whose data ends, or would
// leave its decoder's buffers partly unset, before its pixels are filled is
// Unreadable, not completed with pixels of the decoder's making.
ImageDecodeStatus DecodeOrdinaryImage(const uint8_t* data, size_t size, DecodeBudget& budget, wxImage& image);
