/*
 * Formats the load and save messages that carry values; those without values are constants in the
 * header. The functions share no state and check nothing: they return text, and the caller must
 * have found the trouble already. Indexes are printed as passed, with no 1 added. Loading messages
 * take an unsigned index and print it with %u, while saving messages take a size_t and use %zu, so
 * a changed parameter type needs its specifier changed too.
 */
#include "document/file_messages.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

// Tenths of a MiB, rounded up or down, so that a need above a limit never
// prints as equal to it.
wxString TenthsOfMiB(uint64_t bytes, bool roundUp)
{
    // Splitting off the remainder before multiplying by 10 keeps the sum within 64 bits even for
    // the largest byte count.
    const uint64_t rest = bytes % kMiB * 10;
    // One byte over 512 MiB leaves a rest of 10: rounded up that is 5121 tenths, "512.1 MiB",
    // while rounded down it is 5120, "512.0 MiB".
    const uint64_t tenths = bytes / kMiB * 10 + (roundUp ? (rest + kMiB - 1) / kMiB : rest / kMiB);
    return wxString::Format("%llu.%llu MiB", static_cast<unsigned long long>(tenths / 10),
                            static_cast<unsigned long long>(tenths % 10));
}

}  // namespace

wxString FrameInvalidSize(unsigned index, int width, int height)
{
    return wxString::Format("Frame %u has invalid size %dx%d.", index, width, height);
}

wxString FramePixelsPastEnd(unsigned index)
{
    return wxString::Format("Frame %u pixel data runs past the end of the file.", index);
}

wxString FrameLineMalformed(unsigned index, unsigned line)
{
    return wxString::Format("Frame %u line %d is malformed.", index, int(line));
}

wxString FramePngByteRange(unsigned index, uint64_t start, uint64_t end)
{
    return wxString::Format("Frame %u has an invalid PNG byte range (start %u, end %u).", index, unsigned(start),
                            unsigned(end));
}

wxString FramePngUnreadable(unsigned index)
{
    return wxString::Format("Could not read the PNG for frame %u.", index);
}

wxString FrameTooLargeToLoad(unsigned index, uint64_t width, uint64_t height)
{
    return wxString::Format("Frame %u is too large to load (%llux%llu pixels).", index,
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
}

wxString FramesTogetherTooLarge(uint64_t needBytes, uint64_t limitBytes)
{
    // The need is rounded up and the limit down; swapping the flags could print a need just above
    // the limit as equal to it.
    return "The frames together are too large to load (they need " + TenthsOfMiB(needBytes, true) +
           "; the limit is " + TenthsOfMiB(limitBytes, false) + ").";
}

wxString TileInvalidSize(unsigned index, int width, int height)
{
    return wxString::Format("Tile %u has invalid size %dx%d.", index, width, height);
}

wxString TilePngByteRange(unsigned index)
{
    return wxString::Format("Background tile %u has an invalid PNG byte range.", index);
}

wxString TilePngUnreadable(unsigned index)
{
    return wxString::Format("Could not read the PNG for background tile %u.", index);
}

wxString TileTooLargeToOpen(unsigned index)
{
    return wxString::Format("Background tile %u is too large to open.", index);
}

wxString TilePixelsTruncated(unsigned index)
{
    return wxString::Format("Tile %u pixel data is truncated.", index);
}

wxString SheetFrameNotCut(unsigned index)
{
    return wxString::Format("Could not cut frame %u out of the sheet.", index);
}

wxString FrameHasNoImage(size_t index)
{
    return wxString::Format("Frame %zu has no image data and cannot be saved.", index);
}

wxString FrameTooLargeToSave(size_t index, int width, int height, const char* formatName)
{
    // The 65535 is part of the text, not taken from the caller's check, so the two must be kept in
    // step.
    return wxString::Format("Frame %zu is %dx%d pixels, but %s files hold frames of at most 65535 x 65535 pixels.",
                            index, width, height, formatName);
}

wxString FramesTooLargeForOffsets(const char* formatName)
{
    return wxString::Format("The frames are too large for one %s file, whose offsets cannot reach past 4 GiB.",
                            formatName);
}

wxString FrameNotConvertedToPng(size_t index)
{
    return wxString::Format("Could not convert frame %zu to PNG.", index);
}

wxString TileNotConvertedToPng(size_t index)
{
    return wxString::Format("Could not convert background tile %zu to PNG.", index);
}
