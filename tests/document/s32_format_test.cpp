/*
 * Tests the S32 format, in which a table of offsets and sizes is followed by one PNG for each
 * frame. Encode and Decode wrap the real writer and reader, while Bytes and OneFrameFile build
 * files that the writer would not produce. PNG keeps pixels exactly, so round trips are compared
 * with the source frames themselves. The rest covers the memory budget, refused input, failed
 * allocation and cancelling, with error messages compared word for word.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <wx/mstream.h>

#include "document/decode_budget.h"
#include "document/s32_format.h"
#include "document/sprite_file_test_util.h"
#include "support/test_images.h"

using spritetest::Bytes;
using spritetest::RandomFrame;
using spritetest::SameFrame;

namespace {

SpriteLoadResult Decode(const std::vector<uint8_t>& bytes, uint64_t budgetBytes = DecodeBudget::kDefaultBytes,
                        const ProgressCallback& progress = {})
{
    return spritetest::DecodeWith(DecodeS32, bytes, budgetBytes, progress);
}

// A failed encode is recorded as a test failure but doesn't stop the caller, which then goes on
// with whatever bytes there are.
std::vector<uint8_t> Encode(const std::vector<wxImage>& frames)
{
    std::vector<uint8_t> bytes;
    wxString error;
    EXPECT_TRUE(EncodeS32(frames, bytes, error, {})) << error.ToStdString();
    return bytes;
}

// Reads a little-endian value without checking the range, so the caller must know that 4 bytes
// exist at that position. Each byte is widened before the shift, as a top byte of 128 or more
// would otherwise overflow a signed int.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t U16At(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// A one-frame S32 file around the given PNG bytes.
std::vector<uint8_t> OneFrameFile(const std::vector<uint8_t>& png)
{
    // The table always says 1 x 1, whatever the PNG holds. The PNG starts at 6 + 8 = 14.
    return Bytes().U32(4).U16(1).U32(14).U16(1).U16(1).Raw(png).b;
}

}  // namespace

TEST(S32Format, WritesTheHeaderTableBeforeThePngsBackToBack)
{
    std::mt19937 rng(2);
    const wxImage first = RandomFrame(5, 7, rng);
    const wxImage second = RandomFrame(12, 3, rng);
    const std::vector<uint8_t> bytes = Encode({first, second});
    // Two frames take 6 + 2 * 8 = 22 bytes of table. The fixed positions read below lie inside
    // them, so this has to stop the test if the file is shorter.
    ASSERT_GE(bytes.size(), 22u);
    EXPECT_EQ(U32At(bytes, 0), 4u);
    EXPECT_EQ(U16At(bytes, 4), 2u);
    // A table entry is 8 bytes, offset then width and height, so the second entry begins at 14.
    const uint32_t offset0 = U32At(bytes, 6), offset1 = U32At(bytes, 14);
    EXPECT_EQ(offset0, 22u);
    EXPECT_EQ((std::vector<int>{U16At(bytes, 10), U16At(bytes, 12), U16At(bytes, 18), U16At(bytes, 20)}),
              (std::vector<int>{5, 7, 12, 3}));
    // Each frame's bytes are exactly the PNG wxImage writes for it.
    const std::vector<uint8_t> png0 = Png(first), png1 = Png(second);
    // The second PNG starts right where the first one ends, with no padding. The reader takes the
    // next frame's offset as the end of a PNG, so a gap would be counted as part of it.
    EXPECT_EQ(offset1, 22u + png0.size());
    EXPECT_EQ(bytes.size(), 22u + png0.size() + png1.size());
    EXPECT_TRUE(std::equal(png0.begin(), png0.end(), bytes.begin() + 22));
    EXPECT_TRUE(std::equal(png1.begin(), png1.end(), bytes.begin() + offset1));
}

TEST(S32Format, RoundTripsFramesExactly)
{
    std::mt19937 rng(4);
    std::vector<wxImage> frames;
    // Besides single pixels and odd sizes this has a very wide and a tall frame.
    for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {17, 9}, {40000, 1}, {2, 300}})
        frames.push_back(RandomFrame(w, h, rng));
    const SpriteLoadResult back = Decode(Encode(frames));
    ASSERT_TRUE(back.ok) << back.error.ToStdString();
    EXPECT_EQ(back.format, SpriteFormatS32);
    // The 555 layout has no meaning for 32-bit frames, and the field stays 0.
    EXPECT_EQ(back.is555, 0);
    ASSERT_EQ(back.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(SameFrame(back.frames[i], frames[i])) << "frame " << i;
}

TEST(S32Format, FramesWithoutAlphaAreWrittenAndReadOpaque)
{
    std::mt19937 rng(6);
    const wxImage noAlpha = RandomFrame(6, 4, rng, false);
    const std::vector<uint8_t> file = Encode({noAlpha});
    EXPECT_FALSE(noAlpha.HasAlpha());  // the document's frame is not changed
    SpriteLoadResult back = Decode(file);
    ASSERT_TRUE(back.ok) << back.error.ToStdString();
    ASSERT_TRUE(back.frames[0].HasAlpha());
    EXPECT_TRUE(SameFrame(back.frames[0], noAlpha));

    // A PNG with no alpha of its own, whose header claims another size.
    std::vector<uint8_t> other = Bytes().U32(4).U16(1).U32(14).U16(10).U16(10).Raw(Png(RandomFrame(32, 48, rng, false))).b;
    back = Decode(other);
    ASSERT_TRUE(back.ok) << back.error.ToStdString();
    // The size comes from the PNG. The 10 x 10 in the table is ignored and doesn't make the file
    // invalid.
    EXPECT_EQ(back.frames[0].GetSize(), wxSize(32, 48));
    ASSERT_TRUE(back.frames[0].HasAlpha());
    // The last of the 1536 pixels, so the added alpha is checked at the far end of the frame.
    EXPECT_EQ(back.frames[0].GetAlpha()[32 * 48 - 1], 255);
}

// A PNG frame needs 8 bytes a pixel while wx decodes it and keeps 4. One
// frame past the whole allowance is named; frames that fit alone but not
// together are reported as a whole, counted from every frame's PNG header
// before any is decoded.
TEST(S32Format, BudgetChargesWhatThePngDecoderHolds)
{
    // A single colour compresses well, which keeps the encoded files small although the frames
    // have a million pixels.
    auto solid = [](int w, int h) {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 40, 80, 120);
        image.InitAlpha();
        image.GetAlpha()[0] = 0;
        return image;
    };
    // At 8 bytes a pixel, small needs 8,000,000 bytes and fits, while large needs 11,520,000 and
    // doesn't.
    const wxImage small = solid(1000, 1000), large = solid(1200, 1200);
    const wxImage whole = solid(1000, 1250), pixel = solid(1, 1);  // 10 MB at the decoder's rate, and 8 bytes
    const uint64_t budget = 10'000'000;
    struct Case {
        const char* what;
        std::vector<wxImage> frames;
        const char* error;  // empty: loads
    };
    // The need is the highest point reached while decoding in order: 4 bytes for each pixel
    // already kept plus 8 for each pixel of the current frame. Three small frames reach 4 + 4 + 8
    // = 16 million bytes, or 15.3 MiB. A single pixel before whole makes it 10,000,004 and fails.
    // After whole, only 5,000,000 are still held, so the pixel fits easily and the order of frames
    // matters.
    const Case cases[] = {
        // 1200 x 1200 would fit at 4 bytes a pixel, not at the decoder's 8.
        {"one frame over it all", {small, large}, "Frame 1 is too large to load (1200x1200 pixels)."},
        {"frames over it together", {small, small, small},
         "The frames together are too large to load (they need 15.3 MiB; the limit is 9.5 MiB)."},
        {"exactly the allowance", {whole}, ""},
        // Decoded last, the big frame's peak comes on top of what is kept.
        {"a kept pixel before it", {pixel, whole},
         "The frames together are too large to load (they need 9.6 MiB; the limit is 9.5 MiB)."},
        {"a pixel after it", {whole, pixel}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [result, decoded] = spritetest::DecodeCounting(DecodeS32, Encode(c.frames), budget);
        EXPECT_EQ(result.error.ToStdString(), c.error);
        const bool loads = *c.error == 0;
        EXPECT_EQ(result.ok, loads);
        EXPECT_EQ(decoded, loads ? c.frames.size() : 0u);
    }
}

TEST(S32Format, MalformedFilesFailWithTheirMessage)
{
    std::mt19937 rng(8);
    const std::vector<uint8_t> png = Png(RandomFrame(4, 4, rng));
    std::vector<uint8_t> cutPng(png.begin(), png.begin() + png.size() / 2);
    // A real PNG start whose IHDR claims 50000 x 50000.
    std::vector<uint8_t> hugePng(png.begin(), png.begin() + 33);
    for (int at : {16, 20}) {
        // PNG numbers are big-endian, with the width at 16 and the height at 20; 0xC350 is 50000.
        // The chunk's checksum is left as it was, so the expected message relies on the size being
        // judged before the checksum is.
        hugePng[at] = 0, hugePng[at + 1] = 0, hugePng[at + 2] = 0xC3, hugePng[at + 3] = 0x50;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
        uint64_t budget = DecodeBudget::kDefaultBytes;
    };
    // A frame's PNG runs from its offset to the next frame's offset, or to the end of the file for
    // the last frame. The start must lie below the end and the end inside the file, which is why
    // equal, swapped and too large offsets give the same message. The bytes that are not a PNG
    // number 24, enough to reach the place of the width and height, so the signature has to be
    // checked too.
    const Case cases[] = {
        {"five bytes", {4, 0, 0, 0, 1}, "File is too small to contain an S32 header."},
        {"flags 0", Bytes().U32(0).U16(0).b, "The file header is missing the S32 format flag."},
        {"header table cut", Bytes().U32(4).U16(2).U32(22).U16(1).U16(1).U32(22).U16(1).b,
         "The file ends before all frame headers can be read."},
        {"equal offsets", Bytes().U32(4).U16(2).U32(22).U16(4).U16(4).U32(22).U16(4).U16(4).Raw(png).b,
         "Frame 0 has an invalid PNG byte range (start 22, end 22)."},
        {"last offset at the end of the file", Bytes().U32(4).U16(1).U32(14).U16(4).U16(4).b,
         "Frame 0 has an invalid PNG byte range (start 14, end 14)."},
        {"next offset past the end", Bytes().U32(4).U16(2).U32(22).U16(4).U16(4).U32(9999).U16(4).U16(4).Raw(png).b,
         "Frame 0 has an invalid PNG byte range (start 22, end 9999)."},
        {"offsets out of order", Bytes().U32(4).U16(2).U32(30).U16(4).U16(4).U32(22).U16(4).U16(4).Raw(png).b,
         "Frame 0 has an invalid PNG byte range (start 30, end 22)."},
        {"not a PNG", OneFrameFile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
         "Could not read the PNG for frame 0."},
        {"PNG cut short", OneFrameFile(cutPng), "Could not read the PNG for frame 0."},
        {"PNG claiming 50000 x 50000", OneFrameFile(hugePng), "Frame 0 is too large to load (50000x50000 pixels)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpriteLoadResult result = Decode(c.bytes, c.budget);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.ToStdString(), c.error);
        // The format is set on failure as well.
        EXPECT_EQ(result.format, SpriteFormatS32);
    }

    // A count of zero is a valid file to read, although the writer refuses to save one.
    const SpriteLoadResult empty = Decode(Bytes().U32(4).U16(0).b);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.frames.empty());
}

TEST(S32Format, WriterRefusesWhatTheFileCannotHold)
{
    const wxImage pixel(1, 1);
    struct Case {
        const char* what;
        std::vector<wxImage> frames;
        const char* error;
    };
    // 65535 is the largest value of the 16-bit count, width and height. The faulty frame comes
    // second in two cases, so the message must carry its index and not just 0.
    const Case cases[] = {
        {"no frames", {}, "There are no frames to save."},
        {"65536 frames", std::vector<wxImage>(65536, pixel), "An S32 file cannot hold more than 65535 frames."},
        {"an unusable frame", {pixel, wxImage()}, "Could not convert frame 1 to PNG."},
        {"65536 tall", {pixel, wxImage(1, 65536, false)},
         "Frame 1 is 1x65536 pixels, but S32 files hold frames of at most 65535 x 65535 pixels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = {7};
        wxString error;
        EXPECT_FALSE(EncodeS32(c.frames, bytes, error, {}));
        EXPECT_EQ(error.ToStdString(), c.error);
        // A refused save must leave the caller's old bytes in place, also when an earlier frame
        // was fine.
        EXPECT_EQ(bytes, std::vector<uint8_t>{7});
    }
}

TEST(S32Format, WriterFailsCleanlyWithoutMemoryForAFramesCopy)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators abort on a failed allocation instead of failing it";
#else
    // A frame without alpha is encoded from a copy given one; a copy that
    // can't be allocated fails the save instead of crashing it.
    const int side = 20000;
    // 1.2 GB of colour, which the copy would have to duplicate before alpha is added.
    const size_t bytes = size_t(side) * side * 3;
    // The pages are reserved but not written, so the source image costs hardly any real memory.
    unsigned char* rgb = spritetest::UntouchedPixels(bytes);
    if (!rgb)
        GTEST_SKIP() << "cannot reserve the address space";
    // The source is reserved before the 64 MiB limit applies, so it is the copy that can't be had.
    // The work runs in a child process to keep the limit away from the other tests, and its
    // verdict comes back as one bool.
    EXPECT_TRUE(spritetest::InChildWithAddressSpaceLimit(size_t(64) << 20, [&] {
        std::vector<uint8_t> out;
        wxString error;
        // The last argument marks the pixels as not owned by the image, so wxImage won't free
        // memory it didn't allocate.
        return !EncodeS32({wxImage(side, side, rgb, true)}, out, error, {}) &&
               error == "Could not convert frame 0 to PNG." && out.empty();
    }));
    // Released by hand for that reason, and not before the child has finished with it.
    munmap(rgb, bytes);
#endif
}

TEST(S32Format, ReportsProgressAndStopsWhenCancelled)
{
    std::mt19937 rng(10);
    const std::vector<wxImage> frames = {RandomFrame(2, 2, rng), RandomFrame(3, 1, rng), RandomFrame(1, 4, rng)};
    std::vector<std::string> calls;
    // Agrees to go on at value 0 and declines at 1, so two calls are expected out of three frames.
    auto stopAtSecond = [&calls](int value, int total, const wxString& message) {
        calls.push_back(std::to_string(value) + "/" + std::to_string(total) + " " + message.ToStdString());
        return value < 1;
    };
    std::vector<uint8_t> bytes = {42};
    wxString error;
    EXPECT_FALSE(EncodeS32(frames, bytes, error, stopAtSecond));
    EXPECT_EQ(error, "Cancelled.");
    EXPECT_EQ(bytes, std::vector<uint8_t>{42});
    EXPECT_EQ(calls, (std::vector<std::string>{"0/3 Encoding frames", "1/3 Encoding frames"}));

    calls.clear();
    // Encode passes an empty callback, so the list holds the decoder's calls alone.
    const SpriteLoadResult result = Decode(Encode(frames), DecodeBudget::kDefaultBytes, stopAtSecond);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Cancelled.");
    EXPECT_EQ(calls, (std::vector<std::string>{"0/3 Decoding frames", "1/3 Decoding frames"}));
}
