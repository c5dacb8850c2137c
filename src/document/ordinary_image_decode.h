#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/image.h>

#include "document/decode_budget.h"

enum class ImageDecodeStatus { Ok, TooLarge, Unreadable };

// Decodes an ordinary image from memory through the handlers PeekImageClaims
// finds, in turn, once the largest size among them has passed wxImage's int
// size arithmetic and been charged to the budget. Only the first image of a
// GIF is decoded, counted and returned. An image whose data ends, or would
// leave its decoder's buffers partly unset, before its pixels are filled is
// Unreadable, not completed with pixels of the decoder's making.
ImageDecodeStatus DecodeOrdinaryImage(const uint8_t* data, size_t size, DecodeBudget& budget, wxImage& image);
