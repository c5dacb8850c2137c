#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/image.h>

#include "document/decode_budget.h"

// Reads the pixel size an ordinary image file declares, from its header,
// before any decoder allocates for it. area is the pixels the decoder will
// allocate in all (a GIF decodes every frame), width x height the largest
// single image. False when the contents are no format recognised here.
bool PeekImageSize(const uint8_t* data, size_t size, uint64_t& width, uint64_t& height, uint64_t& area);

enum class ImageDecodeStatus { Ok, TooLarge, Unreadable };

// Decodes an ordinary image from memory, once the size its header declares
// has passed wxImage's int size arithmetic and been charged to the budget.
ImageDecodeStatus DecodeOrdinaryImage(const uint8_t* data, size_t size, DecodeBudget& budget, wxImage& image);
