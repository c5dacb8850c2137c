/*
 * Encodes frames to and decodes lines from the C16 layout, where a row is a series of 16-bit tags:
 * bit 0 says whether pixel values follow, the other 15 bits give the run length, and a zero tag
 * ends the line. The encoder sets the header table's space aside first, codes the rows behind it
 * and fills in each line's file offset as it becomes known. The decoder finds each line through
 * those offsets, and needs the table to lie inside the buffer and the image to start out
 * transparent.
 */
#include "document/c16_format.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "document/byte_buffer.h"
#include "document/file_messages.h"
#include "document/pixel16.h"

namespace c16 {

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
    // Loads 16 values at a time and only where all lie below limit, so nothing past the row is
    // read.
    while (x + 16 <= limit) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        // The mask has two bits per value: a first hit at value 3 sets bits 6 and 7, and 6 / 2 =
        // 3.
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

size_t LineStart(const uint8_t* data, const sprite16::FrameEntry& entry, unsigned y)
{
    return y == 0 ? entry.offset : sprite16::LoadU32(data + entry.lineTable + 4 * size_t(y - 1));
}

}  // namespace

unsigned FirstLineOutsideFile(const uint8_t* data, size_t size, const sprite16::FrameEntry& entry)
{
    for (unsigned y = 0; y < entry.height; ++y) {
        const size_t start = LineStart(data, entry, y);
        if (start >= size || size - start < 2)
            return y;
    }
    return entry.height;
}

bool DecodeLines(const uint8_t* data, size_t size, const sprite16::FrameEntry& entry, int is555, wxImage& image,
                 unsigned& badLine)
{
    const size_t width = entry.width;
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (unsigned y = 0; y < entry.height; ++y) {
        size_t pos = LineStart(data, entry, y);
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
            const uint16_t tag = sprite16::LoadU16(data + pos);
            pos += 2;
            // The rest of the row stays as the cleared image left it.
            if (tag == 0)
                break;
            // Tag 7 is 3 pixels with values, tag 6 is 3 transparent ones.
            const size_t n = tag >> 1;
            if (tag & 1) {
                // A run past the row's end is cut; its surplus values need no skipping, since the
                // next line starts from its own offset.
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

void AppendRowRuns(const uint16_t* row, size_t width, std::vector<uint8_t>& out)
{
    // Worst case is one tag per pixel plus the pixel itself.
    const size_t need = out.size() + 4 * width + 2;
    // Doubling spares a copy of the whole output for every row. The 2 extra bytes in need cover
    // the end tag the caller adds.
    if (out.capacity() < need)
        out.reserve(std::max(need, 2 * out.capacity()));
    size_t x = 0;
    while (x < width) {
        const bool opaque = row[x] != 0;
        const size_t limit = std::min(width, x + kMaxRun);
        // An opaque run ends at the next zero and a transparent one at the next non-zero value; at
        // 32767 the run splits and the next tag carries on.
        const size_t end = FindRunEnd(row, x + 1, limit, opaque);
        const size_t n = end - x;
        if (opaque) {
            PushU16(out, uint16_t(n << 1 | 1));
            // Copied as they lie in memory: AVX2 implies a little-endian x86, which is the file's
            // order.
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
    // The row 0, 0, 7, 9, 0 becomes the 16-bit values 4, 5, 7, 9, 2.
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

}  // namespace c16

namespace {

bool EncodeFrames(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
                  const ProgressCallback& progress)
{
    if (!sprite16::CheckFramesForWriting(frames, "C16", kC16TooManyFrames, error))
        return false;
    const size_t count = frames.size();
    // Every height is known, so the header table's size is too, and each
    // frame can be coded straight after it.
    uint64_t headerSize = 6;
    // The 6 bytes are flags and count. A frame takes 8 for its entry and 4 for each line after the
    // first: height 3 gives 16 = 4 * (3 + 1).
    for (const wxImage& frame : frames)
        headerSize += 4 * (uint64_t(frame.GetHeight()) + 1);
    if (headerSize > sprite16::kMaxOffset) {
        error = FramesTooLargeForOffsets("C16");
        return false;
    }

    std::vector<uint8_t> out;
    out.reserve(size_t(headerSize) + count * 64);
    AppendU32(out, is555 ? sprite16::kFlagC16 : sprite16::kFlagC16 | sprite16::kFlag565);
    AppendU16(out, uint16_t(count));
    out.resize(size_t(headerSize));
    size_t entry = 6;
    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Compressing frames")) {
            error = kCancelled;
            return false;
        }
        const wxImage& frame = frames[i];
        const size_t width = size_t(frame.GetWidth());
        const size_t height = size_t(frame.GetHeight());
        const std::vector<uint16_t> values = PackPixels16(frame, is555);
        for (size_t y = 0; y < height; ++y) {
            // Tested before the cast to 32 bits, as each line's offset must fit.
            if (out.size() > sprite16::kMaxOffset) {
                error = FramesTooLargeForOffsets("C16");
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
            c16::AppendRowRuns(values.data() + y * width, width, out);
            AppendU16(out, 0);
        }
        // Closes the frame, after the end tag of its last line.
        AppendU16(out, 0);
    }
    // The caller's bytes are replaced only when every frame was coded.
    bytes = std::move(out);
    return true;
}

}  // namespace

bool EncodeC16(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress)
{
    return sprite16::EncodeSayingNoMemory(EncodeFrames, frames, is555, bytes, error, progress);
}
