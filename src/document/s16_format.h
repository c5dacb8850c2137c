#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// Reads an S16 or C16 file (the flags decide, and may hand it to the S32 reader).
void DecodeS16(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
               DecodeBudget& budget);

// Whole C16 file of the frames in the given 16-bit layout.
bool EncodeC16(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress);

// The C16 run coder: the fast one and its plain twin, which states the rule;
// tests hold them to the same output.
namespace s16 {

// Appends the run tags and values of one row (no end tag).
void AppendRowRuns(const uint16_t* row, size_t width, std::vector<uint8_t>& out);
void AppendRowRunsScalar(const uint16_t* row, size_t width, std::vector<uint8_t>& out);

}  // namespace s16
