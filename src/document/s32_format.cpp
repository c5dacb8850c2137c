#include "document/s32_format.h"

#include <cstring>
#include <malloc.h>
#include <new>

#include <wx/mstream.h>

#include "document/byte_buffer.h"
#include "document/file_messages.h"
#include "document/frame_allocation.h"
#include "document/frame_budget.h"
#include "document/image_claims.h"
#include "document/image_decoder_guards.h"

namespace {

constexpr uint32_t kFlagS32 = 4;
constexpr size_t kMaxFrames = 65535;
constexpr uint64_t kMaxOffset = UINT32_MAX;
constexpr uint64_t kTrimEvery = uint64_t(64) << 20;  // bytes the decoder has been through

struct PngRange {
    const uint8_t* data = nullptr;
    size_t length = 0;
};

uint64_t FrameEnd(const std::vector<uint32_t>& offsets, size_t size, size_t i)
{
    return i + 1 < offsets.size() ? offsets[i + 1] : uint64_t(size);
}

// Frame i's PNG bytes; false when they don't lie inside the file.
bool FramePng(const std::vector<uint32_t>& offsets, const uint8_t* data, size_t size, size_t i, PngRange& range)
{
    const uint64_t start = offsets[i], end = FrameEnd(offsets, size, i);
    if (start >= end || end > size)
        return false;
    range = {data + start, size_t(end - start)};
    return true;
}

// Every frame's byte range and PNG size, and the memory all of them take
// together, checked and charged before any is decoded: a few bytes can't
// ask for gigabytes, and no PNG is decoded for a file that is refused anyway.
bool CheckFramesBeforeDecoding(const std::vector<uint32_t>& offsets, const uint8_t* data, size_t size,
                               DecodeBudget& budget, std::vector<PngRange>& ranges, wxString& error)
{
    const uint64_t usedBefore = budget.Used();
    ranges.resize(offsets.size());
    for (unsigned i = 0; i < offsets.size(); ++i) {
        if (!FramePng(offsets, data, size, i, ranges[i])) {
            error = FramePngByteRange(i, offsets[i], FrameEnd(offsets, size, i));
            return false;
        }
        uint32_t width = 0, height = 0;
        if (!ReadPngSize(ranges[i].data, ranges[i].length, width, height)) {
            error = FramePngUnreadable(i);
            return false;
        }
        // Every frame counts, as far as its header can be read.
        const auto addAll = [&](DecodeNeed& need) {
            for (size_t k = 0; k < offsets.size(); ++k) {
                PngRange png;
                uint32_t w = 0, h = 0;
                if (FramePng(offsets, data, size, k, png) && ReadPngSize(png.data, png.length, w, h))
                    need.Add(w, h, decode_rate::kPng);
            }
        };
        if (!ChargeLoadFrame(budget, usedBefore, i, width, height, decode_rate::kPng, addAll, error))
            return false;
    }
    return true;
}

void DecodeS32Frames(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                     DecodeBudget& budget)
{
    if (size < 6) {
        result.error = kS32HeaderTooSmall;
        return;
    }
    ByteReader reader(data, size);
    const uint32_t flags = reader.ReadU32();
    const unsigned count = reader.ReadU16();
    if (!(flags & kFlagS32)) {
        result.error = kS32FlagMissing;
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
        result.error = kFrameHeadersCut;
        return;
    }
    std::vector<PngRange> ranges;
    if (!CheckFramesBeforeDecoding(offsets, data, size, budget, ranges, result.error))
        return;

    result.frames.reserve(count);
    uint64_t sinceTrim = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Decoding frames")) {
            result.error = kCancelled;
            return;
        }
        wxMemoryInputStream stream(ranges[i].data, ranges[i].length);
        wxImage image;
        if (!PngChunksAreWhole(ImageBytes{ranges[i].data, ranges[i].length}) ||
            !image.LoadFile(stream, wxBITMAP_TYPE_PNG, -1)) {
            result.error = FramePngUnreadable(i);
            return;
        }
        AppendFrame(result.frames, image);
        // The decoder's RGBA rows are freed between frames that stay; once
        // glibc's mmap threshold has grown they sit as holes in the heap, a
        // quarter again of every frame. Their pages go back now and then: a
        // trim after every frame would cost more than the decoding.
        sinceTrim += uint64_t(image.GetWidth()) * image.GetHeight() * decode_rate::kPng.peak;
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
        error = kNoFramesToSave;
        return false;
    }
    if (frames.size() > kMaxFrames) {
        error = kS32TooManyFrames;
        return false;
    }
    const size_t count = frames.size();
    for (size_t i = 0; i < count; ++i) {
        const wxImage& frame = frames[i];
        if (frame.IsOk() && (frame.GetWidth() > 65535 || frame.GetHeight() > 65535)) {
            error = FrameTooLargeToSave(i, frame.GetWidth(), frame.GetHeight(), "S32");
            return false;
        }
    }

    // Every offset depends on the PNGs before it, so all are encoded first.
    std::vector<wxMemoryOutputStream> pngs(count);
    uint64_t offset = 6 + 8 * uint64_t(count);
    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Encoding frames")) {
            error = kCancelled;
            return false;
        }
        if (offset > kMaxOffset) {
            error = FramesTooLargeForOffsets("S32");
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
            error = FrameNotConvertedToPng(i);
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
        result.error = kReadNoMemory;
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
        error = kSaveNoMemory;
        return false;
    }
}
