#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// Reads a BLK or BLK32 background (the flags decide) into one frame.
void DecodeBackground(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                      DecodeBudget& budget);

// Whole BLK (or BLK32) file of the single background frame; padded tells
// whether it had to be padded to whole 128 x 128 tiles.
bool EncodeBackground(const std::vector<wxImage>& frames, bool blk32, int is555, bool& padded,
                      std::vector<uint8_t>& bytes, wxString& error, const ProgressCallback& progress);
