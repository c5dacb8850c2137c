// Ordinary images cut short, or whose data would leave the decoder's
// buffers partly unset, are refused; whole ones open, trailing bytes and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>


#include "support/scratch_folder.h"
#include "document/sprite_file_test_util.h"
#include "document/background_format.h"
#include "document/image_decoder_guards.h"
#include "document/s32_format.h"
#include "document/sprite_loader.h"
#include "support/test_files.h"
#include "support/test_images.h"

using spritetest::Bytes;
using spritetest::ResizedJpeg;
using spritetest::SameFrame;
using spritetest::TiffFile;

namespace {

const char kUnreadable[] = "Could not read this image. The format may be unsupported or the file may be damaged.";

constexpr int kWidth = 37;
constexpr int kHeight = 23;

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t to, std::vector<uint8_t> then = {})
{
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + to);
    cut.insert(cut.end(), then.begin(), then.end());
    return cut;
}

// The bytes as file `name` in dir, loaded as its extension says.
SpriteLoadResult LoadWritten(const ScratchFolder& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    WriteRaw(dir.File(name), bytes);
    return LoadSpriteFile(dir.File(name), {});
}

// Colour i of the test palette.
uint8_t Red(int i) { return uint8_t(i); }
uint8_t Green(int i) { return uint8_t(255 - i); }
uint8_t Blue(int i) { return uint8_t(i / 2); }

// kWidth x kHeight pixels drawn from `colours` palette entries, in runs of
// one to three alike so run-length coders have work of both kinds.
std::vector<uint8_t> Indices(int colours)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> indices;
    while (indices.size() < size_t(kWidth) * kHeight)
        indices.insert(indices.end(), 1 + rng() % 3, uint8_t(rng() % colours));
    indices.resize(size_t(kWidth) * kHeight);
    return indices;
}

wxImage FromIndices(const std::vector<uint8_t>& indices)
{
    wxImage image(kWidth, kHeight, false);
    for (size_t i = 0; i < indices.size(); ++i) {
        image.GetData()[3 * i] = Red(indices[i]);
        image.GetData()[3 * i + 1] = Green(indices[i]);
        image.GetData()[3 * i + 2] = Blue(indices[i]);
    }
    return image;
}

// A 24-bit TGA, top row first, in run and raw packets.
std::vector<uint8_t> RleTga(const wxImage& image)
{
    std::vector<uint8_t> b =
        Bytes().Raw({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}).U16(kWidth).U16(kHeight).Raw({24, 0x20}).b;
    const unsigned char* rgb = image.GetData();
    auto same = [&](size_t i, size_t j) { return std::equal(rgb + 3 * i, rgb + 3 * i + 3, rgb + 3 * j); };
    auto pixel = [&](size_t i) { b.insert(b.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]}); };
    const size_t count = size_t(kWidth) * kHeight;
    for (size_t i = 0; i < count;) {
        size_t n = 1;
        while (i + n < count && n < 128 && same(i, i + n))
            ++n;
        if (n > 1) {
            b.push_back(uint8_t(0x80 | (n - 1)));
            pixel(i);
        } else {
            while (i + n < count && n < 128 && !same(i + n - 1, i + n))
                ++n;
            b.push_back(uint8_t(n - 1));
            for (size_t k = 0; k < n; ++k)
                pixel(i + k);
        }
        i += n;
    }
    return b;
}

// An uncompressed colour-mapped TGA of 256 24-bit entries, top row first.
std::vector<uint8_t> MappedTga(const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> b =
        Bytes().Raw({0, 1, 1}).U16(0).U16(256).Raw({24}).U16(0).U16(0).U16(kWidth).U16(kHeight).Raw({8, 0x20}).b;
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {Blue(i), Green(i), Red(i)});
    b.insert(b.end(), indices.begin(), indices.end());
    return b;
}

// A PCX header: 8 bits in `planes` planes of `line` bytes a row.
std::vector<uint8_t> PcxHeader(bool rle, int planes, int line)
{
    std::vector<uint8_t> b =
        Bytes().Raw({10, 5, uint8_t(rle), 8}).U16(0).U16(0).U16(kWidth - 1).U16(kHeight - 1).b;
    b.resize(128, 0);
    b[65] = uint8_t(planes);
    b[66] = uint8_t(line);
    b[67] = uint8_t(line >> 8);
    return b;
}

// A 24-bit PCX stored uncompressed, each plane's line padded to even.
std::vector<uint8_t> RawPcx(const wxImage& image)
{
    const int line = kWidth + (kWidth & 1);
    std::vector<uint8_t> b = PcxHeader(false, 3, line);
    for (int y = 0; y < kHeight; ++y)
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < line; ++x)
                b.push_back(x < kWidth ? image.GetData()[3 * (y * kWidth + x) + c] : 0);
    return b;
}

// A 24-bit RLE PCX of one run a line, the last one `lastRun` long. A run
// longer than the line stops the row there, and the reader keeps the rest
// of the row before.
std::vector<uint8_t> RunPerLinePcx(int lastRun)
{
    std::vector<uint8_t> b = PcxHeader(true, 3, kWidth);
    for (int row = 0; row < kHeight; ++row)
        for (uint8_t plane : {1, 2, 3})
            b.insert(b.end(), {uint8_t(0xC0 | (row + 1 == kHeight && plane == 3 ? lastRun : kWidth)), plane});
    return b;
}

// A GIF of 8-bit codes, the table cleared before its codes would widen.
std::vector<uint8_t> Gif(const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> b = Bytes().Raw({'G', 'I', 'F', '8', '9', 'a'}).U16(kWidth).U16(kHeight).Raw({0xF7, 0, 0}).b;
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {Red(i), Green(i), Blue(i)});
    b.push_back(0x2C);
    b = Bytes().Raw(b).U16(0).U16(0).U16(kWidth).U16(kHeight).Raw({0, 8}).b;
    std::vector<int> codes = {256};
    for (size_t i = 0; i < indices.size(); ++i) {
        codes.push_back(indices[i]);
        if (i % 250 == 249)
            codes.push_back(256);
    }
    codes.push_back(257);
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int held = 0;
    for (int code : codes) {
        bits |= uint32_t(code) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            packed.push_back(uint8_t(bits));
    }
    if (held)
        packed.push_back(uint8_t(bits));
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - at);
        b.push_back(uint8_t(n));
        b.insert(b.end(), packed.begin() + at, packed.begin() + at + n);
    }
    b.insert(b.end(), {0, 0x3B});
    return b;
}

std::vector<uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<uint8_t> GreyPnm(const wxImage& image, bool binary)
{
    std::string text = binary ? "P5\n# grey\n" : "P2\n# grey\n";
    text += std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int i = 0; i < kWidth * kHeight; ++i)
        text += binary ? std::string(1, char(image.GetData()[3 * i])) : std::to_string(image.GetData()[3 * i]) + "\n";
    return Text(text);
}

struct Sample {
    const char* name;  // also gives the extension the loader sees
    std::vector<uint8_t> bytes;
    wxImage expected;  // the pixels the whole file holds; unset when lossy
};

std::vector<Sample> WholeSamples()
{
    const std::vector<uint8_t> many = Indices(256), few = Indices(7);
    const wxImage photo = FromIndices(many), flat = FromIndices(few);
    wxImage grey = photo.ConvertToGreyscale(1, 1, 1);
    return {
        {"pcx24.pcx", Encoded(photo, wxBITMAP_TYPE_PCX), photo},
        {"pcx8.pcx", Encoded(flat, wxBITMAP_TYPE_PCX), flat},
        {"raw24.pcx", RawPcx(photo), photo},
        {"raw.tga", Encoded(photo, wxBITMAP_TYPE_TGA), photo},
        {"rle.tga", RleTga(photo), photo},
        {"mapped.tga", MappedTga(many), photo},
        {"rgb.ppm", Encoded(photo, wxBITMAP_TYPE_PNM), photo},
        {"grey.pgm", GreyPnm(grey, true), grey},
        {"text.pgm", GreyPnm(grey, false), grey},
        {"codes.gif", Gif(many), photo},
        {"photo.dib", Encoded(photo, wxBITMAP_TYPE_BMP), photo},
        {"photo.png", Encoded(photo, wxBITMAP_TYPE_PNG), photo},
        {"photo.tif", Encoded(photo, wxBITMAP_TYPE_TIFF), photo},
        {"raw.tif", TiffFile(kWidth, kHeight, 3, 8, 4, {photo.GetData(), photo.GetData() + 3 * kWidth * kHeight}),
         photo},
        {"photo.jpg", Encoded(photo, wxBITMAP_TYPE_JPEG), wxImage()},
        {"icon.ico", Encoded(flat, wxBITMAP_TYPE_ICO), wxImage()},
        {"pointer.cur", Encoded(flat, wxBITMAP_TYPE_CUR), wxImage()},
    };
}

}  // namespace

TEST(TruncatedImages, WholeFilesOpenWithTheirPixelsAndWithTrailingBytes)
{
    ScratchFolder dir;
    for (Sample& sample : WholeSamples()) {
        ASSERT_FALSE(sample.bytes.empty()) << sample.name;
        for (const bool trailing : {false, true}) {
            std::vector<uint8_t> bytes = sample.bytes;
            if (trailing)
                bytes.resize(bytes.size() + 100, 0x5A);
            const SpriteLoadResult result = LoadWritten(dir, sample.name, bytes);
            ASSERT_TRUE(result.ok) << sample.name << (trailing ? " with trailing bytes: " : ": ") << result.error;
            ASSERT_EQ(result.frames.size(), 1u);
            EXPECT_EQ(result.frames[0].GetSize(), wxSize(kWidth, kHeight)) << sample.name;
            if (sample.expected.IsOk()) {
                EXPECT_TRUE(SameFrame(result.frames[0], sample.expected)) << sample.name;
            }
        }
    }
}

// Cut at every sixteenth of its length, and for the formats whose last byte
// is a pixel's, by that one byte too.
TEST(TruncatedImages, CutFilesAreRefusedInEveryFormat)
{
    ScratchFolder dir;
    for (const Sample& sample : WholeSamples()) {
        std::vector<size_t> cuts;
        for (size_t k = 1; k < 16; ++k)
            cuts.push_back(sample.bytes.size() * k / 16);
        const std::string name = sample.name;
        if (name.find(".pcx") != std::string::npos || name.find(".tga") != std::string::npos ||
            name.find(".ppm") != std::string::npos || name == "grey.pgm" || name == "raw.tif")
            cuts.push_back(sample.bytes.size() - 1);
        for (const size_t cut : cuts) {
            const SpriteLoadResult result = LoadWritten(dir, sample.name, Cut(sample.bytes, cut));
            EXPECT_FALSE(result.ok) << sample.name << " cut to " << cut << " of " << sample.bytes.size();
            EXPECT_EQ(result.error, kUnreadable) << sample.name << " cut to " << cut;
        }
    }
}

// Data that doesn't end early but would still leave part of the decoder's
// buffer as it found it.
TEST(TruncatedImages, DataThatWouldLeavePixelsUnsetIsRefused)
{
    // A GIF whose codes end with the frame half painted.
    const std::vector<uint8_t> halfCodes = [] {
        std::vector<uint8_t> half = Indices(256);
        half.resize(half.size() / 2);
        return Gif(half);
    }();
    // One-pixel GIFs painted in a colour their tables don't hold (the
    // decoder's tables are 768 bytes whatever the file gives).
    auto dot = [](std::vector<uint8_t> table, std::vector<uint8_t> control, uint8_t codes) {
        std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, uint8_t(table.empty() ? 0 : 0x80), 0, 0};
        b.insert(b.end(), table.begin(), table.end());
        b.insert(b.end(), control.begin(), control.end());
        b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, codes, 0x01, 0, 0x3B});
        return b;
    };
    const std::vector<uint8_t> twoColours = {0xFF, 0, 0, 0, 0xFF, 0};
    const std::vector<uint8_t> index3Transparent = {0x21, 0xF9, 4, 1, 0, 0, 3, 0};
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"no_table.gif", dot({}, {}, 0x44)},          // index 0, no table at all
        {"past_table.gif", dot(twoColours, {}, 0x5C)},  // index 3 of 2
        {"other_clear.gif", dot(twoColours, {0x21, 0xF9, 4, 1, 0, 0, 2, 0}, 0x5C)},
        {"clear_unset.gif", dot(twoColours, {0x21, 0xF9, 4, 0, 0, 0, 3, 0}, 0x5C)},
        {"crossing.pcx", RunPerLinePcx(kWidth + 3)},
        {"half.gif", halfCodes},
        {"header.ppm", Text("P6\n5 3\n255")},  // a 5 x 3 picture's header, no samples
        {"header.pgm", Text("P5\n5 3\n255\n")},
    };
    ScratchFolder dir;
    for (const auto& [name, bytes] : cases) {
        const SpriteLoadResult result = LoadWritten(dir, name, bytes);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, kUnreadable) << name;
    }

    // The same PCX with its runs kept inside the rows opens, as do the GIFs
    // painted in a colour of their table or the transparent index.
    EXPECT_TRUE(LoadWritten(dir, "rows.pcx", RunPerLinePcx(kWidth)).ok);
    const SpriteLoadResult inTable = LoadWritten(dir, "in_table.gif", dot(twoColours, {}, 0x4C));
    ASSERT_TRUE(inTable.ok);
    EXPECT_EQ(inTable.frames[0].GetGreen(0, 0), 0xFF);
    const SpriteLoadResult clear = LoadWritten(dir, "clear.gif", dot(twoColours, index3Transparent, 0x5C));
    ASSERT_TRUE(clear.ok);
    EXPECT_EQ(clear.frames[0].GetAlpha(0, 0), 0);
}

namespace {

// Where each scan of a JPEG starts (its marker).
std::vector<size_t> ScanStarts(const std::vector<uint8_t>& jpeg)
{
    std::vector<size_t> starts;
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] == 0x00 || jpeg[at + 1] == 0xFF || (jpeg[at + 1] & 0xF8) == 0xD0) {
            ++at;  // coded data, stuffed bytes, fill and restart markers
            continue;
        }
        if (jpeg[at + 1] == 0xD9)
            break;
        if (jpeg[at + 1] == 0xDA)
            starts.push_back(at);
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return starts;
}

}  // namespace

// The decoder paints whatever a scan lacks grey once its data stops at a
// marker (or at the end of the file, where it makes one up); an end marker
// missing after whole scans loses nothing. The progressive files (libjpeg's
// encoder, its usual script of ten scans; one with restart markers every two
// blocks) refine what their first scans began in later ones.
TEST(TruncatedImages, JpegScansMustHoldEveryBlock)
{
    const wxImage photo = FromIndices(Indices(256));
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"colour", Encoded(photo, wxBITMAP_TYPE_JPEG)},
        {"grey", Encoded(photo.ConvertToGreyscale(), wxBITMAP_TYPE_JPEG)},
        {"progressive 4:2:0", ReadTestData("progressive_420_restarts.jpg")},
        {"progressive 4:4:4", ReadTestData("progressive_444.jpg")},
    };
    ScratchFolder dir;
    for (const auto& [kind, whole] : files) {
        SCOPED_TRACE(kind);
        const std::vector<size_t> scans = ScanStarts(whole);
        ASSERT_FALSE(scans.empty());
        const size_t scan = scans[0] + 2 + (size_t(whole[scans[0] + 2]) << 8 | whole[scans[0] + 3]);
        const size_t end = whole.size() - 2;
        ASSERT_EQ(whole[end], 0xFF);
        ASSERT_EQ(whole[end + 1], 0xD9);
        const SpriteLoadResult reference = LoadWritten(dir, "whole.jpg", whole);
        ASSERT_TRUE(reference.ok) << reference.error;

        std::vector<std::pair<std::string, std::vector<uint8_t>>> refused = {
            {"quarter with end marker", Cut(whole, scan + (end - scan) / 4, {0xFF, 0xD9})},
            {"half with end marker", Cut(whole, scan + (end - scan) / 2, {0xFF, 0xD9})},
            {"half before another marker", Cut(whole, scan + (end - scan) / 2, {0xFF, 0xFE, 0, 2, 0xFF, 0xD9})},
            {"three quarters, no marker", Cut(whole, scan + 3 * (end - scan) / 4)},
            {"header alone with end marker", Cut(whole, scan, {0xFF, 0xD9})},
            {"claims 9000 x 9000", ResizedJpeg(whole, 9000, 9000)},  // over the same few blocks
        };
        for (size_t i = 1; i < scans.size(); ++i)
            refused.emplace_back("whole scans up to scan " + std::to_string(i), Cut(whole, scans[i], {0xFF, 0xD9}));
        for (const auto& [what, bytes] : refused) {
            const SpriteLoadResult result = LoadWritten(dir, "cut.jpg", bytes);
            EXPECT_FALSE(result.ok) << what;
            EXPECT_EQ(result.error, kUnreadable) << what;
        }
        const std::pair<std::string, std::vector<uint8_t>> opened[] = {
            {"without its end marker", Cut(whole, end)},
            {"without the marker's last byte", Cut(whole, end + 1)},
            {"with bytes after the end marker", Cut(whole, whole.size(), {1, 2, 3})},
        };
        for (const auto& [what, bytes] : opened) {
            const SpriteLoadResult result = LoadWritten(dir, "open.jpg", bytes);
            ASSERT_TRUE(result.ok) << what << ": " << result.error;
            EXPECT_TRUE(SameFrame(result.frames[0], reference.frames[0])) << what;
        }
    }
}

namespace {

// A PNM of kWidth x kHeight samples up to `maximum`, 16-bit big-endian when
// binary, and the 8-bit picture it stands for (each sample rounded).
std::pair<std::vector<uint8_t>, wxImage> WidePnm(char kind, uint32_t maximum)
{
    const bool binary = kind == '5' || kind == '6';
    const int channels = kind == '3' || kind == '6' ? 3 : 1;
    std::string text = std::string("P") + kind + "\n# wide\n" + std::to_string(kWidth) + " " +
                       std::to_string(kHeight) + "\n" + std::to_string(maximum) + "\n";
    wxImage expected(kWidth, kHeight, false);
    std::mt19937 rng(11);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        uint8_t rgb[3];
        for (int c = 0; c < channels; ++c) {
            const uint32_t v = i < 4 ? (i == 0 ? 0 : i == 1 ? maximum : i == 2 ? maximum / 2 : 1) : rng() % (maximum + 1);
            rgb[c] = uint8_t((v * 255 + maximum / 2) / maximum);
            if (binary)
                text += {char(v >> 8), char(v & 0xFF)};
            else
                text += std::to_string(v) + (c + 1 == channels ? "\n" : " ");
        }
        for (int c = 0; c < 3; ++c)
            expected.GetData()[3 * i + c] = rgb[channels == 3 ? c : 0];
    }
    return {Text(text), expected};
}

}  // namespace

// Samples above 8 bits are scaled to 8, rounded; the toolkit would read each
// binary one as two bytes' worth of black.
TEST(TruncatedImages, WidePnmSamplesAreScaledToEightBits)
{
    ScratchFolder dir;
    const std::pair<char, uint32_t> kinds[] = {{'6', 65535}, {'5', 65535}, {'6', 1000}, {'3', 65535}, {'2', 4095}};
    for (const auto& [kind, maximum] : kinds) {
        SCOPED_TRACE(std::string("P") + kind + " up to " + std::to_string(maximum));
        const auto [bytes, expected] = WidePnm(kind, maximum);
        const SpriteLoadResult result = LoadWritten(dir, "wide.pnm", bytes);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(SameFrame(result.frames[0], expected));

        // Binary ones cut by a byte, and to the length 8-bit samples would
        // need; text ones in half (they may end inside their last number).
        const bool binary = kind == '5' || kind == '6';
        const size_t samplesAt = std::string(bytes.begin(), bytes.end()).find(std::to_string(maximum) + "\n") +
                                 std::to_string(maximum).size() + 1;
        const std::vector<size_t> cuts =
            binary ? std::vector<size_t>{bytes.size() - 1, samplesAt + (bytes.size() - samplesAt) / 2}
                   : std::vector<size_t>{bytes.size() / 2};
        for (const size_t cut : cuts) {
            const SpriteLoadResult cutResult = LoadWritten(dir, "cut.pnm", Cut(bytes, cut));
            EXPECT_FALSE(cutResult.ok) << "cut to " << cut;
            EXPECT_EQ(cutResult.error, kUnreadable) << "cut to " << cut;
        }
    }
}

// Tiny files whose headers claim huge pictures: each decoder would make the
// picture before finding the data short, so they are refused from what the
// file's length allows (text samples take two bytes, an RLE packet at most
// 128 pixels) before any decoder runs.
TEST(TruncatedImages, TinyFilesClaimingHugePicturesAreRefusedFromTheirLength)
{
    auto tga = [](uint8_t type) {
        return Bytes().Raw({0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0}).U16(11000).U16(11000).Raw({24, 0x20, 0xFF, 1, 2, 3})
            .b;
    };
    std::vector<uint8_t> rawPcx = PcxHeader(false, 3, 11000);
    rawPcx[8] = rawPcx[10] = uint8_t(10999 & 0xFF);
    rawPcx[9] = rawPcx[11] = uint8_t(10999 >> 8);
    rawPcx.resize(rawPcx.size() + 100, 0);
    std::vector<uint8_t> bmp =
        Bytes().Raw({'B', 'M'}).U32(154).U32(0).U32(54).U32(40).U32(11000).U32(11000).U16(1).U16(24).U32(0).U32(0)
            .U32(0).U32(0).U32(0).U32(0).b;
    bmp.resize(154, 0);
    const std::tuple<const char*, wxBitmapType, std::vector<uint8_t>> cases[] = {
        {"rle.tga", wxBITMAP_TYPE_TGA, tga(10)},
        {"raw.tga", wxBITMAP_TYPE_TGA, tga(2)},
        {"text.ppm", wxBITMAP_TYPE_PNM, Text("P3\n8000 8000\n255\n1 2 3\n")},
        {"text.pgm", wxBITMAP_TYPE_PNM, Text("P2\n8000 8000\n255\n1 2 3\n")},
        {"raw.pcx", wxBITMAP_TYPE_PCX, rawPcx},
        {"strips_past_end.tif", wxBITMAP_TYPE_TIFF, TiffFile(11000, 11000, 3, 8, 64, std::vector<uint8_t>(100))},
        {"photo.dib", wxBITMAP_TYPE_BMP, bmp},
    };
    ScratchFolder dir;
    for (const auto& [name, type, bytes] : cases) {
        EXPECT_FALSE(HoldsWholeImage(type, ImageBytes{bytes.data(), bytes.size()})) << name;
        const SpriteLoadResult result = LoadWritten(dir, name, bytes);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, kUnreadable) << name;
    }
}

// libtiff goes on past a strip it can't decode and leaves its rows blank.
TEST(TruncatedImages, TiffStripsThatDontDecodeAreRefused)
{
    wxImage tall = FromIndices(Indices(256)).Scale(kWidth * 4, kHeight * 8);
    tall.SetOption(wxIMAGE_OPTION_COMPRESSION, 8);  // deflate, in strips of a few rows
    const std::vector<uint8_t> whole = Encoded(tall, wxBITMAP_TYPE_TIFF);
    ASSERT_FALSE(whole.empty());
    std::vector<uint8_t> damaged = whole;
    std::fill(damaged.begin() + damaged.size() / 3, damaged.begin() + damaged.size() / 3 + 16, 0xFF);
    ScratchFolder dir;
    EXPECT_TRUE(LoadWritten(dir, "whole.tif", whole).ok);
    const SpriteLoadResult result = LoadWritten(dir, "damaged.tif", damaged);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kUnreadable);
}

// A PNG chunk claiming more than the data holds, or PNG data without its end
// chunk, is refused before libpng is handed it (it would inflate stale bytes
// for the claimed length), as an image, an S32 frame and a BLK32 tile alike.
TEST(TruncatedImages, PngChunksMustLieWithinTheData)
{
    wxImage frame = Noise(128, 128, false, 5);
    frame.InitAlpha();
    std::vector<uint8_t> s32, blk32;
    wxString error;
    ASSERT_TRUE(EncodeS32({frame}, s32, error, {})) << error;
    bool padded = false;
    ASSERT_TRUE(EncodeBackground({frame}, true, 0, padded, blk32, error, {})) << error;
    const std::vector<uint8_t> png = Encoded(frame, wxBITMAP_TYPE_PNG);

    // The last IDAT's length made to claim 274 MB, its data still whole:
    // libpng would read on for the rest. IEND's type changed.
    const auto idatPastEnd = [](std::vector<uint8_t> bytes) {
        size_t last = 0;
        for (size_t at = 4; at + 4 <= bytes.size(); ++at)
            if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "IDAT"))
                last = at;
        const uint8_t huge[] = {0x10, 0x61, 0x00, 0x00};
        std::copy(huge, huge + 4, bytes.begin() + last - 4);
        return bytes;
    };
    const auto noEnd = [](std::vector<uint8_t> bytes) {
        for (size_t at = 0; at + 4 <= bytes.size(); ++at)
            if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "IEND"))
                bytes[at + 3] = 'X';
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> whole;
        wxString message;
    } files[] = {
        {"tile.png", png, kUnreadable},
        {"one.s32", s32, "Could not read the PNG for frame 0."},
        {"room.blk32", blk32, "Could not read the PNG for background tile 0."},
    };
    // libpng refuses these too, but only once it has read the claimed length
    // (seconds), so the rule itself is checked as well as the messages.
    EXPECT_TRUE(PngChunksAreWhole(ImageBytes{png.data(), png.size()}));
    for (const auto& damaged : {idatPastEnd(png), noEnd(png), Cut(png, png.size() - 1)})
        EXPECT_FALSE(PngChunksAreWhole(ImageBytes{damaged.data(), damaged.size()}));
    ScratchFolder dir;
    for (const auto& file : files) {
        ASSERT_TRUE(LoadWritten(dir, file.name, file.whole).ok) << file.name;
        for (const auto& damaged : {idatPastEnd(file.whole), noEnd(file.whole)}) {
            const SpriteLoadResult result = LoadWritten(dir, file.name, damaged);
            EXPECT_FALSE(result.ok) << file.name;
            EXPECT_EQ(result.error, file.message) << file.name;
        }
    }
}
