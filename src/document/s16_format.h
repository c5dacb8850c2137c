#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/sprite16_file.h"

// Whole S16 file of the frames in the given 16-bit layout.
bool EncodeS16(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress);

// Raw frames, for the 16-bit reader.
namespace s16 {

// Whether all of a raw frame's pixels lie inside a file of size bytes.
bool FramePixelsInFile(size_t size, const sprite16::FrameEntry& entry);

// The frame whose pixels FramePixelsInFile found in the file; unusable when
// it can't be made.
wxImage DecodeFrame(const uint8_t* data, const sprite16::FrameEntry& entry, int is555);

}  // namespace s16
