#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "document/byte_buffer.h"
#include "document/scratch_dir.h"
#include "document/sprite_loader.h"

namespace {

void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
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
        {"frame.s16", 1},     {"frame.S16", 1},       {"a.c16", 2},        {"a.s32", 3},
        {"walk.bmp", 4},      {"back.blk", 5},        {"back.Blk32", 6},   {"sprite.tar.s16", 1},
        {"frame.png", 0},     {"noextension", 0},     {"/dir.s16/file", 0}, {"/x/y.blk32.png", 0},
    };
    for (const auto& [path, code] : cases)
        EXPECT_EQ(SpriteReaderCodeForPath(path), code) << path;
}

TEST(Loader, ReportsFilesItCannotRead)
{
    ScratchDir dir;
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
    ScratchDir dir;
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
        EXPECT_EQ(result.format, 3);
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
    // A 118-byte BMP claiming 20000 x 20000.
    auto bmp = [](int32_t w, int32_t h) {
        std::vector<uint8_t> b = {'B', 'M', 118, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
        for (int32_t v : {w, h})
            for (int i = 0; i < 4; ++i)
                b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        b.insert(b.end(), {1, 0, 24, 0});
        b.resize(118, 0);
        return b;
    };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"huge.png", png(60000, 60000)},
        {"overflow.png", png(30000, 30000)},  // within the budget, but 3 bytes a pixel overflow int
        {"wide.png", png(0x7FFFFFFF, 1)},
        {"huge.gif", gif(65535, 65535)},
        {"huge.jpg", jpeg(65000, 65000)},
        {"huge.tif", tiff(50000, 50000)},
        {"named.s16.png", png(100000, 100000)},
        // The BMP sheet route reads and checks its file the same way.
        {"sheet.bmp", bmp(20000, 20000)},
        {"png.bmp", png(60000, 60000)},
    };
    ScratchDir dir;
    for (const auto& [name, bytes] : cases) {
        WriteRaw(dir.File(name), bytes);
        const SpriteLoadResult result = LoadSpriteFile(dir.File(name), {});
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.error, "The image is too large to load.") << name;
    }
}

// Game extensions reach their readers with the bytes; whatever those say,
// the loader returns a failure with a message or frames, never a crash.
TEST(Loader, HandsGameFilesToTheirReaders)
{
    ScratchDir dir;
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
