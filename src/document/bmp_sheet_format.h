#pragma once

#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// Reads a BMP sheet (near-black is transparent), cut by the .hed beside it.
void LoadBmpSheet(SpriteLoadResult& result, const wxString& path, const ProgressCallback& progress,
                  DecodeBudget& budget);

// Writes the frames as one sheet and its .hed; padded tells whether frames
// had to be padded to a common cell.
bool SaveBmpSheet(const std::vector<wxImage>& frames, const wxString& path, bool& padded, wxString& error,
                  const ProgressCallback& progress);
