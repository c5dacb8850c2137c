#pragma once

#include <functional>

#include <wx/image.h>

#include "tint/tint_colour.h"
#include "tint/tint_transform.h"
#include "tint/tint_values.h"

namespace tint {

// (row about to be processed, rows) -> keep going? Called every 32 rows and
// once more with (rows, rows) at the end.
using RowProgress = std::function<bool(int row, int rows)>;

// A new image recoloured with the TINT as the game would; transparent pixels
// (alpha 0) and the alpha channel are left alone. Invalid when the source is
// invalid, the progress stopped the work, or memory ran out.
wxImage ApplyToImage(const wxImage& source, const TintValues& tint, const RowProgress& progress);

// A new image with the HSL shift applied to every visible pixel.
wxImage AdjustImageHsl(const wxImage& source, const HslShift& shift);

// A deep copy that comes back invalid, instead of crashing, when memory
// runs out.
wxImage CopyImage(const wxImage& source);

// The TINT of one row of packed RGB bytes from in to out (the same row or
// one that does not overlap it); pixels whose alpha is 0 are copied
// unchanged (alpha may be null). The plain version is the reference for the
// vectorised one.
void ApplyToRow(const TintParams& params, const unsigned char* in, unsigned char* out, const unsigned char* alpha,
                int width);
void ApplyToRowScalar(const TintParams& params, const unsigned char* in, unsigned char* out,
                      const unsigned char* alpha, int width);

}  // namespace tint
