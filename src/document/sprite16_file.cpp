/*
 * Turns S16 and C16 bytes into frames, and gives the 16-bit writers their shared checks and
 * out-of-memory handling. Reading goes from DecodeS16, which resets the result and catches failed
 * allocations, to DecodeFrames, which reads the six-byte header and then makes three passes: the
 * frame table, the checks on it, and the pixels. That order must stay, since the pixel pass works
 * from entries the checks have accepted. Data flagged as S32 leaves for its own reader right after
 * the header.
 */
#include "document/sprite16_file.h"

#include <new>

#include "document/byte_buffer.h"
#include "document/c16_format.h"
#include "document/file_messages.h"
#include "document/frame_allocation.h"
#include "document/frame_budget.h"
#include "document/s16_format.h"
#include "document/s32_format.h"

namespace sprite16 {

uint32_t LoadU32(const uint8_t* p)
{
    // Lowest byte first. Each byte is widened before its shift, as a top byte of 0x80 or more
    // would otherwise be shifted into the sign bit of an int. The caller must make sure four bytes
    // are there.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t LoadU16(const uint8_t* p)
{
    // The bytes 0x34 0x12 give 0x1234.
    return uint16_t(p[0] | p[1] << 8);
}

bool EncodeSayingNoMemory(FramesEncoder encode, const std::vector<wxImage>& frames, int is555,
                          std::vector<uint8_t>& bytes, wxString& error, const ProgressCallback& progress)
{
    try {
        return encode(frames, is555, bytes, error, progress);
    } catch (const std::bad_alloc&) {
        // Only the message is set here; bytes stays as the writer left it, so it is meaningful
        // only after a true return.
        error = kSaveNoMemory;
        return false;
    }
}

bool CheckFramesForWriting(const std::vector<wxImage>& frames, const char* formatName, const char* tooMany,
                           wxString& error)
{
    if (frames.empty()) {
        error = kNoFramesToSave;
        return false;
    }
    if (frames.size() > kMaxFrames) {
        error = tooMany;
        return false;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const wxImage& frame = frames[i];
        if (!frame.IsOk() || frame.GetWidth() < 1 || frame.GetHeight() < 1) {
            error = FrameHasNoImage(i);
            return false;
        }
        // 65535 is the largest size a u16 field holds; 65536 would be stored as 0.
        if (frame.GetWidth() > 65535 || frame.GetHeight() > 65535) {
            error = FrameTooLargeToSave(i, frame.GetWidth(), frame.GetHeight(), formatName);
            return false;
        }
    }
    return true;
}

}  // namespace sprite16

namespace {

using sprite16::FrameEntry;

// The frame table from offset 6; false when it runs past the end.
bool ReadFrameTable(const uint8_t* data, size_t size, bool coded, std::vector<FrameEntry>& table)
{
    ByteReader reader(data, size);
    // The table follows four bytes of flags and two of frame count.
    reader.position = 6;
    for (FrameEntry& entry : table) {
        entry.offset = reader.ReadU32();
        entry.width = reader.ReadU16();
        entry.height = reader.ReadU16();
        // A height of 5 is followed by 4 offsets, 16 bytes. Heights 0 and 1 have none, and testing
        // for them keeps height - 1 from going negative and turning into a huge size_t. Their
        // lineTable stays 0.
        if (coded && entry.height > 1) {
            // Skipped here, read from the file when the frame is decoded.
            const size_t lineBytes = 4 * size_t(entry.height - 1);
            // Compares with what is left instead of adding to position, so the sum can't wrap.
            if (reader.size - reader.position < lineBytes) {
                reader.ok = false;
                reader.position = reader.size;
            } else {
                entry.lineTable = reader.position;
                reader.position += lineBytes;
            }
        }
    }
    return reader.ok;
}

// Everything the table tells before a pixel is decoded: sizes, whether the
// data could be there, and the memory all frames take together, so a few
// bytes can't ask for gigabytes and no frame is made for a file that is
// refused anyway. Charges the budget for every frame.
bool CheckFramesBeforeDecoding(const uint8_t* data, size_t size, bool coded, const std::vector<FrameEntry>& table,
                               DecodeBudget& budget, wxString& error)
{
    // Taken before the first charge, so every frame's call gets the same starting point, whatever
    // the frames before it have used.
    const uint64_t usedBefore = budget.Used();
    for (unsigned i = 0; i < table.size(); ++i) {
        const FrameEntry& entry = table[i];
        if (entry.width == 0 || entry.height == 0) {
            error = FrameInvalidSize(i, int(entry.width), int(entry.height));
            return false;
        }
        if (coded) {
            // A result equal to the height means every line passed; anything lower is the number
            // of the first bad line.
            const unsigned line = c16::FirstLineOutsideFile(data, size, entry);
            if (line < entry.height) {
                error = FrameLineMalformed(i, line);
                return false;
            }
        } else if (!s16::FramePixelsInFile(size, entry)) {
            error = FramePixelsPastEnd(i);
            return false;
        }
        // Sums the need of the whole table, not just of frame i. It is handed over as a callable,
        // so the sum is made only if it is called.
        const auto addAll = [&table](DecodeNeed& need) {
            for (const FrameEntry& e : table)
                need.Add(e.width, e.height, decode_rate::kFrame);
        };
        if (!ChargeLoadFrame(budget, usedBefore, i, entry.width, entry.height, decode_rate::kFrame, addAll, error))
            return false;
    }
    return true;
}

void DecodeFrames(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                  DecodeBudget& budget)
{
    // Guards the two loads below, which read bytes 0 to 5 without checks of their own.
    if (size < 6) {
        result.error = kSpriteHeaderTooSmall;
        return;
    }
    const uint32_t flags = sprite16::LoadU32(data);
    const unsigned count = sprite16::LoadU16(data + 4);
    // Tested first, so this flag wins over the other two whatever they say.
    if (flags & sprite16::kFlagS32) {
        DecodeS32(result, data, size, progress, budget);
        return;
    }
    // is555 is the reverse of the file's 565 flag: flags 3 mean C16 with is555 0, flags 2 mean C16
    // with is555 1.
    const int is555 = (flags & sprite16::kFlag565) ? 0 : 1;
    const bool coded = (flags & sprite16::kFlagC16) != 0;
    result.is555 = is555;
    result.format = coded ? SpriteFormatC16 : SpriteFormatS16;
    // A file without frames loads successfully as an empty list, with format and is555 already
    // set.
    if (count == 0) {
        result.ok = true;
        return;
    }

    std::vector<FrameEntry> table(count);
    if (!ReadFrameTable(data, size, coded, table)) {
        result.error = kFrameHeadersCut;
        return;
    }
    if (!CheckFramesBeforeDecoding(data, size, coded, table, budget, result.error))
        return;

    result.frames.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // Asked before each frame, so i counts the finished ones. A cancel ends the load as an
        // error with its own message.
        if (!ReportProgress(progress, int(i), int(count), "Decoding frames")) {
            result.error = kCancelled;
            return;
        }
        const FrameEntry& entry = table[i];
        wxImage image;
        if (coded) {
            // Coded lines may leave pixels out, so those frames start transparent.
            image = MakeTransparentImage(entry.width, entry.height);
            unsigned badLine = 0;
            // An image that could not be made skips the decoding and is reported by the check
            // after this branch, not as a malformed line.
            if (image.IsOk() && !c16::DecodeLines(data, size, entry, is555, image, badLine)) {
                result.error = FrameLineMalformed(i, badLine);
                return;
            }
        } else {
            // Gets no file size, so it depends on FramePixelsInFile having accepted this entry
            // earlier.
            image = s16::DecodeFrame(data, entry, is555);
        }
        if (!image.IsOk()) {
            result.error = FrameTooLargeToLoad(i, entry.width, entry.height);
            return;
        }
        AppendFrame(result.frames, image);
    }
    result.ok = true;
}

}  // namespace

void DecodeS16(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
               DecodeBudget& budget)
{
    result = SpriteLoadResult();
    result.format = SpriteFormatS16;
    try {
        DecodeFrames(result, data, size, progress, budget);
    } catch (const std::bad_alloc&) {
        // Starting afresh also drops the frames decoded before memory ran out.
        result = SpriteLoadResult();
        result.error = kReadNoMemory;
    }
    // Covers a cancel or a bad line midway, when earlier frames are already in the list.
    if (!result.ok)
        result.frames.clear();
}
