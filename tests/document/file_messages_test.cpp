/*
 * Compares finished message texts with literal strings, so a change of wording, number order or
 * punctuation fails here. The first test walks a table that mixes fixed messages with functions
 * that put frame, tile, size or offset numbers into a sentence. The second feeds byte counts to
 * one function and checks the MiB figures it prints, which are rounded in opposite directions.
 * Both compare row by row with expectations that don't stop the test, so one run lists the rows
 * that differ. Rewording a message means changing its row here as well.
 */
#include <gtest/gtest.h>

#include "document/decode_budget.h"
#include "document/file_messages.h"

// Every message of the readers and writers, filled as a user sees it. Those
// that a reader or writer of the game's formats is required to give word for
// word are written here as required; the rest pin the program's own words.
TEST(FileMessages, ReadAsTheUserSeesThem)
{
    // The messages are built while this table is initialised, so the formatting is done before the
    // loop starts. Numbers come out as they are passed: FrameInvalidSize(0, 0, 12) names frame 0,
    // not 1, and its 0x12 means width 0 by height 12, not a hexadecimal number.
    // FrameLineMalformed(2, 5) takes different values, so swapped arguments would show. The 65536
    // given to FrameTooLargeToSave is one more than the 65535 its text allows.
    const std::pair<wxString, const char*> cases[] = {
        {kCancelled, "Cancelled."},
        {kLoadCannotOpen, "Could not open the file for reading."},
        {kLoadEmpty, "The file is empty."},
        {kLoadShort, "Could not read the whole file."},
        {kLoadUnreadableImage, "Could not read this image. The format may be unsupported or the file may be damaged."},
        {kLoadNoMemory, "There is not enough memory to load this file."},
        {kLoadTooLarge, "The image is too large to load."},
        {kReadNoMemory, "There is not enough memory to read this file."},
        {kSpriteHeaderTooSmall, "File is too small to contain a sprite header."},
        {kS32HeaderTooSmall, "File is too small to contain an S32 header."},
        {kS32FlagMissing, "The file header is missing the S32 format flag."},
        {kFrameHeadersCut, "The file ends before all frame headers can be read."},
        {FrameInvalidSize(0, 0, 12), "Frame 0 has invalid size 0x12."},
        {FramePixelsPastEnd(3), "Frame 3 pixel data runs past the end of the file."},
        {FrameLineMalformed(2, 5), "Frame 2 line 5 is malformed."},
        {FramePngByteRange(1, 122, 122), "Frame 1 has an invalid PNG byte range (start 122, end 122)."},
        {FramePngUnreadable(4), "Could not read the PNG for frame 4."},
        {FrameTooLargeToLoad(1, 60000, 60000), "Frame 1 is too large to load (60000x60000 pixels)."},
        {kBlkHeaderTooSmall, "File is too small to contain a BLK header."},
        {kBlkNoTiles, "BLK background has no tiles."},
        {kBlkTileHeadersCut, "The file ends before all background tile headers can be read."},
        {kBackgroundTooLargeToOpen, "The background is too large to open."},
        {TileInvalidSize(7, 128, 0), "Tile 7 has invalid size 128x0."},
        {TilePngByteRange(2), "Background tile 2 has an invalid PNG byte range."},
        {TilePngUnreadable(2), "Could not read the PNG for background tile 2."},
        {TileTooLargeToOpen(5), "Background tile 5 is too large to open."},
        {TilePixelsTruncated(1), "Tile 1 pixel data is truncated."},
        {kBmpUndecodable, "Could not decode the BMP file."},
        {kHedTooManyFrames, "The .hed file asks for more frames than can be loaded."},
        {SheetFrameNotCut(9), "Could not cut frame 9 out of the sheet."},
        {kNoFramesToSave, "There are no frames to save."},
        {kSaveNoMemory, "There is not enough memory to save this file."},
        {kUnsupportedOutputFormat, "Unsupported output format."},
        {kWriteCannotOpen, "Could not open the file for writing."},
        {kWriteShort, "Could not write the whole file."},
        {kExportNotEncoded, "Could not encode the image."},
        {kS16TooManyFrames, "An S16 file cannot hold more than 65535 frames."},
        {kC16TooManyFrames, "A C16 file cannot hold more than 65535 frames."},
        {kS32TooManyFrames, "An S32 file cannot hold more than 65535 frames."},
        {FrameHasNoImage(1), "Frame 1 has no image data and cannot be saved."},
        {FrameTooLargeToSave(0, 65536, 1, "C16"),
         "Frame 0 is 65536x1 pixels, but C16 files hold frames of at most 65535 x 65535 pixels."},
        {FramesTooLargeForOffsets("S32"),
         "The frames are too large for one S32 file, whose offsets cannot reach past 4 GiB."},
        {FrameNotConvertedToPng(3), "Could not convert frame 3 to PNG."},
        {kBackgroundNeedsFrame, "Add a frame before saving a background."},
        {kBackgroundOneFrame, "BLK and BLK32 backgrounds require exactly one frame. Keep only the frame you want to "
                              "save as the background."},
        {kBackgroundEmpty, "The background image is empty."},
        {kBackgroundTooManyTiles, "The background is too large: it needs more than 65535 tiles."},
        {kBackgroundTooLargePadded,
         "The background is too large: padded to whole tiles it is more than an image can hold."},
        {kBackgroundFileTooLarge, "The background is too large: its file would pass 4 GiB."},
        {kBackgroundNoMemoryForTiles, "Not enough memory to cut the background into tiles."},
        {TileNotConvertedToPng(6), "Could not convert background tile 6 to PNG."},
        {kSheetNoPixels, "Frames have no pixels."},
        {kSheetTooLarge, "The frames are too large to fit in one BMP sheet."},
        {kSheetNoMemory, "Not enough memory to build the BMP sheet."},
        {kSheetNotWritten, "Failed to write the BMP file."},
        {kHedNotWrittenSoSheetNeither,
         "The companion .hed frame layout file could not be saved, so the BMP was not saved either."},
        {kHedNotWrittenAfterSheet, "The BMP was saved. Its companion .hed frame layout file could not be saved."},
    };
    // ToStdString gives a std::string, so the comparison with the literal goes by content and not
    // by pointer.
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(message.ToStdString(), expected);
}

// The need is rounded up and the limit down, so a need one byte above the
// limit still reads above it, and the whole program's limit reads 1024.0.
TEST(FileMessages, FramesTogetherShowTheNeedAboveTheLimit)
{
    // The expected texts spell this limit out as 1024.0 MiB, which is 1,073,741,824 bytes. If the
    // default budget changes, the rows built from it need new texts.
    const uint64_t limit = DecodeBudget::kDefaultBytes;
    // Each row carries its own limit, because a limit of whole MiB can't show rounding down.
    // 10,000,000 bytes are about 9.54 MiB: the limit prints as 9.5, and the need of four bytes
    // more prints as 9.6. 5 * (limit / 4) is 1280 MiB exactly, so rounding up must add nothing.
    // UINT64_MAX is one byte short of 17592186044416 MiB; adding to it in 64 bits before dividing
    // would wrap round to a tiny need.
    const struct {
        uint64_t need, limit;
        const char* text;
    } cases[] = {
        {limit + 1, limit,
         "The frames together are too large to load (they need 1024.1 MiB; the limit is 1024.0 MiB)."},
        {5 * (limit / 4), limit,
         "The frames together are too large to load (they need 1280.0 MiB; the limit is 1024.0 MiB)."},
        {10'000'004, 10'000'000,
         "The frames together are too large to load (they need 9.6 MiB; the limit is 9.5 MiB)."},
        {UINT64_MAX, limit,
         "The frames together are too large to load (they need 17592186044416.0 MiB; the limit is 1024.0 MiB)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramesTogetherTooLarge(c.need, c.limit).ToStdString(), c.text) << c.need;
}
