#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/sprite16_file.h"

// Whole C16 file of the frames in the given 16-bit layout.
bool EncodeC16(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress);

namespace c16 {

// The first line of the frame whose start leaves no room for a tag in a file
// of size bytes; the frame's height when every line starts inside it.
unsigned FirstLineOutsideFile(const uint8_t* data, size_t size, const sprite16::FrameEntry& entry);

// Decodes a frame's lines into a cleared image of its size; false, with the
// line, at the first one that is malformed.
bool DecodeLines(const uint8_t* data, size_t size, const sprite16::FrameEntry& entry, int is555, wxImage& image,
                 unsigned& badLine);

// The run coder: the fast one and its plain twin, which states the rule;
// tests hold them to the same output. Appends the run tags and values of
// one row (no end tag).
void AppendRowRuns(const uint16_t* row, size_t width, std::vector<uint8_t>& out);
void AppendRowRunsScalar(const uint16_t* row, size_t width, std::vector<uint8_t>& out);

}  // namespace c16
