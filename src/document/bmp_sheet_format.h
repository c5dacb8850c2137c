#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_formats.h"
#include "document/sprite_loader.h"

// path with its last extension replaced by "hed".
wxString HedPathFor(const wxString& path);

// Reads a BMP sheet (near-black is transparent), cut by the .hed beside it.
void LoadBmpSheet(SpriteLoadResult& result, const wxString& path, const ProgressCallback& progress,
                  DecodeBudget& budget);

// Cuts a keyed sheet into frames by the companion's bytes (cell width, cell
// height, frame count; only the first 12 bytes count). Fewer than 12 bytes,
// a zero field or a cell bigger than the sheet give the whole sheet as one
// frame. Frames past 65535 are dropped.
void SliceSheetByHed(SpriteLoadResult& result, const wxImage& sheet, const uint8_t* hed, size_t hedSize,
                     const ProgressCallback& progress, DecodeBudget& budget);

// Columns of a sheet of count frames: the smallest whole number whose square
// is at least count, and at least 1.
uint64_t SheetColumnsFor(uint64_t count);

// The sheet and its .hed as the two files of one save; padded tells whether
// frames had to be padded to a common cell.
bool EncodeBmpSheet(const std::vector<wxImage>& frames, const wxString& path, bool& padded,
                    std::vector<EncodedFile>& files, wxString& error, const ProgressCallback& progress);

// Writes the frames as one sheet and its .hed; padded tells whether frames
// had to be padded to a common cell.
bool SaveBmpSheet(const std::vector<wxImage>& frames, const wxString& path, bool& padded, wxString& error,
                  const ProgressCallback& progress);
