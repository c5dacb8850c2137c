#pragma once

#include <cstddef>
#include <cstdint>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// Reads a BLK or BLK32 background (the flags decide) into one frame.
void DecodeBackground(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                      DecodeBudget& budget);

// Widens count little-endian 16-bit pixels into RGB bytes and alpha bytes
// (0 transparent black, anything else opaque). The vector version the reader
// uses, and the plain per-pixel one it must agree with.
void Unpack16Row(const uint8_t* src, size_t count, int is555, unsigned char* rgb, unsigned char* alpha);
void Unpack16RowScalar(const uint8_t* src, size_t count, int is555, unsigned char* rgb, unsigned char* alpha);
