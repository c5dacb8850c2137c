/*
 * Tests the readers and writers of the two 16-bit sprite formats, raw S16 and run-coded C16, with
 * exact bytes, round trips and damaged input. Frames go through EncodeWith to bytes and back
 * through Decode, which serves both formats because the flags at the start of the data tell them
 * apart. At16BitPrecision supplies the image to expect after the loss of colour bits, without
 * using the encoders. Malformed files are put together by hand, and error messages are compared
 * word for word, so a changed message has to be changed here too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <unistd.h>

#include "document/decode_budget.h"
#include "document/c16_format.h"
#include "document/s16_format.h"
#include "document/s32_format.h"
#include "document/sprite_loader.h"
#include "document/sprite_file_test_util.h"
#include "support/scratch_folder.h"

using spritetest::Bytes;
using spritetest::RandomFrame;
using spritetest::SameFrame;
using spritetest::TwoByTwo;

namespace {

// DecodeS16 reads C16 data as well; the format it found is in the result's format field, which the
// tests compare with the one they encoded.
SpriteLoadResult Decode(const std::vector<uint8_t>& bytes, uint64_t budgetBytes = DecodeBudget::kDefaultBytes,
                        const ProgressCallback& progress = {})
{
    return spritetest::DecodeWith(DecodeS16, bytes, budgetBytes, progress);
}

// Any format other than SpriteFormatS16 is encoded as C16. A caller that passes error expects a
// refusal and checks the message itself; without it, a failed encode fails the running test,
// though the bytes are still returned.
std::vector<uint8_t> EncodeWith(int format, const std::vector<wxImage>& frames, int is555, wxString* error = nullptr,
                                const ProgressCallback& progress = {})
{
    std::vector<uint8_t> bytes;
    wxString message;
    bool ok = false;
    if (format == SpriteFormatS16) {
        ok = EncodeS16(frames, is555, bytes, message, progress);
    } else {
        ok = EncodeC16(frames, is555, bytes, message, progress);
    }
    if (error)
        *error = message;
    else
        EXPECT_TRUE(ok) << message.ToStdString();
    return bytes;
}

// What a frame looks like after a trip through 16 bits, worked out from the
// bit layouts directly.
wxImage At16BitPrecision(const wxImage& source, int is555)
{
    // The image starts black, so a pixel skipped below ends up with colour 0 and alpha 0, whatever
    // colour the transparent source pixel had.
    wxImage out(source.GetWidth(), source.GetHeight(), true);
    out.InitAlpha();
    const size_t count = size_t(source.GetWidth()) * source.GetHeight();
    for (size_t i = 0; i < count; ++i) {
        // Alpha becomes a yes or no: 127 turns transparent, 128 turns fully opaque. A source
        // without alpha is opaque throughout.
        if (source.HasAlpha() && source.GetAlpha()[i] < 128) {
            out.GetAlpha()[i] = 0;
            continue;
        }
        // Red and blue keep their top 5 bits; green keeps 5 with is555 and 6 without.
        unsigned r = source.GetData()[3 * i] >> 3, b = source.GetData()[3 * i + 2] >> 3;
        unsigned g = source.GetData()[3 * i + 1] >> (is555 ? 3 : 2);
        // The stored value 0 means transparent, so opaque black can't use it. With 1 in each
        // channel it is stored as 0x0821 in 565 or 0x0421 in 555, and reads back as (8, 4, 8) or
        // (8, 8, 8).
        if (r == 0 && g == 0 && b == 0)
            r = g = b = 1;  // opaque black is stored as the darkest non-zero value
        // The top bits are repeated in the low ones so that the full range is reached: 31 gives
        // 248 | 7 = 255. A red of 200 is kept as 25 and comes back as 200 | 6 = 206; a 6-bit green
        // of 200 is kept as 50 and comes back as 203.
        out.GetData()[3 * i] = uint8_t(r << 3 | r >> 2);
        out.GetData()[3 * i + 1] = is555 ? uint8_t(g << 3 | g >> 2) : uint8_t(g << 2 | g >> 4);
        out.GetData()[3 * i + 2] = uint8_t(b << 3 | b >> 2);
        out.GetAlpha()[i] = 255;
    }
    return out;
}

// Reads the bytes from the given position to the end as little-endian 16-bit values. Colour values
// are returned along with the run tags, so an index into the result has to count both. A single
// byte left at the end is dropped.
std::vector<uint16_t> Tags(const std::vector<uint8_t>& bytes, size_t from)
{
    std::vector<uint16_t> tags;
    for (size_t i = from; i + 1 < bytes.size(); i += 2)
        tags.push_back(uint16_t(bytes[i] | bytes[i + 1] << 8));
    return tags;
}

}  // namespace

TEST(S16Format, GoldenBytesOfATwoByTwoFrame)
{
    struct Case {
        int format, is555;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {SpriteFormatS16, 0, {1, 0, 0, 0, 1, 0, 14, 0, 0, 0, 2, 0, 2, 0,  //
                              0xFF, 0xFF, 0, 0, 0x21, 0x08, 0x00, 0xF8}},
        {SpriteFormatS16, 1, {0, 0, 0, 0, 1, 0, 14, 0, 0, 0, 2, 0, 2, 0,  //
                              0xFF, 0x7F, 0, 0, 0x21, 0x04, 0x00, 0x7C}},
        // H = 18: line 0 at 18, line 1 at 26; each row ends in 0, the frame in one more 0.
        {SpriteFormatC16, 0, {3, 0, 0, 0, 1, 0, 18, 0, 0, 0, 2, 0, 2, 0, 26, 0, 0, 0,  //
                              3, 0, 0xFF, 0xFF, 2, 0, 0, 0,                              //
                              5, 0, 0x21, 0x08, 0x00, 0xF8, 0, 0,                        //
                              0, 0}},
        {SpriteFormatC16, 1, {2, 0, 0, 0, 1, 0, 18, 0, 0, 0, 2, 0, 2, 0, 26, 0, 0, 0,  //
                              3, 0, 0xFF, 0x7F, 2, 0, 0, 0,                              //
                              5, 0, 0x21, 0x04, 0x00, 0x7C, 0, 0,                        //
                              0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " is555 " << c.is555);
        const std::vector<uint8_t> bytes = EncodeWith(c.format, {TwoByTwo()}, c.is555);
        EXPECT_EQ(bytes, c.bytes);
        const SpriteLoadResult back = Decode(bytes);
        ASSERT_TRUE(back.ok) << back.error.ToStdString();
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.is555, c.is555);
        ASSERT_EQ(back.frames.size(), 1u);
        // The frame read back is compared with the computed loss, not with the source, since 8-bit
        // colours don't survive exactly in general.
        EXPECT_TRUE(SameFrame(back.frames[0], At16BitPrecision(TwoByTwo(), c.is555)));
    }
}

TEST(S16Format, RoundTripsRandomFramesOfOddSizes)
{
    // The fixed seed gives the same frames on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<wxImage> frames;
    for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {17, 9}, {31, 33}, {64, 2}, {5, 40}})
        frames.push_back(RandomFrame(w, h, rng));
    frames.push_back(RandomFrame(7, 3, rng, false));  // no alpha: every pixel opaque
    // The same frames go through all four pairings of format and bit layout in one file, so an
    // offset that goes wrong after one frame shows in the frames behind it.
    for (int format : {SpriteFormatS16, SpriteFormatC16})
        for (int is555 : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " is555 " << is555);
            const SpriteLoadResult back = Decode(EncodeWith(format, frames, is555));
            ASSERT_TRUE(back.ok) << back.error.ToStdString();
            EXPECT_EQ(back.format, format);
            EXPECT_EQ(back.is555, is555);
            ASSERT_EQ(back.frames.size(), frames.size());
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_TRUE(SameFrame(back.frames[i], At16BitPrecision(frames[i], is555))) << "frame " << i;
        }
}

// A tag has 16 bits, one of which tells colour from transparent, so 15 are left for the length.
// Longer runs must be split.
TEST(S16Format, LongRowsSplitIntoRunsOfAtMost32767)
{
    wxImage clear(40000, 1, true);
    clear.InitAlpha();
    // With each alpha at 0 the row is a single transparent run of 40000, which doesn't fit one
    // tag.
    std::memset(clear.GetAlpha(), 0, 40000);
    std::mt19937 rng(3);
    // One pixel more than the cap, so each row needs a second run for its last pixel. The second
    // row puts data after the split.
    const wxImage opaque = RandomFrame(32768, 2, rng, false);

    // The tags the writer must produce, after the 10-byte frame header.
    const std::vector<uint8_t> clearC16 = EncodeWith(SpriteFormatC16, {clear}, 0);
    // The data begins at 14, as a frame of one row has no line offsets. 0xFFFE is a transparent
    // run of 32767, and the remaining 40000 - 32767 = 7233 pixels give the tag 14466. The two
    // zeros end the row and the frame.
    EXPECT_EQ(Tags(clearC16, 14), (std::vector<uint16_t>{0xFFFE, 14466, 0, 0}));
    const std::vector<uint8_t> opaqueC16 = EncodeWith(SpriteFormatC16, {opaque}, 0);
    // Two rows add one 4-byte line offset, so the data begins at 18.
    const std::vector<uint16_t> tags = Tags(opaqueC16, 18);
    // Must be an ASSERT, because the checks below index up to 32770.
    ASSERT_GT(tags.size(), 32770u);
    // A colour run of 32767. Its values fill entries 1 to 32767, which puts the next tag at 32768,
    // its single value at 32769 and the end tag at 32770.
    EXPECT_EQ(tags[0], 0xFFFF);
    EXPECT_EQ(tags[32768], 3);  // a colour run of 1
    EXPECT_EQ(tags[32770], 0);  // end of row 0

    // The raw format has no runs and takes the same frames, so the two formats are held to the
    // same result on wide rows.
    for (const wxImage& frame : {clear, opaque})
        for (int format : {SpriteFormatS16, SpriteFormatC16})
            for (int is555 : {0, 1}) {
                SCOPED_TRACE(testing::Message() << frame.GetWidth() << " wide, format " << format << " is555 " << is555);
                const SpriteLoadResult back = Decode(EncodeWith(format, {frame}, is555));
                ASSERT_TRUE(back.ok) << back.error.ToStdString();
                ASSERT_EQ(back.frames.size(), 1u);
                EXPECT_TRUE(SameFrame(back.frames[0], At16BitPrecision(frame, is555)));
            }
}

// c16::AppendRowRuns has to give byte for byte what AppendRowRunsScalar gives. The plain version
// is the reference, so a change to the coding has to be made in both.
TEST(S16Format, FastRunCoderMatchesThePlainOne)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    // Rows of every density of transparency, including runs past the cap.
    for (size_t width : {1, 2, 15, 16, 17, 33, 100, 40000, 70000})
        for (int zeroPercent : {0, 3, 50, 97, 100}) {
            std::vector<uint16_t> row(width);
            for (uint16_t& v : row)
                v = any(rng) % 100 < zeroPercent ? 0 : uint16_t(1 + any(rng) % 0xFFFF);
            // Both buffers start with a byte already in them. It has to survive, as the coders
            // append, and it makes their output begin at an odd position, where 16-bit values
            // aren't aligned.
            std::vector<uint8_t> fast = {9}, plain = {9};
            c16::AppendRowRuns(row.data(), width, fast);
            c16::AppendRowRunsScalar(row.data(), width, plain);
            EXPECT_EQ(fast, plain) << width << " wide, " << zeroPercent << "% transparent";
        }
}

// Loads real files through LoadSpriteFile, whose choice of reader must follow the flags in the
// file. A file with no frames still loads and reports its format, although the writers refuse to
// make one.
TEST(S16Format, FlagsDecideTheFormatNotTheExtension)
{
    std::mt19937 rng(5);
    const std::vector<wxImage> frames = {RandomFrame(3, 4, rng)};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int format, is555;
    };
    const Case cases[] = {
        {"coded.s16", EncodeWith(SpriteFormatC16, frames, 0), SpriteFormatC16, 0},
        {"raw.c16", EncodeWith(SpriteFormatS16, frames, 0), SpriteFormatS16, 0},
        {"raw555.c16", EncodeWith(SpriteFormatS16, frames, 1), SpriteFormatS16, 1},
        // An S32 file behind a 16-bit extension goes to the S32 reader.
        {"truly32.s16", Bytes().U32(4).U16(0).b, SpriteFormatS32, 0},
        {"empty-coded.s16", Bytes().U32(2).U16(0).b, SpriteFormatC16, 1},
        {"empty-raw.c16", Bytes().U32(1).U16(0).b, SpriteFormatS16, 0},
    };
    const ScratchFolder folder;
    const std::filesystem::path dir = folder.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / c.name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        const SpriteLoadResult result = LoadSpriteFile(wxString(path.string()), {});
        ASSERT_TRUE(result.ok) << result.error.ToStdString();
        EXPECT_EQ(result.format, c.format);
        EXPECT_EQ(result.is555, c.is555);
    }
}

TEST(S16Format, MalformedFilesFailWithTheirMessage)
{
    // A 2 x 1 raw frame, and C16 lines for 4 x 2 frames.
    const std::vector<uint8_t> rawPixels = {0xFF, 0xFF, 0x21, 0x08};
    // A 4-pixel row of tags with value 1, which is a colour run of length 0. The row would stay at
    // x = 0 however many of them are read. The line has to be rejected even though a proper end
    // tag follows.
    std::vector<uint8_t> neverEnds = Bytes().U32(3).U16(1).U32(14).U16(4).U16(1).b;
    for (int i = 0; i < 6; ++i)
        neverEnds.insert(neverEnds.end(), {1, 0});  // colour runs of 0 pixels make no progress
    neverEnds.insert(neverEnds.end(), {0, 0});
    // Every line of a 60000 x 60000 frame shares one end tag.
    Bytes sharedHuge;
    const uint32_t lineStart = 6 + 8 + 4 * 59999;
    sharedHuge.U32(3).U16(1).U32(lineStart).U16(60000).U16(60000);
    for (int y = 1; y < 60000; ++y)
        sharedHuge.U32(lineStart);
    sharedHuge.U16(0);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
        uint64_t budget = DecodeBudget::kDefaultBytes;
    };
    // Each file breaks one rule. In "raw cut inside the last frame" frame 0 has its 4 bytes at 22,
    // but frame 1 starts at 24 and needs bytes up to 28 in a file of 26. In "colour values past
    // the end" the tag 9 announces 4 colours and one follows. The size in "0x12" is width 0 by
    // height 12, not a hex number.
    const Case cases[] = {
        {"five bytes", {1, 0, 0, 0, 1}, "File is too small to contain a sprite header."},
        {"header table cut", Bytes().U32(1).U16(2).U32(22).U16(1).U16(1).U32(22).b,
         "The file ends before all frame headers can be read."},
        {"line table cut", Bytes().U32(3).U16(1).U32(18).U16(1).U16(3).U32(18).b,
         "The file ends before all frame headers can be read."},
        {"width 0", Bytes().U32(1).U16(1).U32(14).U16(0).U16(12).Raw(rawPixels).b, "Frame 0 has invalid size 0x12."},
        {"raw offset past the end", Bytes().U32(1).U16(1).U32(99).U16(2).U16(1).Raw(rawPixels).b,
         "Frame 0 pixel data runs past the end of the file."},
        {"raw cut inside the last frame",
         Bytes().U32(1).U16(2).U32(22).U16(2).U16(1).U32(24).U16(2).U16(1).Raw(rawPixels).b,
         "Frame 1 pixel data runs past the end of the file."},
        {"22 bytes claiming 26754 x 26754", Bytes().U32(1).U16(1).U32(14).U16(26754).U16(26754).Raw(rawPixels).b,
         "Frame 0 pixel data runs past the end of the file."},
        {"shared lines claiming 60000 x 60000", sharedHuge.b, "Frame 0 is too large to load (60000x60000 pixels)."},
        {"line offset past the end", Bytes().U32(3).U16(1).U32(18).U16(4).U16(2).U32(500).U16(0).U16(0).b,
         "Frame 0 line 1 is malformed."},
        {"line starting on the last byte", Bytes().U32(3).U16(1).U32(18).U16(4).U16(2).U32(20).U16(0).Raw({0}).b,
         "Frame 0 line 1 is malformed."},
        {"colour values past the end", Bytes().U32(3).U16(1).U32(14).U16(4).U16(1).U16(9).U16(0xFFFF).b,
         "Frame 0 line 0 is malformed."},
        {"tags run into the end of the file", Bytes().U32(3).U16(1).U32(14).U16(4).U16(1).U16(2).U16(2).b,
         "Frame 0 line 0 is malformed."},
        {"a line that never ends", neverEnds, "Frame 0 line 0 is malformed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpriteLoadResult result = Decode(c.bytes, c.budget);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.ToStdString(), c.error);
    }
}

// Two opaque frames, 3 x 2 and 2 x 1, cut short. S16: table to 22, frame 0's
// pixels to 34, frame 1's to 38. C16: table to 26; frame 0's lines start at
// 26 and 36, each a run tag, 3 values and an end tag, then the frame's end
// tag; frame 1's line starts at 48, its values lie at 50 to 54, then two end
// tags the reader does not need. Cuts at odd bytes leave half a value, which
// must never be read as a pixel.
TEST(S16Format, CutFilesFailOrReadOnlyWhatIsThere)
{
    // The frames have no alpha, so each row is one colour run and the offsets given above hold for
    // any colours.
    std::mt19937 rng(13);
    const std::vector<wxImage> frames = {RandomFrame(3, 2, rng, false), RandomFrame(2, 1, rng, false)};
    const char* const headers = "The file ends before all frame headers can be read.";
    struct Case {
        int format;
        size_t cut;
        const char* error;  // empty: loads whole
    };
    // Cut at 49, half a tag is left of frame 1; at 51 and 53, half of its first or second value.
    // From 54 on both values are there and the row is full, so the file loads without its end
    // tags.
    const Case cases[] = {
        {SpriteFormatS16, 21, headers},
        {SpriteFormatS16, 23, "Frame 0 pixel data runs past the end of the file."},
        {SpriteFormatS16, 33, "Frame 0 pixel data runs past the end of the file."},
        {SpriteFormatS16, 35, "Frame 1 pixel data runs past the end of the file."},
        {SpriteFormatS16, 37, "Frame 1 pixel data runs past the end of the file."},
        {SpriteFormatC16, 25, headers},
        {SpriteFormatC16, 27, "Frame 0 line 0 is malformed."},
        {SpriteFormatC16, 37, "Frame 0 line 1 is malformed."},
        {SpriteFormatC16, 49, "Frame 1 line 0 is malformed."},
        {SpriteFormatC16, 51, "Frame 1 line 0 is malformed."},
        {SpriteFormatC16, 53, "Frame 1 line 0 is malformed."},
        {SpriteFormatC16, 54, ""},
        {SpriteFormatC16, 57, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " cut at " << c.cut);
        std::vector<uint8_t> bytes = EncodeWith(c.format, frames, 0);
        // Pins the layout the cuts are based on. If the writer's sizes change, the table has to be
        // worked out again.
        ASSERT_EQ(bytes.size(), c.format == SpriteFormatS16 ? 38u : 58u);
        bytes.resize(c.cut);
        bytes.shrink_to_fit();  // a read past the cut is a read past the buffer
        const SpriteLoadResult result = Decode(bytes);
        EXPECT_EQ(result.error.ToStdString(), c.error);
        EXPECT_EQ(result.ok, *c.error == 0);
    }

    // Every cut either fails or gives exactly the whole file's frames.
    for (int format : {SpriteFormatS16, SpriteFormatC16}) {
        const std::vector<uint8_t> whole = EncodeWith(format, frames, 0);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "format " << format << " cut at " << cut);
            // A fresh vector of just the kept bytes, so its size tells the reader where the file
            // ends.
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(cut));
            const SpriteLoadResult result = Decode(bytes);
            // Which cuts may fail is settled by the table above. Here a load that succeeds must
            // return both frames unchanged, so a half-read frame can't pass as a success.
            if (!result.ok)
                continue;
            ASSERT_EQ(result.frames.size(), frames.size());
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_TRUE(SameFrame(result.frames[i], At16BitPrecision(frames[i], 0))) << "frame " << i;
        }
    }
}

// C16 frames of the given sizes whose lines all share one end tag: big
// frames from a few bytes.
std::vector<uint8_t> SharedLineC16(const std::vector<std::pair<uint16_t, uint16_t>>& sizes)
{
    // The position of the shared end tag is needed before anything is written, because each offset
    // points to it. One 1000 x 1000 frame gives 6 + 8 + 3996 = 4010. Heights must be at least 1,
    // or the unsigned h - 1 wraps around.
    uint32_t line = 6;
    for (const auto& [w, h] : sizes)
        line += 8 + 4 * (h - 1u);
    Bytes b;
    b.U32(3).U16(uint16_t(sizes.size()));
    for (const auto& [w, h] : sizes) {
        b.U32(line).U16(w).U16(h);
        for (int y = 1; y < h; ++y)
            b.U32(line);
    }
    return b.U16(0).b;
}

// Frames are charged 4 bytes a pixel, all of them before any is made. One
// frame past the whole allowance is named; frames that fit alone but not
// together are reported as a whole, in the budget's own unit.
TEST(S16Format, BudgetNamesTheFrameOrTheWhole)
{
    const uint64_t budget = 10'000'000;  // 2.5 megapixels of frames
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> sizes;
        const char* error;  // empty: loads
    };
    // Four frames of 1000 x 1000 need 16,000,000 bytes, or 15.26 MiB, shown as 15.3. One pixel
    // over the limit is 10,000,004 bytes against 10,000,000. The need is rounded up to 9.6 while
    // the limit shows as 9.5, so the message doesn't claim that two equal numbers conflict.
    const Case cases[] = {
        {"one frame over it all", {{1000, 1000}, {2000, 2000}}, "Frame 1 is too large to load (2000x2000 pixels)."},
        {"frames over it together", {{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}},
         "The frames together are too large to load (they need 15.3 MiB; the limit is 9.5 MiB)."},
        {"exactly the allowance", {{1000, 1000}, {1000, 1500}}, ""},
        {"one pixel more", {{1000, 1000}, {1000, 1500}, {1, 1}},
         "The frames together are too large to load (they need 9.6 MiB; the limit is 9.5 MiB)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [result, decoded] = spritetest::DecodeCounting(DecodeS16, SharedLineC16(c.sizes), budget);
        EXPECT_EQ(result.error.ToStdString(), c.error);
        const bool loads = *c.error == 0;
        EXPECT_EQ(result.ok, loads);
        EXPECT_EQ(result.frames.size(), loads ? c.sizes.size() : 0u);
        // A refusal has to come before the first frame is decoded, even when that frame would fit,
        // as in the first case.
        EXPECT_EQ(decoded, loads ? c.sizes.size() : 0u);
    }
}

TEST(S16Format, LinesEndEarlyRunPastTheRowOrStopAtTheWidth)
{
    const uint16_t red = 0xF800;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int> opaque;  // alpha of row 0, then row 1, as 0/1
    };
    const Case cases[] = {
        // Row 0 ends with a 0 tag at x = 1; row 1 is a colour run of 6 in a row of 4.
        {"end tag early, run past the row",
         Bytes().U32(3).U16(1).U32(18).U16(4).U16(2).U32(24).U16(3).U16(red).U16(0).U16(13).U16(red).U16(red).U16(red).U16(red).U16(red).U16(red).b,
         {1, 0, 0, 0, 1, 1, 1, 1}},
        // A transparent run past the width completes the line with no end
        // tag; line 1's data follows at once.
        {"transparent run past the width",
         Bytes().U32(3).U16(1).U32(18).U16(4).U16(2).U32(20).U16(12).U16(7).U16(red).U16(red).U16(red).U16(0).b,
         {0, 0, 0, 0, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpriteLoadResult result = Decode(c.bytes);
        ASSERT_TRUE(result.ok) << result.error.ToStdString();
        ASSERT_EQ(result.frames.size(), 1u);
        const wxImage& frame = result.frames[0];
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(frame.GetAlpha()[i], c.opaque[i] ? 255 : 0) << "pixel " << i;
            // Pixels that no run reached must be black as well as transparent, so the reader may
            // not leave them unset.
            EXPECT_EQ(frame.GetData()[3 * i], c.opaque[i] ? 255 : 0) << "pixel " << i;
        }
    }
}

TEST(S16Format, WritersRefuseWhatTheFileCannotHold)
{
    const wxImage pixel(1, 1);
    // One more than a 16-bit width can hold.
    wxImage wide(65536, 1, false);
    // One column shared by every frame: the header table alone would need
    // offsets past 4 GiB.
    const wxImage tall(1, 65535, false);
    // The copies share one image, so the list itself stays small. Each frame would need 8 + 4 *
    // 65534 = 262144 bytes of table, about 17 GB for all of them.
    const std::vector<wxImage> tallFrames(65535, tall);
    // Shared pixel buffers, never touched: the sizes alone are too big.
    const wxImage big(8192, 8192, false);
    // At 2 bytes a pixel a frame takes 128 MiB, so 32 of them fill 4 GiB and the 33rd would have
    // to start beyond what a 32-bit offset can express.
    const std::vector<wxImage> bigFrames(33, big);

    struct Case {
        const char* what;
        int format;
        std::vector<wxImage> frames;
        const char* error;
    };
    const Case cases[] = {
        {"no frames", SpriteFormatS16, {}, "There are no frames to save."},
        {"no frames", SpriteFormatC16, {}, "There are no frames to save."},
        {"65536 frames", SpriteFormatS16, std::vector<wxImage>(65536, pixel),
         "An S16 file cannot hold more than 65535 frames."},
        {"65536 frames", SpriteFormatC16, std::vector<wxImage>(65536, pixel),
         "A C16 file cannot hold more than 65535 frames."},
        {"an unusable frame", SpriteFormatS16, {pixel, wxImage()}, "Frame 1 has no image data and cannot be saved."},
        {"an unusable frame", SpriteFormatC16, {pixel, wxImage()}, "Frame 1 has no image data and cannot be saved."},
        {"65536 wide", SpriteFormatS16, {wide},
         "Frame 0 is 65536x1 pixels, but S16 files hold frames of at most 65535 x 65535 pixels."},
        {"65536 wide", SpriteFormatC16, {wide},
         "Frame 0 is 65536x1 pixels, but C16 files hold frames of at most 65535 x 65535 pixels."},
        {"offsets past 4 GiB", SpriteFormatS16, bigFrames,
         "The frames are too large for one S16 file, whose offsets cannot reach past 4 GiB."},
        {"offsets past 4 GiB", SpriteFormatC16, tallFrames,
         "The frames are too large for one C16 file, whose offsets cannot reach past 4 GiB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", format " << c.format);
        wxString error;
        const std::vector<uint8_t> bytes = EncodeWith(c.format, c.frames, 0, &error);
        // EncodeWith starts with an empty vector, so this shows that a refused save leaves no
        // partial file behind.
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(error.ToStdString(), c.error);
    }

    // The largest count still fits.
    for (int format : {SpriteFormatS16, SpriteFormatC16}) {
        const SpriteLoadResult back = Decode(EncodeWith(format, std::vector<wxImage>(65535, pixel), 0));
        ASSERT_TRUE(back.ok) << back.error.ToStdString();
        EXPECT_EQ(back.frames.size(), 65535u);
    }
}

TEST(S16Format, ReportsProgressAndStopsWhenCancelled)
{
    std::mt19937 rng(1);
    const std::vector<wxImage> frames = {RandomFrame(2, 2, rng), RandomFrame(3, 1, rng), RandomFrame(1, 4, rng)};
    for (int format : {SpriteFormatS16, SpriteFormatC16}) {
        SCOPED_TRACE(format);
        const char* encodeMessage = format == SpriteFormatS16 ? "Encoding frames" : "Compressing frames";
        std::vector<std::string> calls;
        // Returning false asks for a stop. The answer is true at value 0 and false at 1, so work
        // must end before the third frame is announced.
        auto stopAtSecond = [&calls](int value, int total, const wxString& message) {
            calls.push_back(std::to_string(value) + "/" + std::to_string(total) + " " + message.ToStdString());
            return value < 1;
        };
        wxString error;
        // A recognisable old content, to show that a cancelled encode doesn't touch the output.
        std::vector<uint8_t> bytes = {42};
        const bool ok = format == SpriteFormatS16 ? EncodeS16(frames, 0, bytes, error, stopAtSecond)
                                                  : EncodeC16(frames, 0, bytes, error, stopAtSecond);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, "Cancelled.");
        EXPECT_EQ(bytes, std::vector<uint8_t>{42});  // the caller's bytes are left alone
        EXPECT_EQ(calls, (std::vector<std::string>{std::string("0/3 ") + encodeMessage,
                                                   std::string("1/3 ") + encodeMessage}));

        calls.clear();
        // EncodeWith gets no callback here, so the calls recorded come from decoding alone.
        const SpriteLoadResult result = Decode(EncodeWith(format, frames, 0), DecodeBudget::kDefaultBytes, stopAtSecond);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "Cancelled.");
        EXPECT_EQ(calls, (std::vector<std::string>{"0/3 Decoding frames", "1/3 Decoding frames"}));
    }
}
