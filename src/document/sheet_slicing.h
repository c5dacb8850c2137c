#pragma once

#include <vector>

#include <wx/image.h>

#include "document/sprite_format.h"

// Cuts count pieces of width x height from the sheet, row by row from the
// top-left, with as many columns as fit the sheet's width. The count is held
// to the pieces that start inside the sheet. Empty when the sheet or the
// sizes are unusable, when a piece cannot be made, or when progress cancels
// (cancelled then set).
std::vector<wxImage> SliceSheet(const wxImage& sheet, int width, int height, int count,
                                const ProgressCallback& progress, bool& cancelled);

// Largest count of pieces of width x height that start inside the sheet.
int MaxSlicePieces(int sheetWidth, int sheetHeight, int width, int height);
