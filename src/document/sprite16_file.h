#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

// What S16 and C16 files share: the header, the frame table, the checks
// before writing, and the one reader, which decodes raw or run-coded frames
// as the flags say.
static_assert(std::endian::native == std::endian::little, "16-bit values are copied to and from the file as they are");

namespace sprite16 {

inline constexpr uint32_t kFlag565 = 1;
inline constexpr uint32_t kFlagC16 = 2;
inline constexpr uint32_t kFlagS32 = 4;
inline constexpr size_t kMaxFrames = 65535;
inline constexpr uint64_t kMaxOffset = UINT32_MAX;

// One frame header as read. For C16 frames lineTable is where the offsets of
// lines 1 .. height - 1 sit in the file.
struct FrameEntry {
    uint32_t offset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    size_t lineTable = 0;
};

uint32_t LoadU32(const uint8_t* p);
uint16_t LoadU16(const uint8_t* p);

// A whole-file writer of frames in a 16-bit layout.
using FramesEncoder = bool (*)(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes,
                               wxString& error, const ProgressCallback& progress);

// Runs the writer; running out of memory fails it with the message for that.
bool EncodeSayingNoMemory(FramesEncoder encode, const std::vector<wxImage>& frames, int is555,
                          std::vector<uint8_t>& bytes, wxString& error, const ProgressCallback& progress);

// Every frame usable and describable in a 16-bit file's u16 sizes, and no
// more frames than its count holds; formatName names the format in messages.
bool CheckFramesForWriting(const std::vector<wxImage>& frames, const char* formatName, const char* tooMany,
                           wxString& error);

}  // namespace sprite16

// Reads an S16 or C16 file (the flags decide, and may hand it to the S32 reader).
void DecodeS16(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
               DecodeBudget& budget);
