#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/log.h>
#include <wx/mstream.h>

#include "document/image_claims.h"
#include "document/ordinary_image_decode.h"
#include "support/scratch_folder.h"
#include "document/sprite_file_test_util.h"
#include "document/sprite_formats.h"
#include "document/sprite_loader.h"
#include "support/counting_log.h"
#include "support/test_files.h"
#include "support/test_images.h"

using spritetest::Bytes;
using spritetest::ResizedJpeg;
using spritetest::TiffFile;

namespace {

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

const char kUnreadable[] = "Could not read this image. The format may be unsupported or the file may be damaged.";
const char kTooLarge[] = "The image is too large to load.";

std::vector<uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A BITMAPINFOHEADER of 24 bits a pixel.
std::vector<uint8_t> DibHeader(int32_t width, int32_t height)
{
    return Bytes().U32(40).U32(uint32_t(width)).U32(uint32_t(height)).U16(1).U16(24).U32(0).U32(0).U32(0).U32(0).U32(0)
        .U32(0).b;
}

// An icon (type 1) or cursor (type 2) directory, its images after it.
std::vector<uint8_t> Icon(uint16_t type, const std::vector<std::vector<uint8_t>>& images)
{
    Bytes b;
    b.U16(0).U16(type).U16(uint16_t(images.size()));
    size_t offset = 6 + 16 * images.size();
    for (const std::vector<uint8_t>& image : images) {
        b.Raw({16, 16, 0, 0}).U16(1).U16(24).U32(uint32_t(image.size())).U32(uint32_t(offset));
        offset += image.size();
    }
    for (const std::vector<uint8_t>& image : images)
        b.Raw(image);
    b.b.resize(b.size() + 32, 0);
    return b.b;
}

// A small picture with distinct pixels; written as PNG under any name.
wxImage Picture(bool withAlpha)
{
    wxImage image(5, 3);
    if (withAlpha)
        image.InitAlpha();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            image.SetRGB(x, y, 40 * x, 70 * y, 200);
            if (withAlpha)
                image.SetAlpha(x, y, 50 * x + y);
        }
    return image;
}

}  // namespace

TEST(LoaderDispatch, ChoosesTheReaderByTheLastExtension)
{
    const std::pair<const char*, int> cases[] = {
        {"frame.s16", SpriteFormatS16},     {"frame.S16", SpriteFormatS16},  {"a.c16", SpriteFormatC16},
        {"a.s32", SpriteFormatS32},         {"walk.bmp", SpriteFormatBmpSheet}, {"back.blk", SpriteFormatBlk},
        {"back.Blk32", SpriteFormatBlk32},  {"sprite.tar.s16", SpriteFormatS16},
        // An ordinary image.
        {"frame.png", 0},                   {"noextension", 0},              {"/dir.s16/file", 0},
        {"/x/y.blk32.png", 0},
    };
    for (const auto& [path, code] : cases) {
        const SpriteFormatEntry* entry = SpriteFormatEntryForPath(path);
        EXPECT_EQ(entry ? int(entry->format) : 0, code) << path;
    }
}

TEST(Loader, ReportsFilesItCannotRead)
{
    ScratchFolder dir;
    for (const char* name : {"empty.s16", "empty.c16", "empty.s32", "empty.blk", "empty.blk32", "empty.png"})
        WriteRaw(dir.File(name), {});
    mkdir(dir.File("folder.s16").c_str(), 0755);
    mkdir(dir.File("folder.png").c_str(), 0755);
    mkdir(dir.File("x.bmp").c_str(), 0755);
    mkfifo(dir.File("pipe.s16").c_str(), 0644);
    mkfifo(dir.File("pipe.bmp").c_str(), 0644);
    mkfifo(dir.File("pipe").c_str(), 0644);

    const std::pair<std::string, const char*> cases[] = {
        {dir.File("empty.s16"), "The file is empty."},
        {dir.File("empty.c16"), "The file is empty."},
        {dir.File("empty.s32"), "The file is empty."},
        {dir.File("empty.blk"), "The file is empty."},
        {dir.File("empty.blk32"), "The file is empty."},
        {dir.File("empty.png"), "The file is empty."},
        {dir.File("missing.s16"), "Could not open the file for reading."},
        {dir.File("missing.png"), "Could not open the file for reading."},
        {dir.File("missing"), "Could not open the file for reading."},
        {dir.File("missing.bmp"), "Could not decode the BMP file."},
        // Not regular files: none may be read, hang or size a buffer.
        {dir.File("folder.s16"), "Could not open the file for reading."},
        {dir.File("folder.png"), "Could not open the file for reading."},
        {dir.File("pipe.s16"), "Could not open the file for reading."},
        {dir.File("pipe"), "Could not open the file for reading."},
        {dir.File("x.bmp"), "Could not open the file for reading."},
        {dir.File("pipe.bmp"), "Could not open the file for reading."},
        {"/dev/zero", "Could not open the file for reading."},
        {dir.path(), "Could not open the file for reading."},
    };
    for (const auto& [path, message] : cases) {
        const SpriteLoadResult result = LoadSpriteFile(path, {});
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.error, message) << path;
        EXPECT_TRUE(result.frames.empty()) << path;
    }
}

TEST(Loader, LoadsOrdinaryImagesByContent)
{
    ScratchFolder dir;
    const wxImage opaque = Picture(false);
    const wxImage translucent = Picture(true);
    ASSERT_TRUE(opaque.SaveFile(dir.File("photo.jpg"), wxBITMAP_TYPE_PNG));  // a PNG named jpg
    ASSERT_TRUE(opaque.SaveFile(dir.File("noext"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(translucent.SaveFile(dir.File("alpha.PNG"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(opaque.SaveFile(dir.File("picture.tif"), wxBITMAP_TYPE_TIFF));

    for (const char* name : {"photo.jpg", "noext", "alpha.PNG", "picture.tif"}) {
        std::vector<std::tuple<int, int, wxString>> calls;
        const ProgressCallback progress = [&](int value, int total, const wxString& message) {
            calls.emplace_back(value, total, message);
            return false;  // cannot cancel this step
        };
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), progress);
        ASSERT_TRUE(result.ok) << name << ": " << result.error;
        EXPECT_TRUE(result.error.empty());
        EXPECT_EQ(result.format, SpriteFormatS32);
        EXPECT_EQ(result.is555, 0);
        ASSERT_EQ(result.frames.size(), 1u) << name;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::make_tuple(0, 0, wxString("Loading image")));
        const wxImage& frame = result.frames[0];
        ASSERT_EQ(frame.GetWidth(), 5);
        ASSERT_EQ(frame.GetHeight(), 3);
        ASSERT_TRUE(frame.HasAlpha());
        const bool withAlpha = std::string(name) == "alpha.PNG";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(frame.GetRed(x, y), 40 * x);
                EXPECT_EQ(frame.GetGreen(x, y), 70 * y);
                EXPECT_EQ(frame.GetAlpha(x, y), withAlpha ? 50 * x + y : 255) << name;
            }
    }

    WriteRaw(dir.File("notes.png"), {'h', 'e', 'l', 'l', 'o', '\n'});
    const SpriteLoadResult text = LoadSpriteFile(dir.File("notes.png"), {});
    EXPECT_FALSE(text.ok);
    EXPECT_EQ(text.error, "Could not read this image. The format may be unsupported or the file may be damaged.");
    EXPECT_TRUE(text.frames.empty());
}

// Tiny files whose headers claim huge pictures: refused before any decoder
// allocates (or overflows wxImage's int size arithmetic), never a crash.
TEST(Loader, RefusesImagesTooLargeToHold)
{
    auto png = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        b.resize(33 + 64, 0);
        PutBe32(b, 16, w);
        PutBe32(b, 20, h);
        b[24] = 8;
        b[25] = 2;
        return b;
    };
    auto gif = [](uint16_t w, uint16_t h) {
        std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                                  uint8_t(h >> 8), 0, 0, 0, 0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8),
                                  uint8_t(h), uint8_t(h >> 8), 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
        return b;
    };
    auto jpeg = [](uint16_t w, uint16_t h) {
        std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, uint8_t(h >> 8),
                                  uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0, 0xFF, 0xD9};
        return b;
    };
    auto tiff = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
        for (auto [tag, v] : {std::pair<uint16_t, uint32_t>{256, w}, {257, h}}) {
            const uint8_t entry[12] = {uint8_t(tag), uint8_t(tag >> 8), 4, 0, 1, 0, 0, 0,
                                       uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            b.insert(b.end(), entry, entry + 12);
        }
        b.resize(b.size() + 4, 0);
        return b;
    };
    auto bmp = [](int32_t w, int32_t h) {
        Bytes b;
        b.Raw({'B', 'M'}).U32(118).U32(0).U32(54).Raw(DibHeader(w, h));
        b.b.resize(118, 0);
        return b.b;
    };
    auto coreBmp = [](int16_t w, int16_t h) {  // a 12-byte header of int16 sides
        Bytes b;
        b.Raw({'B', 'M'}).U32(64).U32(0).U32(26).U32(12).U16(uint16_t(w)).U16(uint16_t(h)).U16(1).U16(24);
        b.b.resize(64, 0);
        return b.b;
    };
    auto tga = [](uint16_t w, uint16_t h) {
        std::vector<uint8_t> b = Bytes().Raw({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}).U16(w).U16(h).Raw({24, 0}).b;
        b.resize(b.size() + 32, 0);
        return b;
    };
    auto pcx = [](uint16_t w, uint16_t h) {
        std::vector<uint8_t> b = Bytes().Raw({10, 5, 1, 8}).U16(0).U16(0).U16(uint16_t(w - 1)).U16(uint16_t(h - 1)).b;
        b.resize(128 + 16, 0);
        b[65] = 3;
        b[66] = uint8_t(w);
        b[67] = uint8_t(w >> 8);
        return b;
    };
    // Icons: the DIB's height counts the mask's rows too.
    const std::vector<uint8_t> smallDib = [] {
        std::vector<uint8_t> d = DibHeader(2, 4);
        d.resize(d.size() + 2 * 4 + 2 * 4, 0);
        return d;
    }();
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"huge.png", png(60000, 60000)},
        {"overflow.png", png(30000, 30000)},  // past the budget, and 3 bytes a pixel overflow int too
        {"wide.png", png(0x7FFFFFFF, 1)},
        {"huge.gif", gif(65535, 65535)},
        {"huge.jpg", jpeg(65000, 65000)},
        {"huge.tif", tiff(50000, 50000)},
        {"named.s16.png", png(100000, 100000)},
        {"photo.dib", bmp(20000, 20000)},
        {"topdown.dib", bmp(20000, -20000)},
        {"core.dib", coreBmp(20000, -20000)},
        {"huge.ico", Icon(1, {DibHeader(20000, 40000)})},
        {"huge.cur", Icon(2, {DibHeader(20000, 40000)})},
        {"png.ico", Icon(1, {png(60000, 60000)})},
        {"second.ico", Icon(1, {smallDib, DibHeader(20000, 40000)})},
        {"huge.tga", tga(20000, 20000)},
        {"huge.pcx", pcx(20000, 20000)},
        // The reader drops the rest of the first line and takes the size
        // from the next, after any comment lines.
        {"second.ppm", Text("P6 1 1 255\n20000 20000\n255\n")},
        {"comment.ppm", Text("P6\n# made here\n20000\r\n20000 255\n")},
        // The BMP sheet route reads and checks its file the same way.
        {"sheet.bmp", bmp(20000, 20000)},
        {"icon.bmp", Icon(1, {DibHeader(20000, 40000)})},
        {"png.bmp", png(60000, 60000)},
    };
    ScratchFolder dir;
    for (const auto& [name, bytes] : cases) {
        WriteRaw(dir.File(name), bytes);
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), {});
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, kTooLarge) << name;
    }

    // Refused by wxImage's int arithmetic alone when the budget would allow it.
    const std::vector<uint8_t> overflow = png(30000, 30000);
    DecodeBudget unlimited(UINT64_MAX);
    wxImage image;
    EXPECT_EQ(DecodeOrdinaryImage(overflow.data(), overflow.size(), unlimited, image), ImageDecodeStatus::TooLarge);
    EXPECT_EQ(unlimited.Remaining(), UINT64_MAX);
}

// Each decoder is charged what it holds while it decodes, against 1 GiB:
// a PNG 8 bytes a pixel, an icon 34 for each pixel of its image and mask.
TEST(Loader, ChargesWhatEachDecoderHolds)
{
    auto png = [](uint32_t w, uint32_t h, uint8_t depth, uint8_t colour) {
        std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        b.resize(33 + 64, 0);
        PutBe32(b, 16, w);
        PutBe32(b, 20, h);
        b[24] = depth;
        b[25] = colour;
        return b;
    };
    const std::vector<uint8_t> baseline = Encoded(Picture(false), wxBITMAP_TYPE_JPEG);
    const std::vector<uint8_t> progressive420 = ReadTestData("progressive_420_restarts.jpg");
    const std::vector<uint8_t> progressive444 = ReadTestData("progressive_444.jpg");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool tooLarge;
    };
    const Case cases[] = {
        // A single-scan JPEG 7 bytes a pixel (a 101.8 megapixel camera
        // picture fits); a progressive one 3 and 2 for each component's
        // sample, at least 7.
        {"11648 x 8736 baseline JPEG", ResizedJpeg(baseline, 11648, 8736), false},
        {"12380 x 12380 baseline JPEG", ResizedJpeg(baseline, 12380, 12380), false},
        {"12400 x 12400 baseline JPEG", ResizedJpeg(baseline, 12400, 12400), true},
        {"12380 x 12380 progressive 4:2:0 JPEG", ResizedJpeg(progressive420, 12380, 12380), false},
        {"12400 x 12400 progressive 4:2:0 JPEG", ResizedJpeg(progressive420, 12400, 12400), true},
        {"10900 x 10900 progressive 4:4:4 JPEG", ResizedJpeg(progressive444, 10900, 10900), false},
        {"11000 x 11000 progressive 4:4:4 JPEG", ResizedJpeg(progressive444, 11000, 11000), true},
        // A TIFF 8 bytes a pixel, and the decoder's strip buffer beside them:
        // RGBA in one strip 4 more, in strips of 64 rows next to nothing.
        {"11500 x 11500 RGBA TIFF, 64-row strips", TiffFile(11500, 11500, 4, 8, 64, {}), false},
        {"11500 x 11500 RGBA TIFF, one strip", TiffFile(11500, 11500, 4, 8, 11500, {}), true},
        {"11000 x 11000 RGBA16 TIFF, one strip", TiffFile(11000, 11000, 4, 16, 11000, {}), true},
        {"8000 x 8000 RGBA16 TIFF, one strip", TiffFile(8000, 8000, 4, 16, 8000, {}), false},
        // 2^28 pixels fitted the old 4 bytes a pixel; wx holds 7 or 8.
        {"16384 x 16384 one-bit PNG", png(16384, 16384, 1, 0), true},
        {"11500 x 11500 PNG", png(11500, 11500, 8, 6), false},
        {"11600 x 11600 PNG", png(11600, 11600, 8, 6), true},
        {"8000 x 8000 PNG", png(8000, 8000, 8, 6), false},
        {"4000 x 4000 icon", Icon(1, {DibHeader(4000, 8000)}), true},
        {"3000 x 3000 icon", Icon(1, {DibHeader(3000, 6000)}), false},
    };
    wxLogNull quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeBudget budget;
        wxImage image;
        const ImageDecodeStatus status = DecodeOrdinaryImage(c.bytes.data(), c.bytes.size(), budget, image);
        // Headers alone: what passes the charge then fails to decode.
        EXPECT_EQ(status, c.tooLarge ? ImageDecodeStatus::TooLarge : ImageDecodeStatus::Unreadable);
    }

    // Once decoded, the frame keeps 4 bytes a pixel of the allowance.
    const std::vector<uint8_t> bytes = Encoded(Picture(true), wxBITMAP_TYPE_PNG);
    ASSERT_FALSE(bytes.empty());
    DecodeBudget budget;
    wxImage image;
    ASSERT_EQ(DecodeOrdinaryImage(bytes.data(), bytes.size(), budget, image), ImageDecodeStatus::Ok);
    EXPECT_EQ(budget.Remaining(), DecodeBudget::kDefaultBytes - 5 * 3 * 4);
}

// Walking a progressive JPEG's scans holds a bit for each coefficient, so a
// small file claiming a huge one is refused before its scans are walked.
TEST(Loader, RefusesAHugeProgressiveJpegBeforeWalkingIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators abort on a failed allocation instead of failing it";
#else
    // Grey, 65535 x 65535, its first scan an AC band whose one code ends
    // blocks by the 16384.
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC2, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0,
                                 0xFF, 0xC4, 0, 20, 0x10, 1};
    jpeg.resize(jpeg.size() + 15, 0);
    const std::vector<uint8_t> rest = {0xE0, 0xFF, 0xDA, 0, 8, 1, 1, 0x00, 1, 63, 0};
    jpeg.insert(jpeg.end(), rest.begin(), rest.end());
    jpeg.resize(jpeg.size() + 64, 0);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    EXPECT_TRUE(spritetest::InChildWithAddressSpaceLimit(size_t(64) << 20, [&] {
        DecodeBudget budget;
        wxImage image;
        return DecodeOrdinaryImage(jpeg.data(), jpeg.size(), budget, image) == ImageDecodeStatus::TooLarge;
    }));
#endif
}

// Content that only a decoder whose size isn't read from the header would
// take (animated cursors, XPM, IFF) is refused before any decoder runs, as
// is a PNM header whose run of comment lines would overflow the stack.
TEST(Loader, RefusesImagesItCannotSizeFirst)
{
    // An animated cursor whose header claims 2^28 steps and frames.
    const std::vector<uint8_t> ani = Bytes()
                                         .Raw(Text("RIFF"))
                                         .U32(4 + 8 + 36)
                                         .Raw(Text("ACONanih"))
                                         .U32(36)
                                         .Raw(Bytes().U32(36).U32(1 << 28).U32(1 << 28).U32(0).U32(0).U32(0).U32(0).b)
                                         .Raw(Bytes().U32(1).U32(1).b)
                                         .b;
    // An IFF ILBM whose bitmap header claims 20000 x 20000 in 24 planes.
    const std::vector<uint8_t> iff = Bytes()
                                         .Raw(Text("FORM"))
                                         .Raw({0, 0, 0, 40})
                                         .Raw(Text("ILBMBMHD"))
                                         .Raw({0, 0, 0, 20, 0x4E, 0x20, 0x4E, 0x20, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 1, 1,
                                               0x4E, 0x20, 0x4E, 0x20})
                                         .Raw(Text("BODY"))
                                         .Raw({0, 0, 0, 4, 0, 0, 0, 0})
                                         .b;
    auto gifFrame = [](uint8_t w, uint8_t h, uint8_t bits, std::vector<uint8_t> codes) {
        std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, w, 0, h, 0, 0,
                                  bits, uint8_t(codes.size())};
        for (uint8_t code : codes)
            b.push_back(code);
        b.push_back(0);
        b.push_back(0x3B);
        return b;
    };
    // PCX headers the toolkit's reader would misread: a line shorter than
    // the width (read past the row buffer), or planes, depths and sizes it
    // doesn't decode.
    auto pcx = [](uint8_t planes, uint8_t bits, uint16_t width, uint16_t height, uint16_t line) {
        std::vector<uint8_t> b = Bytes().Raw({10, 5, 1, bits}).U16(10).U16(10).U16(uint16_t(10 + width - 1))
                                     .U16(uint16_t(10 + height - 1)).b;
        b.resize(128, 0);
        b[65] = planes;
        b[66] = uint8_t(line);
        b[67] = uint8_t(line >> 8);
        b.resize(b.size() + 4096, 0xC1);  // rows enough for every case
        return b;
    };
    // Lines of 6 bytes for a width of 10757, its rows otherwise whole: only
    // the line check keeps it from the decoder. Its fuzz seed twin is
    // replayed under valgrind, which sees the toolkit's over-read.
    const std::vector<uint8_t> shortRows = ReadTestData("pcx_short_rows.pcx");
    ASSERT_EQ(shortRows.size(), 182u);
    std::string comments;
    for (int i = 0; i < 100000; ++i)
        comments += "#\n";
    ScratchFolder dir;
    wxImage picture(4, 2);
    ASSERT_TRUE(picture.SaveFile(dir.File("small.xpm"), wxBITMAP_TYPE_XPM));

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"huge.ani", ani},
        {"huge.xpm", Text("/* XPM */\nstatic char *x[] = {\n\"20000 20000 1 1\",\n\"a c #000000\",\n\"a\"};\n")},
        {"huge.iff", iff},
        {"comments.ppm", Text(comments + "P6\n1 1\n255\n\1\2\3")},
        // The decoder divides by the maximum value.
        {"max0.ppm", Text(std::string("P6\n1 1\n0\n\1\2\3"))},
        {"maxunreadable.ppm", Text(std::string("P6\n# c\n5 3\n\316\3115\n\0\0\0"))},
        // The GIF decoder would follow a code it never defined into tables it
        // never filled, index past them with a code size above 11, or write
        // a pixel into an empty frame.
        {"undefined.gif", gifFrame(2, 2, 2, {0x7C, 0x01})},  // clear, then code 7 while 6 is next
        {"wide_codes.gif", gifFrame(2, 2, 12, {0x00, 0x10})},
        {"empty.gif", gifFrame(0, 2, 2, {0x4C, 0x01})},
        {"short_rows.pcx", shortRows},
        {"short_rows.png", shortRows},
        {"short_line.pcx", pcx(1, 8, 40, 3, 39)},
        {"short_planes.pcx", pcx(3, 8, 40, 3, 39)},
        {"no_line.pcx", pcx(3, 8, 4, 3, 0)},
        {"two_planes.pcx", pcx(2, 8, 4, 3, 4)},
        {"four_planes.pcx", pcx(4, 8, 4, 3, 4)},
        {"one_bit.pcx", pcx(1, 1, 4, 3, 4)},
        {"four_bits.pcx", pcx(4, 4, 4, 3, 4)},
        {"no_width.pcx", pcx(3, 8, 0, 3, 4)},
        {"no_height.pcx", pcx(3, 8, 4, 0, 4)},
    };
    for (const auto& [name, bytes] : cases) {
        if (std::string(name) != "comments.ppm") {  // asking wx about that one is what overflows
            wxMemoryInputStream stream(bytes.data(), bytes.size());
            EXPECT_TRUE(wxImage::CanRead(stream)) << name << " is no image wx would decode";
        }
        EXPECT_TRUE(PeekImageClaims(bytes.data(), bytes.size()).empty()) << name << " is handed to a decoder";
        WriteRaw(dir.File(name), bytes);
    }
    std::vector<std::string> names = {"small.xpm"};
    for (const auto& entry : cases)
        names.push_back(entry.first);
    for (const std::string& name : names) {
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), {});
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, kUnreadable) << name;
    }
    WriteRaw(dir.File("cursor.bmp"), ani);
    EXPECT_EQ(LoadSpriteFile(dir.File("cursor.bmp"), {}).error, "Could not decode the BMP file.");
}

// Every format the size check follows still loads, each through its handler.
TEST(Loader, LoadsEveryFormatItSizes)
{
    const wxImage picture = Picture(false);
    // wx writes icons and cursors with fewer colours, and JPEG lossily.
    const std::tuple<const char*, wxBitmapType, bool> cases[] = {
        {"photo.dib", wxBITMAP_TYPE_BMP, true},  {"photo.ppm", wxBITMAP_TYPE_PNM, true},
        {"photo.pcx", wxBITMAP_TYPE_PCX, true},  {"photo.tga", wxBITMAP_TYPE_TGA, true},
        {"icon.ico", wxBITMAP_TYPE_ICO, false},  {"pointer.cur", wxBITMAP_TYPE_CUR, false},
        {"photo.jpeg", wxBITMAP_TYPE_JPEG, false},
    };
    ScratchFolder dir;
    for (const auto& [name, type, exact] : cases) {
        ASSERT_TRUE(picture.SaveFile(dir.File(name), type)) << name;
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), {});
        ASSERT_TRUE(result.ok) << name << ": " << result.error;
        ASSERT_EQ(result.frames.size(), 1u);
        const wxImage& frame = result.frames[0];
        ASSERT_EQ(frame.GetSize(), picture.GetSize()) << name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(frame.GetAlpha(x, y), 255) << name;
                if (exact) {
                    EXPECT_EQ(frame.GetRed(x, y), picture.GetRed(x, y)) << name;
                    EXPECT_EQ(frame.GetGreen(x, y), picture.GetGreen(x, y)) << name;
                    EXPECT_EQ(frame.GetBlue(x, y), picture.GetBlue(x, y)) << name;
                }
            }
    }

    // One red pixel; wx writes GIFs only from a palette.
    WriteRaw(dir.File("dot.gif"), {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0x2C, 0,
                                   0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    const SpriteLoadResult gif = LoadSpriteFile(dir.File("dot.gif"), {});
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames[0].GetSize(), wxSize(1, 1));
    EXPECT_EQ(gif.frames[0].GetRed(0, 0), 255);
    EXPECT_EQ(gif.frames[0].GetGreen(0, 0), 0);
}

// Game extensions reach their readers with the bytes; whatever those say,
// the loader returns a failure with a message or frames, never a crash.
TEST(Loader, HandsGameFilesToTheirReaders)
{
    ScratchFolder dir;
    for (const char* name : {"junk.s16", "junk.c16", "junk.s32", "junk.blk", "junk.blk32", "junk.bmp"}) {
        WriteRaw(dir.File(name), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7});
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), {});
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.error.empty()) << name;
        EXPECT_NE(result.error, "The file is empty.") << name;
        EXPECT_NE(result.error, "Could not read this image. The format may be unsupported or the file may be damaged.")
            << name;
    }
}

// A damaged file is reported once, through the result: the toolkit's
// decoders log their own errors too, which would show as a second message.
TEST(Loader, DamagedImagesAreReportedOnlyThroughTheResult)
{
    ScratchFolder dir;
    wxImage picture(8, 8);
    std::vector<uint8_t> png = Encoded(picture, wxBITMAP_TYPE_PNG);
    ASSERT_FALSE(png.empty());
    ASSERT_GT(png.size(), 40u);
    png.erase(png.end() - 20, png.end());  // the image data cut short
    WriteRaw(dir.File("cut.png"), png);
    WriteRaw(dir.File("cut.bmp"), png);
    // One red pixel and no trailer: it loads, and the decoder complains.
    WriteRaw(dir.File("open.gif"), {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0x2C,
                                    0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0});

    CountingLog counting;
    wxLog* previous = wxLog::SetActiveTarget(&counting);
    const bool wasLogging = wxLog::EnableLogging(true);  // the test binary mutes it
    for (const char* name : {"cut.png", "cut.bmp"}) {
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), {});
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.error.empty()) << name;
    }
    const SpriteLoadResult gif = LoadSpriteFile(dir.File("open.gif"), {});
    wxLog::EnableLogging(wasLogging);
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(counting.warnings, 0);
    EXPECT_TRUE(gif.ok) << gif.error;
}
