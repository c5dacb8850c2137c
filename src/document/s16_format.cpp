/*
 * Packs frames into an S16 byte buffer and turns one raw 16-bit frame back into a wxImage. Reading
 * takes two calls in order: FramePixelsInFile has to accept an entry before DecodeFrame, which
 * does no bounds check of its own. Writing totals the sizes first, then lays down the header and
 * frame table, then the pixels.
 */
#include "document/s16_format.h"

#include <cstdlib>
#include <cstring>

#include "document/byte_buffer.h"
#include "document/file_messages.h"
#include "document/pixel16.h"

namespace s16 {

bool FramePixelsInFile(size_t size, const sprite16::FrameEntry& entry)
{
    const size_t pixels = size_t(entry.width) * entry.height;
    // The offset is compared first so the subtraction can't wrap. With size 100 and offset 90, 10
    // bytes hold 5 pixels: a 5x1 frame fits, a 3x2 one doesn't.
    return entry.offset <= size && (size - entry.offset) / 2 >= pixels;
}

wxImage DecodeFrame(const uint8_t* data, const sprite16::FrameEntry& entry, int is555)
{
    // Every pixel is about to be written: no clearing passes.
    const int width = entry.width, height = entry.height;
    // Keeps the RGB byte count within a signed 32-bit int; 30000x30000 would need 2.7 billion
    // bytes.
    if (int64_t(width) * height * 3 >= (int64_t(1) << 31))
        return wxImage();
    wxImage image;
    if (!image.Create(width, height, false))
        return wxImage();
    // wxImage releases its alpha with free(), so it has to come from malloc.
    auto* alpha = static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(height)));
    if (!alpha)
        return wxImage();
    image.SetAlpha(alpha, false);  // the image owns it from here
    UnpackPixels16(data + entry.offset, size_t(width) * size_t(height), is555, image.GetData(), image.GetAlpha());
    return image;
}

}  // namespace s16

namespace {

bool EncodeFrames(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
                  const ProgressCallback& progress)
{
    if (!sprite16::CheckFramesForWriting(frames, "S16", kS16TooManyFrames, error))
        return false;
    const size_t count = frames.size();
    uint64_t total = 6 + 8 * uint64_t(count);
    for (const wxImage& frame : frames) {
        // Here total is the offset where this frame would start, so only starts are limited; the
        // last frame may end beyond kMaxOffset.
        if (total > sprite16::kMaxOffset) {
            error = FramesTooLargeForOffsets("S16");
            return false;
        }
        total += 2 * uint64_t(frame.GetWidth()) * uint64_t(frame.GetHeight());
    }

    std::vector<uint8_t> out;
    out.reserve(size_t(total));
    AppendU32(out, is555 ? 0 : sprite16::kFlag565);
    AppendU16(out, uint16_t(count));
    for (const wxImage& frame : frames) {
        // Placeholder, overwritten once the frame's pixels are about to be appended.
        AppendU32(out, 0);
        AppendU16(out, uint16_t(frame.GetWidth()));
        AppendU16(out, uint16_t(frame.GetHeight()));
    }
    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Encoding frames")) {
            error = kCancelled;
            return false;
        }
        const uint32_t offset = uint32_t(out.size());
        // Table entry i begins at 6 + 8 * i, so frame 2's offset goes to byte 22.
        std::memcpy(out.data() + 6 + 8 * i, &offset, 4);
        const std::vector<uint16_t> values = PackPixels16(frames[i], is555);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(values.data());
        out.insert(out.end(), raw, raw + 2 * values.size());
    }
    // Assigned only on success: a cancelled or refused encode leaves the caller's bytes as they
    // were.
    bytes = std::move(out);
    return true;
}

}  // namespace

bool EncodeS16(const std::vector<wxImage>& frames, int is555, std::vector<uint8_t>& bytes, wxString& error,
               const ProgressCallback& progress)
{
    return sprite16::EncodeSayingNoMemory(EncodeFrames, frames, is555, bytes, error, progress);
}
