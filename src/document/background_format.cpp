/*
 * Converts between tiled BLK or BLK32 background files and a single image. Decoding reads a header
 * and a tile table, creates the whole image when tile 0's size is known, and writes each tile into
 * its grid cell. Encoding cuts the image into 128 x 128 tiles, pads the edge ones with
 * transparency, and fills in the table as the data grows. Both directions number tiles down each
 * column first, and both stop with an error text when a check fails or the progress callback
 * cancels.
 */
#include "document/background_format.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>

#include <wx/mstream.h>

#include "document/byte_buffer.h"
#include "document/file_messages.h"
#include "document/frame_allocation.h"
#include "document/image_claims.h"
#include "document/image_decoder_guards.h"
#include "document/pixel16.h"

namespace {

constexpr int kTileSize = 128;
constexpr size_t kTilePixels = size_t(kTileSize) * kTileSize;
constexpr uint32_t kFlagPngTiles = 4;
// Set for 5-6-5 pixels, clear for 5-5-5.
constexpr uint32_t kFlag565 = 1;
// Four bytes of flags, then tiles across, tiles down and tile count at two bytes each.
constexpr size_t kHeaderSize = 10;
constexpr size_t kTableEntrySize = 8;
// The tile count is a 16-bit field.
constexpr uint64_t kMaxTiles = 65535;
constexpr uint32_t kBlkOffsetBias = 4;

// wxImage refuses images whose RGB data would take 2^31 bytes or more.
bool ImageCanHold(uint64_t width, uint64_t height)
{
    // Capping both sides at INT_MAX first keeps the product under 3 * 2^62, so it can't wrap
    // around in 64 bits.
    return width >= 1 && height >= 1 && width <= INT_MAX && height <= INT_MAX &&
           width * height * 3 < (uint64_t(1) << 31);
}

// One table entry. The decoder uses offset only for PNG tiles; 16-bit tiles are read back to back.
// For PNG tiles width and height are only checked for zero, and the real size comes from the PNG.
struct TileEntry {
    uint32_t offset;
    uint16_t width;
    uint16_t height;
};

// The usual BLK: a full grid of tiles of one size, all their pixels present.
bool BlkIsUniform(const std::vector<TileEntry>& table, unsigned placed, unsigned widthTiles, unsigned heightTiles,
                  size_t pixelBytes)
{
    // With fewer tiles than grid cells some cells would never be written. The caller has refused
    // empty tables, so table[0] exists.
    if (uint64_t(placed) < uint64_t(widthTiles) * heightTiles || table[0].width == 0 || table[0].height == 0)
        return false;
    for (unsigned i = 1; i < placed; ++i)
        if (table[i].width != table[0].width || table[i].height != table[0].height)
            return false;
    return uint64_t(pixelBytes) >= uint64_t(placed) * table[0].width * table[0].height * 2;
}

// The background is written once from end to end, by 16-bit rows or PNG
// tiles; in huge pages that costs a fault per 2 MiB instead of one per
// 4 KiB. Only whole huge pages inside the buffer are advised, and a refusal
// changes nothing.
void PreferHugePages(void* data, size_t size)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    // The start is rounded up and the end down: 4 MiB of data at address 3 MiB gives 4 to 6 MiB,
    // one huge page. A small buffer can give end <= first and is left alone.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// Copies a decoded tile into the background at (left, top), clipped at the
// right and bottom edges. A tile without alpha is opaque.
void PlaceTile(wxImage& background, const wxImage& tile, int left, int top)
{
    const int bw = background.GetWidth(), bh = background.GetHeight();
    const int tw = tile.GetWidth(), th = tile.GetHeight();
    // left and top must lie inside the background, or the differences turn negative and the size_t
    // becomes huge. The decoder keeps to this because a placed tile's column and row are below the
    // grid's size. The background must also have an alpha channel.
    const size_t columns = size_t(std::min(tw, bw - left));
    const int rows = std::min(th, bh - top);
    unsigned char* dstRgb = background.GetData();
    unsigned char* dstAlpha = background.GetAlpha();
    const unsigned char* srcRgb = tile.GetData();
    const unsigned char* srcAlpha = tile.HasAlpha() ? tile.GetAlpha() : nullptr;
    for (int y = 0; y < rows; ++y) {
        const size_t dst = size_t(top + y) * size_t(bw) + size_t(left);
        const size_t src = size_t(y) * size_t(tw);
        std::memcpy(dstRgb + dst * 3, srcRgb + src * 3, columns * 3);
        if (srcAlpha)
            std::memcpy(dstAlpha + dst, srcAlpha + src, columns);
        else
            std::memset(dstAlpha + dst, 255, columns);
    }
}

// The frame's 128 x 128 block at (left, top) into tile, padding transparent.
void CutTile(const wxImage& frame, int left, int top, wxImage& tile)
{
    unsigned char* dstRgb = tile.GetData();
    unsigned char* dstAlpha = tile.GetAlpha();
    // The encoder reuses one tile for all blocks, so without clearing, an edge block would keep
    // pixels of the block before it.
    std::memset(dstRgb, 0, kTilePixels * 3);
    std::memset(dstAlpha, 0, kTilePixels);
    const int fw = frame.GetWidth();
    // In a frame 300 wide the block at left = 256 copies 44 columns, and the other 84 stay
    // transparent.
    const size_t columns = size_t(std::min(kTileSize, fw - left));
    const int rows = std::min(kTileSize, frame.GetHeight() - top);
    const unsigned char* srcRgb = frame.GetData();
    const unsigned char* srcAlpha = frame.HasAlpha() ? frame.GetAlpha() : nullptr;
    for (int y = 0; y < rows; ++y) {
        const size_t src = size_t(top + y) * size_t(fw) + size_t(left);
        const size_t dst = size_t(y) * kTileSize;
        std::memcpy(dstRgb + dst * 3, srcRgb + src * 3, columns * 3);
        if (srcAlpha)
            std::memcpy(dstAlpha + dst, srcAlpha + src, columns);
        else
            std::memset(dstAlpha + dst, 255, columns);
    }
}

}  // namespace

void DecodeBackground(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                      DecodeBudget& budget)
{
    // Starts from an empty result; ok is set only by the last step, after every placed tile has
    // been written.
    result = SpriteLoadResult();
    if (size < kHeaderSize) {
        result.error = kBlkHeaderTooSmall;
        return;
    }
    ByteReader reader(data, size);
    const uint32_t flags = reader.ReadU32();
    const unsigned widthTiles = reader.ReadU16();
    const unsigned heightTiles = reader.ReadU16();
    const unsigned count = reader.ReadU16();
    if (widthTiles == 0 || heightTiles == 0 || count == 0) {
        result.error = kBlkNoTiles;
        return;
    }
    const bool pngTiles = (flags & kFlagPngTiles) != 0;
    result.format = pngTiles ? SpriteFormatBlk32 : SpriteFormatBlk;
    result.is555 = (flags & kFlag565) ? 0 : 1;

    std::vector<TileEntry> table(count);
    for (TileEntry& entry : table) {
        entry.offset = reader.ReadU32();
        entry.width = reader.ReadU16();
        entry.height = reader.ReadU16();
    }
    // One check covers the header and the whole table. Past it, the table is known to lie inside
    // the data.
    if (!reader.ok) {
        result.error = kBlkTileHeadersCut;
        return;
    }

    // Tiles past the grid would land wholly outside the image: never decoded.
    const unsigned placed = unsigned(std::min<uint64_t>(count, uint64_t(widthTiles) * heightTiles));
    wxImage background;
    int w0 = 0, h0 = 0;
    // The image is made once tile 0's size is known, after charging its whole
    // size, and every tile goes straight into it.
    auto createBackground = [&](int tileWidth, int tileHeight, bool fullyCovered) {
        // Tile 0 sets the grid step for all tiles. A later tile of another size still starts at a
        // multiple of w0 and h0: a smaller one leaves part of its cell transparent, a larger one
        // runs into the next cells or is clipped at the image's edge.
        w0 = tileWidth;
        h0 = tileHeight;
        const uint64_t width = uint64_t(widthTiles) * uint64_t(w0);
        const uint64_t height = uint64_t(heightTiles) * uint64_t(h0);
        if (!ImageCanHold(width, height) || !budget.Charge(width, height, decode_rate::kFrame)) {
            result.error = kBackgroundTooLargeToOpen;
            return false;
        }
        background = fullyCovered ? AllocateFrame(int(width), int(height), false)
                                  : MakeTransparentImage(int(width), int(height));
        if (!background.IsOk()) {
            result.error = kBackgroundTooLargeToOpen;
            return false;
        }
        PreferHugePages(background.GetData(), size_t(width * height * 3));
        PreferHugePages(background.GetAlpha(), size_t(width * height));
        return true;
    };

    // The first byte after the table. It can't exceed size here, so size - pixelPosition doesn't
    // wrap around.
    size_t pixelPosition = kHeaderSize + kTableEntrySize * count;
    // In the usual BLK every pixel gets written, so clearing the image first
    // would be wasted work.
    const bool fullyCovered = !pngTiles && BlkIsUniform(table, placed, widthTiles, heightTiles, size - pixelPosition);
    for (unsigned i = 0; i < placed; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Decoding tiles")) {
            result.error = kCancelled;
            return;
        }
        const TileEntry& entry = table[i];
        if (entry.width == 0 || entry.height == 0) {
            result.error = TileInvalidSize(i, int(entry.width), int(entry.height));
            return;
        }
        // Tiles run down the columns: with heightTiles = 4, tile 6 goes to column 1, row 2.
        const unsigned column = i / heightTiles, row = i % heightTiles;

        if (pngTiles) {
            const uint64_t start = entry.offset;
            // No length is stored, so a PNG ends where the next entry's data starts, or at the end
            // of the file. The test uses count and not placed, because a surplus entry past the
            // grid still marks the end of the last placed tile.
            const uint64_t end = i + 1 < count ? uint64_t(table[i + 1].offset) : uint64_t(size);
            if (start >= end || end > size) {
                result.error = TilePngByteRange(i);
                return;
            }
            const uint8_t* png = data + start;
            const size_t pngSize = size_t(end - start);
            // Each tile is charged as it is decoded, though freed once placed,
            // so a file can't have huge tiles decoded one after another.
            uint32_t declaredWidth = 0, declaredHeight = 0;
            // The size is taken from the PNG's own header, so the limits and the budget apply
            // before any pixels are decoded.
            if (!ReadPngSize(png, pngSize, declaredWidth, declaredHeight)) {
                result.error = TilePngUnreadable(i);
                return;
            }
            if (!ImageCanHold(declaredWidth, declaredHeight) ||
                !budget.Charge(declaredWidth, declaredHeight, decode_rate::kPng)) {
                result.error = TileTooLargeToOpen(i);
                return;
            }
            wxImage tile;
            wxMemoryInputStream stream(png, pngSize);
            if (!PngChunksAreWhole(ImageBytes{png, pngSize}) || !tile.LoadFile(stream, wxBITMAP_TYPE_PNG, -1) ||
                !tile.IsOk()) {
                result.error = TilePngUnreadable(i);
                return;
            }
            // This must come before PlaceTile, which needs the background and the grid step.
            if (i == 0 && !createBackground(tile.GetWidth(), tile.GetHeight(), false))
                return;
            PlaceTile(background, tile, int(uint64_t(w0) * column), int(uint64_t(h0) * row));
            continue;
        }

        const size_t tileWidth = entry.width, tileHeight = entry.height;
        const size_t tileBytes = tileWidth * tileHeight * 2;
        // Comparing what is left avoids a sum that could overflow.
        if (size - pixelPosition < tileBytes) {
            result.error = TilePixelsTruncated(i);
            return;
        }
        // The image is created only after tile 0's pixels are known to be present, so a file cut
        // short there costs no large allocation.
        if (i == 0 && !createBackground(entry.width, entry.height, fullyCovered))
            return;
        const int bw = background.GetWidth(), bh = background.GetHeight();
        const int left = int(uint64_t(w0) * column), top = int(uint64_t(h0) * row);
        // Only the copied part is clipped; source rows below still advance by the full tileWidth.
        const size_t columns = size_t(std::min<int64_t>(int64_t(tileWidth), bw - left));
        const size_t rows = size_t(std::min<int64_t>(int64_t(tileHeight), bh - top));
        unsigned char* rgb = background.GetData();
        unsigned char* alpha = background.GetAlpha();
        for (size_t y = 0; y < rows; ++y) {
            const size_t dst = (size_t(top) + y) * size_t(bw) + size_t(left);
            UnpackPixels16(data + pixelPosition + y * tileWidth * 2, columns, result.is555, rgb + dst * 3, alpha + dst);
        }
        // Moves past the whole tile even when part of it was clipped, since the next one starts
        // right behind it.
        pixelPosition += tileBytes;
    }

    AppendFrame(result.frames, background);
    result.ok = true;
}

// Writes one frame as BLK, or as BLK32 when blk32 is set. bytes is replaced only on success, but
// padded can already be true when a later step fails.
bool EncodeBackground(const std::vector<wxImage>& frames, bool blk32, int is555, bool& padded,
                      std::vector<uint8_t>& bytes, wxString& error, const ProgressCallback& progress)
{
    padded = false;
    if (frames.empty()) {
        error = kBackgroundNeedsFrame;
        return false;
    }
    if (frames.size() > 1) {
        error = kBackgroundOneFrame;
        return false;
    }
    const wxImage& frame = frames.front();
    if (!frame.IsOk() || frame.GetWidth() < 1 || frame.GetHeight() < 1) {
        error = kBackgroundEmpty;
        return false;
    }
    const int width = frame.GetWidth(), height = frame.GetHeight();
    // Rounds up: a width of 300 gives 427 / 128 = 3 tiles, and 256 gives 2.
    const uint64_t across = (uint64_t(width) + kTileSize - 1) / kTileSize;
    const uint64_t down = (uint64_t(height) + kTileSize - 1) / kTileSize;
    // Both factors are at least 1, so this limit also keeps across and down within their 16-bit
    // fields.
    if (across * down > kMaxTiles) {
        error = kBackgroundTooManyTiles;
        return false;
    }
    // The reader assembles the padded image; one it could never hold is
    // refused before anything is written.
    if (!ImageCanHold(across * kTileSize, down * kTileSize)) {
        error = kBackgroundTooLargePadded;
        return false;
    }
    padded = width % kTileSize != 0 || height % kTileSize != 0;

    const size_t count = size_t(across * down);
    wxImage tile = MakeTransparentImage(kTileSize, kTileSize);
    if (!tile.IsOk()) {
        error = kBackgroundNoMemoryForTiles;
        return false;
    }
    const int packLayout = is555 ? 1 : 0;

    std::vector<uint8_t> out;
    const size_t tableEnd = kHeaderSize + kTableEntrySize * count;
    // Exact for 16-bit tiles; for PNG tiles 1024 bytes each is only an estimate, and the vector
    // grows if needed.
    out.reserve(tableEnd + (blk32 ? count * 1024 : count * kTilePixels * 2));
    // BLK32 never gets the 5-6-5 flag, so decoding such a file reports is555 = 1 whatever was
    // passed here.
    AppendU32(out, blk32 ? kFlagPngTiles : (packLayout ? 0u : kFlag565));
    AppendU16(out, uint16_t(across));
    AppendU16(out, uint16_t(down));
    AppendU16(out, uint16_t(count));
    // The table's offsets are filled in as each tile's data is appended.
    for (size_t i = 0; i < count; ++i) {
        AppendU32(out, 0);
        AppendU16(out, kTileSize);
        AppendU16(out, kTileSize);
    }
    auto setOffset = [&out](size_t index, uint32_t offset) {
        // The address is worked out anew on each call, because appending tile data can move the
        // vector's memory. The offset is stored low byte first.
        uint8_t* p = out.data() + kHeaderSize + kTableEntrySize * index;
        p[0] = uint8_t(offset);
        p[1] = uint8_t(offset >> 8);
        p[2] = uint8_t(offset >> 16);
        p[3] = uint8_t(offset >> 24);
    };

    for (size_t i = 0; i < count; ++i) {
        if (!ReportProgress(progress, int(i), int(count), "Encoding tiles")) {
            error = kCancelled;
            return false;
        }
        // Same column-first order as in decoding: a 300 x 200 frame has down = 2, so tile 3 is cut
        // at left = 128, top = 128.
        const int left = int(i / down) * kTileSize, top = int(i % down) * kTileSize;
        CutTile(frame, left, top, tile);
        // Tested before the offset is narrowed to 32 bits. With a single tile the data starts at
        // 10 + 8 = 18, stored as 14 in BLK and 18 in BLK32.
        if (uint64_t(out.size()) > UINT32_MAX) {
            error = kBackgroundFileTooLarge;
            return false;
        }
        // The game's BLK readers seek to offset + 4, so BLK stores 4 less;
        // BLK32 is read only by us, with absolute offsets.
        setOffset(i, uint32_t(out.size()) - (blk32 ? 0 : kBlkOffsetBias));

        if (blk32) {
            wxMemoryOutputStream stream;
            if (!tile.SaveFile(stream, wxBITMAP_TYPE_PNG) || stream.GetLength() <= 0) {
                error = TileNotConvertedToPng(i);
                return false;
            }
            const size_t length = size_t(stream.GetLength());
            const size_t at = out.size();
            // Tiles must follow each other without gaps or trailing data, since the decoder takes
            // the next offset or the end of the file as this PNG's end.
            out.resize(at + length);
            stream.CopyTo(out.data() + at, length);
            continue;
        }

        const std::vector<uint16_t> values = PackPixels16(tile, packLayout);
        const size_t at = out.size();
        out.resize(at + values.size() * 2);
        uint8_t* p = out.data() + at;
        for (size_t k = 0; k < values.size(); ++k) {
            p[2 * k] = uint8_t(values[k]);
            p[2 * k + 1] = uint8_t(values[k] >> 8);
        }
    }
    // The test in the loop sees the size before each tile is added, so the last tile's data is
    // covered only here.
    if (uint64_t(out.size()) > UINT32_MAX) {
        error = kBackgroundFileTooLarge;
        return false;
    }
    bytes = std::move(out);
    return true;
}
