#pragma once

#include <wx/image.h>

#include "document/image_bytes.h"
#include "document/image_decoder_guards.h"

// The toolkit's PNM reader takes binary samples a byte each whatever the
// maximum value, so a picture of 16-bit samples (maximum above 255) comes
// out black. Such pictures, binary or text, are read here: each sample
// scaled to 8 bits, rounded. False when the samples are cut short or not
// numbers.
bool DecodeWidePnm(const ImageBytes& b, const PnmHeader& header, wxImage& image);
