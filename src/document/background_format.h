#pragma once

#include <cstddef>
#include <cstdint>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// Reads a BLK or BLK32 background (the flags decide) into one frame.
void DecodeBackground(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                      DecodeBudget& budget);

