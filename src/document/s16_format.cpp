#include "document/s16_format.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "document/byte_buffer.h"
#include "document/frame_allocation.h"
#include "document/pixel16.h"
#include "document/s32_format.h"
#include "document/sprite_document.h"

static_assert(std::endian::native == std::endian::little, "16-bit values are copied to and from the file as they are");

namespace s16 {

namespace {

constexpr size_t kMaxRun = 32767;

void PushU16(std::vector<uint8_t>& out, uint16_t value)
{
    const uint8_t two[2] = {uint8_t(value), uint8_t(value >> 8)};
    out.insert(out.end(), two, two + 2);
}

// First index from x (below limit) whose value is zero (wantZero) or not.
size_t FindRunEnd(const uint16_t* row, size_t x, size_t limit, bool wantZero)
{
    const __m256i zero = _mm256_setzero_si256();
    while (x + 16 <= limit) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        uint32_t zeros = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi16(v, zero)));
        const uint32_t hits = wantZero ? zeros : ~zeros;
        if (hits)
            return x + size_t(std::countr_zero(hits)) / 2;
        x += 16;
    }
    while (x < limit && (row[x] == 0) != wantZero)
        ++x;
    return x;
}

}  // namespace

void AppendRowRuns(const uint16_t* row, size_t width, std::vector<uint8_t>& out)
{
    // Worst case is one tag per pixel plus the pixel itself.
    const size_t need = out.size() + 4 * width + 2;
    if (out.capacity() < need)
        out.reserve(std::max(need, 2 * out.capacity()));
    size_t x = 0;
    while (x < width) {
        const bool opaque = row[x] != 0;
        const size_t limit = std::min(width, x + kMaxRun);
        const size_t end = FindRunEnd(row, x + 1, limit, opaque);
        const size_t n = end - x;
        if (opaque) {
            PushU16(out, uint16_t(n << 1 | 1));
            const uint8_t* values = reinterpret_cast<const uint8_t*>(row + x);
            out.insert(out.end(), values, values + 2 * n);
        } else {
            PushU16(out, uint16_t(n << 1));
        }
        x = end;
    }
}

void AppendRowRunsScalar(const uint16_t* row, size_t width, std::vector<uint8_t>& out)
{
    size_t x = 0;
    while (x < width) {
        const bool opaque = row[x] != 0;
        size_t n = 0;
        while (x + n < width && n < kMaxRun && (row[x + n] != 0) == opaque)
            ++n;
        if (opaque) {
            AppendU16(out, uint16_t(n << 1 | 1));
            for (size_t k = 0; k < n; ++k)
                AppendU16(out, row[x + k]);
        } else {
            AppendU16(out, uint16_t(n << 1));
        }
        x += n;
    }
}

}  // namespace s16

namespace {

constexpr uint32_t kFlag565 = 1;
constexpr uint32_t kFlagC16 = 2;
constexpr uint32_t kFlagS32 = 4;
constexpr size_t kMaxFrames = 65535;
constexpr uint64_t kMaxOffset = UINT32_MAX;

uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t LoadU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

struct FrameEntry {
    uint32_t offset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    size_t lineTable = 0;  // where the offsets of lines 1 .. height - 1 sit in the file
};

// A frame whose every pixel is about to be written: no clearing passes.
wxImage NewFrameToOverwrite(int width, int height)
{
    if (int64_t(width) * height * 3 >= (int64_t(1) << 31))
        return wxImage();
    wxImage image;
    if (!image.Create(width, height, false))
        return wxImage();
    auto* alpha = static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(height)));
    if (!alpha)
        return wxImage();
    image.SetAlpha(alpha, false);  // the image owns it from here
    return image;
}

wxString FrameTooLarge(unsigned index, unsigned width, unsigned height)
{
    return wxString::Format("Frame %u is too large to load (%ux%u pixels).", index, width, height);
}

wxString LineMalformed(unsigned index, unsigned line)
{
    return wxString::Format("Frame %u line %d is malformed.", index, int(line));
}

// Decodes one C16 frame's lines into a cleared image; false at the first bad line.
bool DecodeC16Lines(const uint8_t* data, size_t size, const FrameEntry& entry, int is555, wxImage& image,
                    unsigned& badLine)
{
    const size_t width = entry.width;
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (unsigned y = 0; y < entry.height; ++y) {
        size_t pos = y == 0 ? entry.offset : LoadU32(data + entry.lineTable + 4 * size_t(y - 1));
        unsigned char* rowRgb = rgb + size_t(y) * width * 3;
        unsigned char* rowAlpha = alpha + size_t(y) * width;
        size_t x = 0;
        // A real line needs at most one tag per pixel and an end tag; more
        // means runs that make no progress, which could spin for hours.
        size_t tagsLeft = width + 1;
        while (x < width) {
            if (pos >= size || size - pos < 2 || tagsLeft-- == 0) {
                badLine = y;
                return false;
            }
            const uint16_t tag = LoadU16(data + pos);
            pos += 2;
            if (tag == 0)
                break;
            const size_t n = tag >> 1;
            if (tag & 1) {
                const size_t take = std::min(n, width - x);
                if ((size - pos) / 2 < take) {
                    badLine = y;
                    return false;
                }
                UnpackPixels16(data + pos, take, is555, rowRgb + 3 * x, rowAlpha + x);
                pos += 2 * take;
                x += take;
            } else {
                x += n;
            }
        }
    }
    return true;
}

void DecodeS16Frames(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                     DecodeBudget& budget)
{
    if (size < 6) {
        result.error = "File is too small to contain a sprite header.";
        return;
    }
    const uint32_t flags = LoadU32(data);
    const unsigned count = LoadU16(data + 4);
    if (flags & kFlagS32) {
        DecodeS32(result, data, size, progress, budget);
        return;
    }
    const int is555 = (flags & kFlag565) ? 0 : 1;
    const bool coded = (flags & kFlagC16) != 0;
    result.is555 = is555;
    result.format = coded ? SpriteFormatC16 : SpriteFormatS16;
    if (count == 0) {
        result.ok = true;
        return;
    }

    std::vector<FrameEntry> table(count);
    ByteReader reader(data, size);
    reader.position = 6;
    for (FrameEntry& entry : table) {
        entry.offset = reader.ReadU32();
        entry.width = reader.ReadU16();
        entry.height = reader.ReadU16();
        if (coded && entry.height > 1) {
            // Skipped here, read from the file when the frame is decoded.
            const size_t lineBytes = 4 * size_t(entry.height - 1);
            if (reader.size - reader.position < lineBytes) {
                reader.ok = false;
                reader.position = reader.size;
            } else {
                entry.lineTable = reader.position;
                reader.position += lineBytes;
            }
        }
    }
    if (!reader.ok) {
        result.error = "The file ends before all frame headers can be read.";
        return;
    }

    result.frames.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Decoding frames")) {
            result.error = "Cancelled.";
            return;
        }
        const FrameEntry& entry = table[i];
        if (entry.width == 0 || entry.height == 0) {
            result.error = wxString::Format("Frame %u has invalid size %dx%d.", i, int(entry.width), int(entry.height));
            return;
        }
        const size_t pixels = size_t(entry.width) * entry.height;
        // Check the data could be there before paying for the frame, so a
        // few bytes can't ask for gigabytes.
        if (!coded) {
            if (entry.offset > size || (size - entry.offset) / 2 < pixels) {
                result.error = wxString::Format("Frame %u pixel data runs past the end of the file.", i);
                return;
            }
        } else {
            for (unsigned y = 0; y < entry.height; ++y) {
                const size_t start = y == 0 ? entry.offset : LoadU32(data + entry.lineTable + 4 * size_t(y - 1));
                if (start >= size || size - start < 2) {
                    result.error = LineMalformed(i, y);
                    return;
                }
            }
        }
        if (!budget.Charge(entry.width, entry.height, decode_rate::kFrame)) {
            if (budget.FitsAlone(entry.width, entry.height, decode_rate::kFrame)) {
                uint64_t total = 0;
                for (const FrameEntry& e : table)
                    total += uint64_t(e.width) * e.height;
                result.error = FramesTogetherTooLarge(total, budget);
            } else {
                result.error = FrameTooLarge(i, entry.width, entry.height);
            }
            return;
        }
        // Raw data was checked to cover the whole frame; coded lines may
        // leave pixels out, so those frames start transparent.
        wxImage image = coded ? MakeTransparentImage(entry.width, entry.height)
                              : NewFrameToOverwrite(entry.width, entry.height);
        if (!image.IsOk()) {
            result.error = FrameTooLarge(i, entry.width, entry.height);
            return;
        }
        if (!coded) {
            UnpackPixels16(data + entry.offset, pixels, is555, image.GetData(), image.GetAlpha());
        } else {
            unsigned badLine = 0;
            if (!DecodeC16Lines(data, size, entry, is555, image, badLine)) {
                result.error = LineMalformed(i, badLine);
                return;
            }
        }
        AppendFrame(result.frames, image);
    }
    result.ok = true;
}

// The checks both 16-bit writers make before coding anything: every frame
// usable and describable, and (S16) every offset within 32 bits.
bool CheckFramesForWriting(const std::vector<wxImage>& frames, const char* formatName, const char* tooMany,
                           wxString& error)
{
    if (frames.empty()) {
        error = "There are no frames to save.";
        return false;
    }
    if (frames.size() > kMaxFrames) {
        error = tooMany;
        return false;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const wxImage& frame = frames[i];
        if (!frame.IsOk() || frame.GetWidth() < 1 || frame.GetHeight() < 1) {
            error = wxString::Format("Frame %zu has no image data and cannot be saved.", i);
            return false;
        }
        if (frame.GetWidth() > 65535 || frame.GetHeight() > 65535) {
            error = wxString::Format("Frame %zu is %dx%d pixels, but %s files hold frames of at most 65535 x 65535 "
                                     "pixels.",
                                     i, frame.GetWidth(), frame.GetHeight(), formatName);
            return false;
        }
    }
    return true;
}

wxString TooLargeForOffsets(const char* formatName)
{
    return wxString::Format("The frames are too large for one %s file, whose offsets cannot reach past 4 GiB.",
                            formatName);
}

bool EncodeS16Frames(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
                     const ProgressCallback& progress)
{
    if (!CheckFramesForWriting(frames, "S16", "An S16 file cannot hold more than 65535 frames.", error))
        return false;
    const size_t count = frames.size();
    uint64_t total = 6 + 8 * uint64_t(count);
    for (const wxImage& frame : frames) {
        if (total > kMaxOffset) {
            error = TooLargeForOffsets("S16");
            return false;
        }
        total += 2 * uint64_t(frame.GetWidth()) * uint64_t(frame.GetHeight());
    }

    std::vector<uint8_t> out;
    out.reserve(size_t(total));
    AppendU32(out, is555 ? 0 : kFlag565);
    AppendU16(out, uint16_t(count));
    for (const wxImage& frame : frames) {
        AppendU32(out, 0);
        AppendU16(out, uint16_t(frame.GetWidth()));
        AppendU16(out, uint16_t(frame.GetHeight()));
    }
    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Encoding frames")) {
            error = "Cancelled.";
            return false;
        }
        const uint32_t offset = uint32_t(out.size());
        std::memcpy(out.data() + 6 + 8 * i, &offset, 4);
        const std::vector<uint16_t> values = PackPixels16(frames[i], is555);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(values.data());
        out.insert(out.end(), raw, raw + 2 * values.size());
    }
    bytes = std::move(out);
    return true;
}

bool EncodeC16Frames(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
                     const ProgressCallback& progress)
{
    if (!CheckFramesForWriting(frames, "C16", "A C16 file cannot hold more than 65535 frames.", error))
        return false;
    const size_t count = frames.size();
    // Every height is known, so the header table's size is too, and each
    // frame can be coded straight after it.
    uint64_t headerSize = 6;
    for (const wxImage& frame : frames)
        headerSize += 4 * (uint64_t(frame.GetHeight()) + 1);
    if (headerSize > kMaxOffset) {
        error = TooLargeForOffsets("C16");
        return false;
    }

    std::vector<uint8_t> out;
    out.reserve(size_t(headerSize) + count * 64);
    AppendU32(out, is555 ? kFlagC16 : kFlagC16 | kFlag565);
    AppendU16(out, uint16_t(count));
    out.resize(size_t(headerSize));
    size_t entry = 6;
    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Compressing frames")) {
            error = "Cancelled.";
            return false;
        }
        const wxImage& frame = frames[i];
        const size_t width = size_t(frame.GetWidth());
        const size_t height = size_t(frame.GetHeight());
        const std::vector<uint16_t> values = PackPixels16(frame, is555);
        for (size_t y = 0; y < height; ++y) {
            if (out.size() > kMaxOffset) {
                error = TooLargeForOffsets("C16");
                return false;
            }
            const uint32_t lineStart = uint32_t(out.size());
            if (y == 0) {
                std::memcpy(out.data() + entry, &lineStart, 4);
                out[entry + 4] = uint8_t(width);
                out[entry + 5] = uint8_t(width >> 8);
                out[entry + 6] = uint8_t(height);
                out[entry + 7] = uint8_t(height >> 8);
                entry += 8;
            } else {
                std::memcpy(out.data() + entry, &lineStart, 4);
                entry += 4;
            }
            s16::AppendRowRuns(values.data() + y * width, width, out);
            AppendU16(out, 0);
        }
        AppendU16(out, 0);
    }
    bytes = std::move(out);
    return true;
}

}  // namespace

void DecodeS16(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
               DecodeBudget& budget)
{
    result = SpriteLoadResult();
    result.format = SpriteFormatS16;
    try {
        DecodeS16Frames(result, data, size, progress, budget);
    } catch (const std::bad_alloc&) {
        result = SpriteLoadResult();
        result.error = "There is not enough memory to read this file.";
    }
    if (!result.ok)
        result.frames.clear();
}

bool EncodeC16(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress)
{
    try {
        return EncodeC16Frames(frames, is555, bytes, error, progress);
    } catch (const std::bad_alloc&) {
        error = "There is not enough memory to save this file.";
        return false;
    }
}

bool SpriteDocument::EncodeS16(int is555, std::vector<uint8_t>& bytes, wxString& error,
                               const ProgressCallback& progress) const
{
    try {
        return EncodeS16Frames(frames, is555, bytes, error, progress);
    } catch (const std::bad_alloc&) {
        error = "There is not enough memory to save this file.";
        return false;
    }
}
