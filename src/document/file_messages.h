#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// The messages the readers and writers of files give the user, in one place
// so that the same trouble is told in the same words.

// Said by any reader or writer.
inline constexpr char kCancelled[] = "Cancelled.";

// Loading, whatever the format.
inline constexpr char kLoadCannotOpen[] = "Could not open the file for reading.";
inline constexpr char kLoadEmpty[] = "The file is empty.";
inline constexpr char kLoadShort[] = "Could not read the whole file.";
inline constexpr char kLoadUnreadableImage[] =
    "Could not read this image. The format may be unsupported or the file may be damaged.";
inline constexpr char kLoadNoMemory[] = "There is not enough memory to load this file.";
inline constexpr char kLoadTooLarge[] = "The image is too large to load.";
// A game format's reader ran out of memory.
inline constexpr char kReadNoMemory[] = "There is not enough memory to read this file.";

// Sprite files (S16, C16, S32).
inline constexpr char kSpriteHeaderTooSmall[] = "File is too small to contain a sprite header.";
inline constexpr char kS32HeaderTooSmall[] = "File is too small to contain an S32 header.";
inline constexpr char kS32FlagMissing[] = "The file header is missing the S32 format flag.";
inline constexpr char kFrameHeadersCut[] = "The file ends before all frame headers can be read.";
wxString FrameInvalidSize(unsigned index, int width, int height);
wxString FramePixelsPastEnd(unsigned index);
wxString FrameLineMalformed(unsigned index, unsigned line);
wxString FramePngByteRange(unsigned index, uint64_t start, uint64_t end);
wxString FramePngUnreadable(unsigned index);
// A frame whose size alone is past what a load may hold.
wxString FrameTooLargeToLoad(unsigned index, uint64_t width, uint64_t height);
// Frames that each fit but not together: what the load would hold at its
// peak against the budget's limit, both in bytes, shown so that a need above
// the limit always reads above it.
wxString FramesTogetherTooLarge(uint64_t needBytes, uint64_t limitBytes);

// Backgrounds (BLK, BLK32).
inline constexpr char kBlkHeaderTooSmall[] = "File is too small to contain a BLK header.";
inline constexpr char kBlkNoTiles[] = "BLK background has no tiles.";
inline constexpr char kBlkTileHeadersCut[] = "The file ends before all background tile headers can be read.";
inline constexpr char kBackgroundTooLargeToOpen[] = "The background is too large to open.";
wxString TileInvalidSize(unsigned index, int width, int height);
wxString TilePngByteRange(unsigned index);
wxString TilePngUnreadable(unsigned index);
wxString TileTooLargeToOpen(unsigned index);
wxString TilePixelsTruncated(unsigned index);

// BMP sheets and their .hed.
inline constexpr char kBmpUndecodable[] = "Could not decode the BMP file.";
inline constexpr char kHedTooManyFrames[] = "The .hed file asks for more frames than can be loaded.";
wxString SheetFrameNotCut(unsigned index);

// Saving, whatever the format.
inline constexpr char kNoFramesToSave[] = "There are no frames to save.";
inline constexpr char kSaveNoMemory[] = "There is not enough memory to save this file.";
inline constexpr char kUnsupportedOutputFormat[] = "Unsupported output format.";
// Putting the bytes on disk.
inline constexpr char kWriteCannotOpen[] = "Could not open the file for writing.";
inline constexpr char kWriteShort[] = "Could not write the whole file.";
// An exported frame the toolkit could not encode.
inline constexpr char kExportNotEncoded[] = "Could not encode the image.";

// Sprite files.
inline constexpr char kS16TooManyFrames[] = "An S16 file cannot hold more than 65535 frames.";
inline constexpr char kC16TooManyFrames[] = "A C16 file cannot hold more than 65535 frames.";
inline constexpr char kS32TooManyFrames[] = "An S32 file cannot hold more than 65535 frames.";
wxString FrameHasNoImage(size_t index);
// A frame wider or taller than the format's u16 sizes can describe.
wxString FrameTooLargeToSave(size_t index, int width, int height, const char* formatName);
// Frames whose data would need offsets past the format's 32 bits.
wxString FramesTooLargeForOffsets(const char* formatName);
wxString FrameNotConvertedToPng(size_t index);

// Backgrounds.
inline constexpr char kBackgroundNeedsFrame[] = "Add a frame before saving a background.";
inline constexpr char kBackgroundOneFrame[] =
    "BLK and BLK32 backgrounds require exactly one frame. Keep only the frame you want to save as the background.";
inline constexpr char kBackgroundEmpty[] = "The background image is empty.";
inline constexpr char kBackgroundTooManyTiles[] = "The background is too large: it needs more than 65535 tiles.";
inline constexpr char kBackgroundTooLargePadded[] =
    "The background is too large: padded to whole tiles it is more than an image can hold.";
inline constexpr char kBackgroundFileTooLarge[] = "The background is too large: its file would pass 4 GiB.";
inline constexpr char kBackgroundNoMemoryForTiles[] = "Not enough memory to cut the background into tiles.";
wxString TileNotConvertedToPng(size_t index);

// BMP sheets.
inline constexpr char kSheetNoPixels[] = "Frames have no pixels.";
inline constexpr char kSheetTooLarge[] = "The frames are too large to fit in one BMP sheet.";
inline constexpr char kSheetNoMemory[] = "Not enough memory to build the BMP sheet.";
inline constexpr char kSheetNotWritten[] = "Failed to write the BMP file.";
inline constexpr char kHedNotWrittenSoSheetNeither[] =
    "The companion .hed frame layout file could not be saved, so the BMP was not saved either.";
inline constexpr char kHedNotWrittenAfterSheet[] =
    "The BMP was saved. Its companion .hed frame layout file could not be saved.";
