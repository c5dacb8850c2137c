#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// Reads an S32 file: a frame table of PNG images.
void DecodeS32(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
               DecodeBudget& budget);

// Whole S32 file of the frames.
bool EncodeS32(const std::vector<wxImage>& frames, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress);
