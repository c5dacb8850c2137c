#include "document/s32_format.h"

#include <cstring>
#include <malloc.h>
#include <new>

#include <wx/mstream.h>

#include "document/byte_buffer.h"
#include "document/frame_allocation.h"
#include "document/image_claims.h"

namespace {

constexpr uint32_t kFlagS32 = 4;
constexpr size_t kMaxFrames = 65535;
constexpr uint64_t kMaxOffset = UINT32_MAX;
constexpr uint64_t kTrimEvery = uint64_t(64) << 20;  // bytes the decoder has been through

// All frames' pixels as their PNG headers give them, for the message when
// they don't fit together; a frame that can't be sized counts nothing.
uint64_t TotalPixels(const std::vector<uint32_t>& offsets, const uint8_t* data, size_t size)
{
    uint64_t total = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint64_t start = offsets[i];
        const uint64_t end = i + 1 < offsets.size() ? offsets[i + 1] : uint64_t(size);
        uint32_t width = 0, height = 0;
        if (start < end && end <= size && ReadPngSize(data + start, size_t(end - start), width, height))
            total += uint64_t(width) * height;
    }
    return total;
}

void DecodeS32Frames(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                     DecodeBudget& budget)
{
    if (size < 6) {
        result.error = "File is too small to contain an S32 header.";
        return;
    }
    ByteReader reader(data, size);
    const uint32_t flags = reader.ReadU32();
    const unsigned count = reader.ReadU16();
    if (!(flags & kFlagS32)) {
        result.error = "The file header is missing the S32 format flag.";
        return;
    }
    if (count == 0) {
        result.ok = true;
        return;
    }
    std::vector<uint32_t> offsets(count);
    for (uint32_t& offset : offsets) {
        offset = reader.ReadU32();
        reader.ReadU16();
        reader.ReadU16();
    }
    if (!reader.ok) {
        result.error = "The file ends before all frame headers can be read.";
        return;
    }

    result.frames.reserve(count);
    uint64_t sinceTrim = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Decoding frames")) {
            result.error = "Cancelled.";
            return;
        }
        const uint64_t start = offsets[i];
        const uint64_t end = i + 1 < count ? offsets[i + 1] : uint64_t(size);
        if (start >= end || end > size) {
            result.error = wxString::Format("Frame %u has an invalid PNG byte range (start %u, end %u).", i,
                                            unsigned(start), unsigned(end));
            return;
        }
        const uint8_t* png = data + start;
        const size_t length = size_t(end - start);
        uint32_t width = 0, height = 0;
        if (!ReadPngSize(png, length, width, height)) {
            result.error = wxString::Format("Could not read the PNG for frame %u.", i);
            return;
        }
        if (!budget.Charge(width, height, decode_rate::kPng)) {
            if (budget.FitsAlone(width, height, decode_rate::kPng))
                result.error = FramesTogetherTooLarge(TotalPixels(offsets, data, size), budget);
            else
                result.error = wxString::Format("Frame %u is too large to load (%ux%u pixels).", i, width, height);
            return;
        }
        wxMemoryInputStream stream(png, length);
        wxImage image;
        if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG, -1)) {
            result.error = wxString::Format("Could not read the PNG for frame %u.", i);
            return;
        }
        AppendFrame(result.frames, image);
        // The decoder's RGBA rows are freed between frames that stay; once
        // glibc's mmap threshold has grown they sit as holes in the heap, a
        // quarter again of every frame. Their pages go back now and then: a
        // trim after every frame would cost more than the decoding.
        sinceTrim += uint64_t(width) * height * decode_rate::kPng.peak;
        if (sinceTrim >= kTrimEvery) {
            malloc_trim(0);
            sinceTrim = 0;
        }
    }
    result.ok = true;
}

bool EncodeS32Frames(const std::vector<wxImage>& frames, std::vector<uint8_t>& bytes, wxString& error,
                     const ProgressCallback& progress)
{
    if (frames.empty()) {
        error = "There are no frames to save.";
        return false;
    }
    if (frames.size() > kMaxFrames) {
        error = "An S32 file cannot hold more than 65535 frames.";
        return false;
    }
    const size_t count = frames.size();
    for (size_t i = 0; i < count; ++i) {
        const wxImage& frame = frames[i];
        if (frame.IsOk() && (frame.GetWidth() > 65535 || frame.GetHeight() > 65535)) {
            error = wxString::Format("Frame %zu is %dx%d pixels, but S32 files hold frames of at most 65535 x "
                                     "65535 pixels.",
                                     i, frame.GetWidth(), frame.GetHeight());
            return false;
        }
    }

    // Every offset depends on the PNGs before it, so all are encoded first.
    std::vector<wxMemoryOutputStream> pngs(count);
    uint64_t offset = 6 + 8 * uint64_t(count);
    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Encoding frames")) {
            error = "Cancelled.";
            return false;
        }
        if (offset > kMaxOffset) {
            error = "The frames are too large for one S32 file, whose offsets cannot reach past 4 GiB.";
            return false;
        }
        const wxImage& frame = frames[i];
        bool saved = false;
        if (frame.IsOk()) {
            if (frame.HasAlpha()) {
                saved = frame.SaveFile(pngs[i], wxBITMAP_TYPE_PNG);
            } else {
                // wx's Copy and InitAlpha allocate unchecked; a copy that
                // can't be made is a frame that can't be converted.
                const wxImage copy = CopyWithAlpha(frame);
                saved = copy.IsOk() && copy.SaveFile(pngs[i], wxBITMAP_TYPE_PNG);
            }
        }
        if (!saved || pngs[i].GetLength() <= 0) {
            error = wxString::Format("Could not convert frame %zu to PNG.", i);
            return false;
        }
        offset += uint64_t(pngs[i].GetLength());
    }

    std::vector<uint8_t> out;
    out.reserve(size_t(offset));
    AppendU32(out, kFlagS32);
    AppendU16(out, uint16_t(count));
    uint64_t next = 6 + 8 * uint64_t(count);
    for (size_t i = 0; i < count; ++i) {
        AppendU32(out, uint32_t(next));
        AppendU16(out, uint16_t(frames[i].GetWidth()));
        AppendU16(out, uint16_t(frames[i].GetHeight()));
        next += uint64_t(pngs[i].GetLength());
    }
    for (size_t i = 0; i < count; ++i) {
        const wxStreamBuffer* buffer = pngs[i].GetOutputStreamBuffer();
        const uint8_t* start = static_cast<const uint8_t*>(buffer->GetBufferStart());
        out.insert(out.end(), start, start + pngs[i].GetLength());
    }
    bytes = std::move(out);
    return true;
}

}  // namespace

void DecodeS32(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
               DecodeBudget& budget)
{
    result = SpriteLoadResult();
    result.format = SpriteFormatS32;
    result.is555 = 0;
    try {
        DecodeS32Frames(result, data, size, progress, budget);
    } catch (const std::bad_alloc&) {
        result = SpriteLoadResult();
        result.error = "There is not enough memory to read this file.";
    }
    if (!result.ok)
        result.frames.clear();
}

bool EncodeS32(const std::vector<wxImage>& frames, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress)
{
    try {
        return EncodeS32Frames(frames, bytes, error, progress);
    } catch (const std::bad_alloc&) {
        error = "There is not enough memory to save this file.";
        return false;
    }
}
