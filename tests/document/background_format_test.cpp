/*
 * Checks how a single picture is cut into a grid of tiles and stored as a BLK file (16-bit pixels)
 * or a BLK32 file (one PNG a tile), and how such files are read back. Writer tests encode a
 * generated frame and inspect the raw bytes; reader tests mostly assemble a header, a tile table
 * and tile data by hand, so that one field at a time can be wrong. Both sides share one layout: a
 * 10-byte header, 8 bytes of table for each tile, then the data, with tiles numbered down the
 * columns. The later tests fix how many bytes the reader takes from its DecodeBudget and when it
 * refuses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <wx/mstream.h>

#include "document/background_format.h"
#include "document/byte_buffer.h"
#include "document/pixel16.h"
#include "document/sprite_loader.h"
#include "support/scratch_folder.h"
#include "support/test_images.h"

// Readable failure messages for wx strings.
[[maybe_unused]] static void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

namespace {

// Reads four bytes, lowest first. Each byte is widened to uint32_t before the shift, since a
// promoted int would not hold a high byte shifted by 24. There is no range check, so callers
// assert the size first.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The 16-bit counterpart of U32At, with the same need for at + 1 to be inside the vector.
uint16_t U16At(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Every pixel different, with some transparent ones, so a tile put in the
// wrong place or a pixel shifted shows.
wxImage PatternFrame(int width, int height, bool withAlpha = true)
{
    // Without InitAlpha the image has no alpha plane at all, which is a separate case for the
    // BLK32 writer from a plane that is fully opaque.
    wxImage image(width, height);
    if (withAlpha)
        image.InitAlpha();
    // The seed depends on the size alone, so two calls with the same arguments give the same
    // picture and a failure can be repeated.
    std::mt19937 random(uint32_t(width * 7919 + height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red and green hold the position modulo 256. In a 300-pixel-wide frame x = 0 and x =
            // 256 share a red value, and the random blue helps to tell them apart.
            image.SetRGB(x, y, uint8_t(x), uint8_t(y), uint8_t(random()));
            // About one pixel in five becomes fully transparent. This takes a second random number
            // per pixel, so the blue values differ between the variants with and without alpha.
            if (withAlpha)
                image.SetAlpha(x, y, random() % 5 == 0 ? 0 : 255);
        }
    return image;
}

// Encodes one frame and returns the file bytes. A failed encode is recorded but doesn't stop the
// test, which is why callers assert the size before they index into the result.
std::vector<uint8_t> Encode(const wxImage& frame, bool blk32, int is555, bool* padded = nullptr)
{
    std::vector<uint8_t> bytes;
    wxString error;
    bool wasPadded = false;
    EXPECT_TRUE(EncodeBackground({frame}, blk32, is555, wasPadded, bytes, error, {})) << error;
    if (padded)
        *padded = wasPadded;
    return bytes;
}

// The budget is a by-value parameter, so what the decoder spends is not seen by the caller. Tests
// that check Remaining() call DecodeBackground themselves.
SpriteLoadResult Decode(const std::vector<uint8_t>& bytes, DecodeBudget budget = DecodeBudget())
{
    SpriteLoadResult result;
    DecodeBackground(result, bytes.data(), bytes.size(), {}, budget);
    return result;
}

// The 10 bytes in front of the tile table. The count is passed separately from across and down
// because the reader must cope with files where it is not their product.
std::vector<uint8_t> Header(uint32_t flags, uint16_t across, uint16_t down, uint16_t count)
{
    std::vector<uint8_t> b;
    AppendU32(b, flags);
    AppendU16(b, across);
    AppendU16(b, down);
    AppendU16(b, count);
    return b;
}

// One 8-byte table entry: offset at +0, width at +4, height at +6. Nothing ties these values to
// the data that follows, so tests can make them disagree.
void AppendEntry(std::vector<uint8_t>& b, uint32_t offset, uint16_t width, uint16_t height)
{
    AppendU32(b, offset);
    AppendU16(b, width);
    AppendU16(b, height);
}

// BLK32 file with the given tiles, offsets laid out as the writer does.
std::vector<uint8_t> Blk32Of(uint16_t across, uint16_t down, const std::vector<wxImage>& tiles)
{
    // Flags 4 selects PNG tiles; the tests use 0 or 1 for raw 16-bit pixels.
    std::vector<uint8_t> b = Header(4, across, down, uint16_t(tiles.size()));
    std::vector<std::vector<uint8_t>> pngs;
    for (const wxImage& tile : tiles)
        pngs.push_back(Png(tile));
    // The data starts after the header and the whole table: with two tiles at 10 + 16 = 26. Each
    // further offset then grows by the length of the PNG before it.
    uint32_t offset = uint32_t(10 + 8 * tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        AppendEntry(b, offset, uint16_t(tiles[i].GetWidth()), uint16_t(tiles[i].GetHeight()));
        offset += uint32_t(pngs[i].size());
    }
    for (const auto& png : pngs)
        b.insert(b.end(), png.begin(), png.end());
    return b;
}

// Compares all four channels without stopping, so one run shows the full colour found. The image
// must have an alpha plane, as GetAlpha reads from it.
void ExpectPixel(const wxImage& image, int x, int y, int r, int g, int b, int a)
{
    SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
    EXPECT_EQ(image.GetRed(x, y), r);
    EXPECT_EQ(image.GetGreen(x, y), g);
    EXPECT_EQ(image.GetBlue(x, y), b);
    EXPECT_EQ(image.GetAlpha(x, y), a);
}

}  // namespace

// 300 x 200 needs 3 columns and 2 rows of 128-pixel tiles, so the stored picture is 384 x 256 and
// the frame is padded on the right and at the bottom.
TEST(BackgroundWriter, ThreeHundredByTwoHundredFrameAsBlk)
{
    const wxImage frame = PatternFrame(300, 200);
    bool padded = false;
    const std::vector<uint8_t> bytes = Encode(frame, false, 0, &padded);
    EXPECT_TRUE(padded);
    // Six table entries take 48 bytes and each tile 128 * 128 * 2 = 32768. This must be an ASSERT,
    // because the reads below rely on the size.
    ASSERT_EQ(bytes.size(), size_t(10 + 48 + 6 * 32768));
    EXPECT_EQ(U32At(bytes, 0), 1u);
    EXPECT_EQ(U16At(bytes, 4), 3);
    EXPECT_EQ(U16At(bytes, 6), 2);
    EXPECT_EQ(U16At(bytes, 8), 6);
    // The game reads a tile at its offset + 4: the data sits right after the
    // 58-byte header and table, the first offset reads 54.
    for (size_t i = 0; i < 6; ++i) {
        // Entry i starts at 10 + 8 * i. For tile 2 the stored value is 54 + 65536 = 65590, while
        // its pixels begin at 65594.
        EXPECT_EQ(U32At(bytes, 10 + 8 * i), 54 + i * 32768) << i;
        EXPECT_EQ(U16At(bytes, 14 + 8 * i), 128) << i;
        EXPECT_EQ(U16At(bytes, 16 + 8 * i), 128) << i;
    }
    // Tiles run down the columns: tile 1 starts at (0, 128), tile 2 at (128, 0).
    const std::vector<uint16_t> packed = PackPixels16(frame, 0);
    // Finds a pixel from the known layout and not from the offsets in the table: pixels are stored
    // row by row within a tile, two bytes each, and tiles follow one another without gaps.
    auto tilePixel = [&](size_t tile, int x, int y) { return U16At(bytes, 58 + tile * 32768 + size_t(y * 128 + x) * 2); };
    auto framePixel = [&](int x, int y) { return packed[size_t(y) * 300 + size_t(x)]; };
    // Tile 1 begins at frame row 128, so just 72 of its rows hold picture. The steps of 7 and 5
    // sample the area instead of reading every pixel.
    for (int y = 0; y < 72; y += 7)
        for (int x = 0; x < 128; x += 5) {
            EXPECT_EQ(tilePixel(1, x, y), framePixel(x, 128 + y));
            EXPECT_EQ(tilePixel(2, x, y), framePixel(128 + x, y));
        }
    // Tile 5 covers (256, 128): 44 x 72 pixels of frame, the rest padding.
    EXPECT_EQ(tilePixel(5, 43, 71), framePixel(299, 199));
    // Column 44 of tile 5 would be frame column 300, the first one outside the picture; row 72
    // would be frame row 200. Padding is stored as 0, the value the reader turns into
    // transparency.
    EXPECT_EQ(tilePixel(5, 44, 0), 0);
    EXPECT_EQ(tilePixel(5, 0, 72), 0);
    EXPECT_EQ(tilePixel(5, 127, 127), 0);
}

// PNG tiles vary in length, so their places can't be computed as for BLK. Here the stored offset
// is the true position in the file, without the 4 taken off.
TEST(BackgroundWriter, Blk32OffsetsAreWhereEachPngStarts)
{
    const std::vector<uint8_t> bytes = Encode(PatternFrame(300, 200), true, 0);
    ASSERT_GT(bytes.size(), 58u);
    EXPECT_EQ(U32At(bytes, 10), 58u);
    for (size_t i = 0; i < 6; ++i) {
        const uint32_t at = U32At(bytes, 10 + 8 * i);
        // Keeps the eight-byte signature comparison below inside the buffer, even if the table
        // holds a bad offset.
        ASSERT_LT(at + 8, bytes.size()) << i;
        EXPECT_EQ(std::memcmp(bytes.data() + at, "\x89PNG\r\n\x1a\n", 8), 0) << i;
    }
}

// Sizes on and just past a tile edge. 256 fills two columns exactly, while 257 needs a third and
// sets the padding flag; a single pixel still takes a whole tile.
TEST(BackgroundWriter, TileGridAndPaddingFlag)
{
    struct Case {
        int width, height;
        uint16_t across, down;
        bool padded;
    };
    const Case cases[] = {
        {256, 128, 2, 1, false}, {257, 128, 3, 1, true}, {128, 129, 1, 2, true},
        {1, 1, 1, 1, true},      {128, 128, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        for (bool blk32 : {false, true}) {
            bool padded = !c.padded;
            const std::vector<uint8_t> bytes = Encode(PatternFrame(c.width, c.height), blk32, 1, &padded);
            ASSERT_GE(bytes.size(), 10u);
            // Called with is555 = 1, so BLK writes flags 0. Bit 0 is set for RGB 565, as the 300 x
            // 200 test above shows with flags 1.
            EXPECT_EQ(U32At(bytes, 0), blk32 ? 4u : 0u);
            EXPECT_EQ(U16At(bytes, 4), c.across);
            EXPECT_EQ(U16At(bytes, 6), c.down);
            EXPECT_EQ(U16At(bytes, 8), c.across * c.down);
            EXPECT_EQ(padded, c.padded);
        }
    }
}

// Each refusal must give the same message in both layouts, and must leave the caller's output as
// it was.
TEST(BackgroundWriter, RefusesWhatItCannotWrite)
{
    struct Case {
        const char* name;
        std::vector<wxImage> frames;
        const char* message;
    };
    // The tile count is stored in 16 bits, hence the limit of 65535. The tall image has 8388736 /
    // 128 = 65537 rows of tiles in a single column.
    const Case cases[] = {
        {"no frame", {}, "Add a frame before saving a background."},
        {"two frames",
         {PatternFrame(4, 4), PatternFrame(4, 4)},
         "BLK and BLK32 backgrounds require exactly one frame. Keep only the frame you want to save as the "
         "background."},
        {"unusable frame", {wxImage()}, "The background image is empty."},
        {"65537 tiles", {wxImage(1, 8388736)}, "The background is too large: it needs more than 65535 tiles."},
        // 50000 tiles are allowed by the table, but padded to 128 x 6400000 the
        // image could never be read back.
        {"padded past an image",
         {wxImage(1, 50000 * 128)},
         "The background is too large: padded to whole tiles it is more than an image can hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool blk32 : {false, true}) {
            // A marker byte in the output: it must still be there afterwards, which shows that a
            // refused encode neither clears nor appends to the vector.
            std::vector<uint8_t> bytes = {7};
            wxString error;
            bool padded = false;
            EXPECT_FALSE(EncodeBackground(c.frames, blk32, 0, padded, bytes, error, {}));
            EXPECT_EQ(error, c.message);
            EXPECT_EQ(bytes, std::vector<uint8_t>{7});
        }
    }
}

// 300 x 130 also makes 3 x 2 tiles. Cancelling has to work the same way for raw pixels and for PNG
// tiles, with no partial file handed back.
TEST(BackgroundWriter, CancelStopsBothLayouts)
{
    const std::vector<wxImage> frames = {PatternFrame(300, 130)};
    for (bool blk32 : {false, true}) {
        int calls = 0;
        auto progress = [&](int value, int total, const wxString& message) {
            // calls still holds the number of earlier calls here, so the reported value must go 0,
            // 1, 2 without skipping or repeating a tile.
            EXPECT_EQ(value, calls);
            EXPECT_EQ(total, 6);
            EXPECT_EQ(message, "Encoding tiles");
            // Answers true twice and false on the third call. The count of 3 checked below proves
            // that the writer doesn't ask again after a false.
            return ++calls < 3;
        };
        std::vector<uint8_t> bytes;
        wxString error;
        bool padded = false;
        EXPECT_FALSE(EncodeBackground(frames, blk32, 0, padded, bytes, error, progress));
        EXPECT_EQ(error, "Cancelled.");
        EXPECT_EQ(calls, 3);
        EXPECT_TRUE(bytes.empty());
    }
}

// Sixteen bits can't hold the original colours, so the result is compared with the frame after the
// same packing and unpacking, not with the frame itself.
TEST(BackgroundRoundTrip, BlkInBothLayoutsKeepsSixteenBitColours)
{
    const wxImage frame = PatternFrame(300, 200);
    for (int is555 : {0, 1}) {
        SCOPED_TRACE(is555 ? "RGB 555" : "RGB 565");
        const SpriteLoadResult result = Decode(Encode(frame, false, is555));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.format, SpriteFormatBlk);
        EXPECT_EQ(result.is555, is555);
        ASSERT_EQ(result.frames.size(), 1u);
        const wxImage& image = result.frames[0];
        // The file holds nothing but the tile grid, so the original 300 x 200 can't be restored:
        // the picture comes back with its padding.
        ASSERT_EQ(image.GetWidth(), 384);
        ASSERT_EQ(image.GetHeight(), 256);
        const std::vector<uint16_t> packed = PackPixels16(frame, is555);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 384; ++x) {
                // Outside the frame the expected value is 0, the same as for a transparent pixel,
                // so one test covers both cases.
                const uint16_t v = (x < 300 && y < 200) ? packed[size_t(y) * 300 + size_t(x)] : 0;
                if (v == 0) {
                    // ASSERT stops at the first wrong pixel; with 384 * 256 = 98304 pixels, EXPECT
                    // could bury the useful message. The colour under a transparent pixel is not
                    // compared.
                    ASSERT_EQ(image.GetAlpha(x, y), 0) << x << "," << y;
                    continue;
                }
                const Rgb8 c = UnpackPixel16(v, is555);
                ASSERT_EQ(image.GetAlpha(x, y), 255) << x << "," << y;
                ASSERT_EQ(image.GetRed(x, y), c.r) << x << "," << y;
                ASSERT_EQ(image.GetGreen(x, y), c.g) << x << "," << y;
                ASSERT_EQ(image.GetBlue(x, y), c.b) << x << "," << y;
            }
    }
}

// PNG tiles lose nothing, so the pixels are compared directly with the frame, including the
// colours hidden under transparent ones. 200 x 130 needs 2 x 2 tiles and comes back as 256 x 256.
TEST(BackgroundRoundTrip, Blk32KeepsEveryPixelAndPadsTransparent)
{
    for (bool withAlpha : {true, false}) {
        const wxImage frame = PatternFrame(200, 130, withAlpha);
        bool padded = false;
        const SpriteLoadResult result = Decode(Encode(frame, true, 1, &padded));
        EXPECT_TRUE(padded);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.format, SpriteFormatBlk32);
        EXPECT_EQ(result.is555, 1);  // flags 4: bit 0 clear
        ASSERT_EQ(result.frames.size(), 1u);
        const wxImage& image = result.frames[0];
        ASSERT_EQ(image.GetWidth(), 256);
        ASSERT_EQ(image.GetHeight(), 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                if (x >= 200 || y >= 130) {
                    ASSERT_EQ(image.GetAlpha(x, y), 0) << x << "," << y;
                    continue;
                }
                // A frame without an alpha plane must not be asked for one; it is expected to come
                // back opaque, with transparency in the padding alone.
                const int alpha = withAlpha ? frame.GetAlpha(x, y) : 255;
                ASSERT_EQ(image.GetAlpha(x, y), alpha) << x << "," << y;
                ASSERT_EQ(image.GetRed(x, y), frame.GetRed(x, y)) << x << "," << y;
                ASSERT_EQ(image.GetGreen(x, y), frame.GetGreen(x, y)) << x << "," << y;
                ASSERT_EQ(image.GetBlue(x, y), frame.GetBlue(x, y)) << x << "," << y;
            }
    }
}

// Every case breaks one thing and leaves the rest usable as far as possible, so the exact message
// shows which check caught it and which tile it names.
TEST(BackgroundReader, RejectsDamagedFiles)
{
    // Promises two entries, so the table should end at 10 + 16 = 26, but the second entry stops
    // after its offset and the file is 22 bytes long.
    std::vector<uint8_t> shortTable = Header(1, 1, 1, 2);
    AppendEntry(shortTable, 26, 2, 2);
    AppendU32(shortTable, 0);

    std::vector<uint8_t> zeroWidthTile = Header(1, 2, 1, 2);
    AppendEntry(zeroWidthTile, 26, 2, 2);
    AppendEntry(zeroWidthTile, 34, 0, 7);
    // Eight bytes for tile 0 and 64 to spare, so the zero width has to be the reason for the
    // refusal and not a lack of pixel data.
    zeroWidthTile.resize(zeroWidthTile.size() + 8 + 64, 0x55);

    std::vector<uint8_t> truncatedPixels = Header(1, 2, 1, 2);
    AppendEntry(truncatedPixels, 0, 2, 2);
    AppendEntry(truncatedPixels, 0, 2, 2);
    // Both tiles need 2 * 2 * 2 = 8 bytes. Tile 0 gets all of its bytes and tile 1 gets seven, one
    // too few.
    truncatedPixels.resize(truncatedPixels.size() + 8 + 7, 0x55);

    const std::vector<uint8_t> tilePng = Png(PatternFrame(4, 4));
    // Writes one real PNG right after the table, then the given number of zero bytes as the data
    // of tile 1. The two offsets are free, since a PNG tile ends where the next one starts, or at
    // the end of the file for the last.
    auto blk32With = [&](uint32_t first, uint32_t second, size_t trailing) {
        std::vector<uint8_t> b = Header(4, 2, 1, 2);
        AppendEntry(b, first, 4, 4);
        AppendEntry(b, second, 4, 4);
        b.insert(b.end(), tilePng.begin(), tilePng.end());
        b.resize(b.size() + trailing, 0);
        return b;
    };
    const uint32_t pngStart = 26, pngEnd = uint32_t(26 + tilePng.size());
    std::vector<uint8_t> notPng = blk32With(pngStart, pngEnd, 16);
    notPng[pngEnd] = 'x';

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Ranges are checked from both sides. With 16 trailing bytes the file ends at pngEnd + 16, so
    // pngEnd + 17 is the smallest offset beyond it; with none, tile 1 starts exactly at the end
    // and is empty.
    const Case cases[] = {
        {"nine bytes", std::vector<uint8_t>(9, 0), "File is too small to contain a BLK header."},
        {"no tiles across", Header(1, 0, 2, 2), "BLK background has no tiles."},
        {"no tiles down", Header(1, 2, 0, 2), "BLK background has no tiles."},
        {"tile count 0", Header(1, 2, 2, 0), "BLK background has no tiles."},
        {"table cut short", shortTable, "The file ends before all background tile headers can be read."},
        {"tile of width 0", zeroWidthTile, "Tile 1 has invalid size 0x7."},
        {"pixels cut short", truncatedPixels, "Tile 1 pixel data is truncated."},
        {"range backwards", blk32With(pngEnd, pngStart, 16), "Background tile 0 has an invalid PNG byte range."},
        {"range empty", blk32With(pngStart, pngStart, 16), "Background tile 0 has an invalid PNG byte range."},
        {"end past the file", blk32With(pngStart, pngEnd + 17, 16), "Background tile 0 has an invalid PNG byte range."},
        {"last tile without bytes", blk32With(pngStart, pngEnd, 0), "Background tile 1 has an invalid PNG byte range."},
        {"not a PNG", notPng, "Could not read the PNG for background tile 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpriteLoadResult result = Decode(c.bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.message);
    }
}

TEST(BackgroundReader, BlkReadsPixelsAfterTheTableWhateverTheOffsets)
{
    // Two 2 x 1 tiles stacked in one column; offsets point at nonsense.
    std::vector<uint8_t> b = Header(1, 1, 2, 2);
    AppendEntry(b, 0, 2, 1);
    // An offset almost at the 32-bit limit: if the reader used it, it would point far past this
    // small file.
    AppendEntry(b, 0xFFFFFFF0, 2, 1);
    // Red, transparent, green and blue in RGB 565. The first two values belong to tile 0 and the
    // last two to tile 1, which lies below it.
    for (uint16_t v : {0xF800, 0x0000, 0x07E0, 0x001F})
        AppendU16(b, v);
    const SpriteLoadResult result = Decode(b);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.is555, 0);
    const wxImage& image = result.frames.at(0);
    ASSERT_EQ(image.GetSize(), wxSize(2, 2));
    ExpectPixel(image, 0, 0, 255, 0, 0, 255);
    ExpectPixel(image, 1, 0, 0, 0, 0, 0);
    ExpectPixel(image, 0, 1, 0, 255, 0, 255);
    ExpectPixel(image, 1, 1, 0, 0, 255, 255);
}

// Files saved before BLK offsets were stored as the game expects hold each
// tile's own position; they read exactly as the files written now.
TEST(BackgroundReader, BlkWithAbsoluteOffsetsStillOpens)
{
    const wxImage frame = PatternFrame(300, 200);
    const std::vector<uint8_t> current = Encode(frame, false, 0);
    std::vector<uint8_t> old = current;
    for (size_t i = 0; i < 6; ++i) {
        // Four more than what the writer stores for the same tile, so 58 instead of 54 for the
        // first. It is patched in lowest byte first, like the rest of the table.
        const uint32_t absolute = uint32_t(58 + i * 32768);
        for (int k = 0; k < 4; ++k)
            old[10 + 8 * i + size_t(k)] = uint8_t(absolute >> (8 * k));
    }
    // Guards the test itself: had the patch changed nothing, the comparison below would compare a
    // file with itself.
    ASSERT_NE(old, current);
    const SpriteLoadResult now = Decode(current), before = Decode(old);
    ASSERT_TRUE(before.ok) << before.error;
    ASSERT_TRUE(now.ok) << now.error;
    const wxImage &a = now.frames.at(0), &b = before.frames.at(0);
    ASSERT_EQ(a.GetSize(), b.GetSize());
    const size_t pixels = size_t(a.GetWidth()) * size_t(a.GetHeight());
    // wxImage keeps colour and alpha in separate planes of three bytes and one byte a pixel, so
    // two comparisons are needed. The sizes are asserted equal first, as one length serves both
    // images.
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), pixels * 3), 0);
    EXPECT_EQ(std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels), 0);
}

// The grid size decides which tiles are used, not the tile count. Surplus tiles may be unreadable
// without harm.
TEST(BackgroundReader, TilesFewerOrMoreThanTheGrid)
{
    const wxImage red = [] {
        wxImage i(2, 2);
        i.SetRGB(wxRect(0, 0, 2, 2), 255, 0, 0);
        return i;
    }();
    // Fewer: a 2 x 2 grid with 3 tiles leaves the bottom right transparent.
    {
        const SpriteLoadResult result = Decode(Blk32Of(2, 2, {red, red, red}));
        ASSERT_TRUE(result.ok) << result.error;
        const wxImage& image = result.frames.at(0);
        ASSERT_EQ(image.GetSize(), wxSize(4, 4));
        ExpectPixel(image, 1, 3, 255, 0, 0, 255);  // tile 1: column 0, row 1
        ExpectPixel(image, 3, 1, 255, 0, 0, 255);  // tile 2: column 1, row 0
        ExpectPixel(image, 3, 3, 0, 0, 0, 0);
    }
    // More: tiles past a 1 x 1 grid are ignored, even a broken one.
    {
        std::vector<uint8_t> b = Blk32Of(1, 1, {red, red});
        b.resize(b.size() - 10);  // tile 1's PNG is now cut short
        const SpriteLoadResult result = Decode(b);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.frames.at(0).GetSize(), wxSize(2, 2));
    }
    {
        // Flags 0 means RGB 555, where 0x7FFF is white. One pixel is all the data in the file; the
        // 500 x 500 entry has none, so the entries past the grid must not be measured against it.
        std::vector<uint8_t> b = Header(0, 1, 1, 3);
        AppendEntry(b, 0, 1, 1);
        AppendEntry(b, 0, 0, 0);  // an invalid tile past the grid
        AppendEntry(b, 0, 500, 500);
        AppendU16(b, 0x7FFF);
        const SpriteLoadResult result = Decode(b);
        ASSERT_TRUE(result.ok) << result.error;
        ExpectPixel(result.frames.at(0), 0, 0, 255, 255, 255, 255);
    }
}

TEST(BackgroundReader, BlkCellsNoTileCoversStayTransparent)
{
    // A 2 x 2 grid of 2 x 2 cells: tile 1 is only 1 x 1, tile 3 is missing.
    std::vector<uint8_t> b = Header(1, 2, 2, 3);
    // Tile 0 sets the cell size. Pixel data is packed by the real tile sizes, so the file holds 4
    // + 1 + 4 = 9 values and tile 2 starts right after the single pixel of tile 1.
    AppendEntry(b, 0, 2, 2);
    AppendEntry(b, 0, 1, 1);
    AppendEntry(b, 0, 2, 2);
    for (int i = 0; i < 9; ++i)
        AppendU16(b, 0xFFFF);
    const SpriteLoadResult result = Decode(b);
    ASSERT_TRUE(result.ok) << result.error;
    const wxImage& image = result.frames.at(0);
    ASSERT_EQ(image.GetSize(), wxSize(4, 4));
    // Indexed as [y][x]. The lone X in row 2 is tile 1, and the rest of its cell has to stay
    // clear.
    const char* expected[4] = {"XXXX", "XXXX", "X...", "...."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            if (expected[y][x] == 'X')
                ExpectPixel(image, x, y, 255, 255, 255, 255);
            else
                ExpectPixel(image, x, y, 0, 0, 0, 0);
        }
}

// The cell size comes from the file: 64 here, although the writer always makes tiles of 128. The
// opaque tiles have no alpha plane and must not become transparent when placed.
TEST(BackgroundReader, PngTilesSetTheGridSizeAndMayLackAlpha)
{
    wxImage opaque(64, 64);
    opaque.SetRGB(wxRect(0, 0, 64, 64), 10, 20, 30);
    wxImage clear = PatternFrame(64, 64);
    const SpriteLoadResult result = Decode(Blk32Of(3, 2, {opaque, clear, opaque, clear, opaque, clear}));
    ASSERT_TRUE(result.ok) << result.error;
    const wxImage& image = result.frames.at(0);
    ASSERT_EQ(image.GetSize(), wxSize(3 * 64, 2 * 64));
    // Counting down the columns, (130, 10) lies in tile 4, an opaque one, and the area from (64,
    // 64) is tile 3, which has its own alpha.
    ExpectPixel(image, 130, 10, 10, 20, 30, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.GetAlpha(64 + x, 64 + y), clear.GetAlpha(x, y));
}

TEST(BackgroundReader, LargerTilesAreClippedAtTheEdges)
{
    // Tile 0 sets a 2 x 2 cell; tile 1 is 3 x 3 and hangs past the bottom.
    std::vector<uint8_t> b = Header(1, 1, 2, 2);
    AppendEntry(b, 0, 2, 2);
    AppendEntry(b, 0, 3, 3);
    for (int i = 0; i < 4; ++i)
        AppendU16(b, 0xF800);
    // The values 1 to 9 are all different and none is 0, so each pixel shows where it came from.
    // Were clipping to shorten the source rows as well, row 1 would start at 3 instead of 4.
    for (int i = 0; i < 9; ++i)
        AppendU16(b, uint16_t(0x0001 + i));
    const SpriteLoadResult result = Decode(b);
    ASSERT_TRUE(result.ok) << result.error;
    const wxImage& image = result.frames.at(0);
    ASSERT_EQ(image.GetSize(), wxSize(2, 4));
    ExpectPixel(image, 1, 1, 255, 0, 0, 255);
    // Row 0 of tile 1 is values 1, 2 (3 clipped); row 1 is 4, 5.
    const Rgb8 four = UnpackPixel16(4, 0), five = UnpackPixel16(5, 0);
    ExpectPixel(image, 0, 3, four.r, four.g, four.b, 255);
    ExpectPixel(image, 1, 3, five.r, five.g, five.b, 255);
}

// The layout is chosen by the flags inside the file, so each file is given the extension of the
// other layout, once in capitals.
TEST(BackgroundReader, FlagsDecideOverTheExtension)
{
    const ScratchFolder folder;
    const std::filesystem::path dir = folder.path();
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before it is opened for reading.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return wxString(path.string());
    };
    const wxImage frame = PatternFrame(20, 10);
    const SpriteLoadResult pngTiles = LoadSpriteFile(write("png_tiles.blk", Encode(frame, true, 0)), {});
    ASSERT_TRUE(pngTiles.ok) << pngTiles.error;
    EXPECT_EQ(pngTiles.format, SpriteFormatBlk32);
    const SpriteLoadResult pixelTiles = LoadSpriteFile(write("pixel_tiles.BLK32", Encode(frame, false, 0)), {});
    ASSERT_TRUE(pixelTiles.ok) << pixelTiles.error;
    EXPECT_EQ(pixelTiles.format, SpriteFormatBlk);
    EXPECT_EQ(pixelTiles.is555, 0);
}

TEST(BackgroundReader, ChargesTheWholeImageBeforeMakingIt)
{
    // One 128 x 128 tile claiming a 20 x 20 grid: 2560 x 2560 pixels.
    std::vector<uint8_t> b = Header(1, 20, 20, 1);
    AppendEntry(b, 0, 128, 128);
    b.resize(b.size() + 32768, 0);

    // The background costs 4 bytes a pixel, and this budget is one byte short of that.
    DecodeBudget tight(2560 * 2560 * 4 - 1);
    const SpriteLoadResult refused = Decode(b, tight);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "The background is too large to open.");

    DecodeBudget enough(2560 * 2560 * 4 + 5);
    SpriteLoadResult loaded;
    DecodeBackground(loaded, b.data(), b.size(), {}, enough);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.frames.at(0).GetSize(), wxSize(2560, 2560));
    // The five spare bytes are left over, so the charge is exactly the assembled image: raw tiles
    // add nothing to it.
    EXPECT_EQ(enough.Remaining(), 5u);

    // Past what an image can hold at all, whatever the budget.
    std::vector<uint8_t> huge = Header(1, 65535, 65535, 1);
    AppendEntry(huge, 0, 1000, 1000);
    // Supplies the full 1000 * 1000 * 2 bytes of the tile, so the refusal can't come from
    // truncated pixels.
    huge.resize(huge.size() + 2000000, 0);
    const SpriteLoadResult tooBig = Decode(huge, DecodeBudget(UINT64_MAX));
    EXPECT_FALSE(tooBig.ok);
    EXPECT_EQ(tooBig.error, "The background is too large to open.");
}

TEST(BackgroundReader, RefusesAPngTileThatClaimsTooManyPixels)
{
    // A genuine PNG whose header is then rewritten to 60000 x 60000.
    std::vector<uint8_t> b = Blk32Of(1, 1, {PatternFrame(4, 4)});
    // The PNG starts at 10 + 8 = 18. Its width is 16 bytes further on, after the 8-byte signature
    // and the length and type of the first chunk, and the height is 4 bytes after that.
    const size_t ihdr = 18 + 16;  // after the one-entry table, past signature and chunk head
    for (size_t at : {ihdr, ihdr + 4}) {
        b[at] = 0;
        b[at + 1] = 0;
        // PNG stores numbers highest byte first: 0xEA60 is 60000. The chunk's checksum is not
        // updated, yet the expected message is about size, so the claim has to be judged before
        // the tile is decoded in full.
        b[at + 2] = 0xEA;
        b[at + 3] = 0x60;
    }
    const SpriteLoadResult result = Decode(b);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Background tile 0 is too large to open.");
}

// PNG tiles are charged as they are decoded, though each is freed once
// placed: later huge tiles run out of allowance instead of being decoded
// one after another.
TEST(BackgroundReader, PngTilesAreCharged)
{
    wxImage big(600, 600);
    big.SetRGB(wxRect(0, 0, 600, 600), 9, 9, 9);
    const std::vector<uint8_t> b = Blk32Of(1, 3, {PatternFrame(4, 4), big, big});
    // A tile needs 8 bytes a pixel while wx decodes it and keeps 4.
    const uint64_t background = 4 * 12 * 4, tile0 = 16 * 4, tile = 600 * 600 * 4;
    // After the background, tile 0 and tile 1, 2 * tile - 1 bytes are left. Decoding tile 2 needs
    // 2 * tile for a moment, so it fails by a single byte.
    const SpriteLoadResult refused = Decode(b, DecodeBudget(background + tile0 + tile + 2 * tile - 1));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "Background tile 2 is too large to open.");
    DecodeBudget enough(background + tile0 + 3 * tile);
    SpriteLoadResult loaded;
    DecodeBackground(loaded, b.data(), b.size(), {}, enough);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // With one byte more, tile 2 has just enough to decode, then gives half back. One tile's worth
    // of 1440000 bytes remains.
    EXPECT_EQ(enough.Remaining(), tile);
}

TEST(BackgroundReader, CancelDuringTiles)
{
    const std::vector<uint8_t> bytes = Encode(PatternFrame(300, 200), false, 0);
    DecodeBudget budget;
    SpriteLoadResult result;
    int calls = 0;
    DecodeBackground(result, bytes.data(), bytes.size(),
                     [&](int value, int total, const wxString& message) {
                         EXPECT_EQ(value, calls);
                         EXPECT_EQ(total, 6);
                         EXPECT_EQ(message, "Decoding tiles");
                         // Stops at the fourth of six tiles, so some have already been placed when
                         // the load is given up.
                         return ++calls < 4;
                     },
                     budget);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Cancelled.");
}

// One real tile in a 200 x 200 grid would assemble 2.6 GB from a small file.
TEST(BackgroundBudget, AHugeGridOfOneTileIsRefusedByTheLoadersBudget)
{
    std::vector<uint8_t> bytes;
    AppendU32(bytes, 1);  // BLK, RGB 565
    AppendU16(bytes, 200);
    AppendU16(bytes, 200);
    AppendU16(bytes, 1);
    AppendU32(bytes, 10 + 8);
    AppendU16(bytes, 128);
    AppendU16(bytes, 128);
    // The one tile is complete, so the grid's claimed size is the sole thing wrong here: 200 * 128
    // = 25600 pixels each way.
    bytes.resize(bytes.size() + 128 * 128 * 2, 0x11);
    SpriteLoadResult result;
    DecodeBudget budget;
    DecodeBackground(result, bytes.data(), bytes.size(), ProgressCallback(), budget);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "The background is too large to open.");
}
