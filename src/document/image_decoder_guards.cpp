#include "document/image_decoder_guards.h"

#include <wx/stream.h>
#include <wx/txtstrm.h>

#include "document/tiff_directory.h"

bool TgaHeaderIsSafe(const ImageBytes& b)
{
    if (!b.Has(0, 18))
        return false;  // the reader takes its fixed header without checking it was all there
    const unsigned mapType = b.data[1], imageType = b.data[2], mapBits = b.data[7], bits = b.data[16];
    const bool mapped = mapType == 1;
    if (mapped && b.Le16(3) != 0)
        return false;
    const bool indexed = imageType == 1 || imageType == 9;
    if (indexed && !mapped)
        return false;
    const bool alphaMade = mapped ? mapBits == 16 || mapBits == 32 : bits == 16 || bits == 32;
    const bool alphaWritten = ((indexed || imageType == 3 || imageType == 11) && bits == 16) ||
                              ((imageType == 2 || imageType == 10) && (bits == 16 || bits == 32));
    return !alphaWritten || alphaMade;
}

// It reads a row into a buffer of bytes per line x planes, so a line shorter
// than the width is read past that buffer's end.
bool PcxHeaderIsSafe(const ImageBytes& b)
{
    if (!b.Has(0, 128))
        return false;
    const unsigned version = b.data[1], bits = b.data[3], planes = b.data[65];
    const int64_t width = int64_t(b.Le16(8)) - b.Le16(4) + 1, height = int64_t(b.Le16(10)) - b.Le16(6) + 1;
    return version >= 5 && bits == 8 && (planes == 1 || planes == 3) && width >= 1 && height >= 1 &&
           b.Le16(66) >= width;
}

namespace {

// The rows of an RLE-coded PCX, walked as the reader decodes them: bytes per
// line x planes a row, the end of the data taken for a run of 0xFF bytes. A
// run that would cross the row's end stops the row there, leaving the rest
// of it unset and the next row starting in mid-run.
bool PcxRowsAreWhole(const ImageBytes& b)
{
    const size_t row = size_t(b.Le16(66)) * b.data[65];
    const uint32_t height = b.Le16(10) - b.Le16(6) + 1;
    if (b.data[2] == 0)  // stored uncompressed: the reader asks for exact lengths, once it has made the picture
        return uint64_t(row) * height <= b.size - 128;
    size_t at = 128;
    for (uint32_t y = 0; y < height; ++y)
        for (size_t left = row; left != 0;) {
            if (!b.Has(at, 1))
                return false;
            const uint8_t code = b.data[at++];
            if ((code & 0xC0) != 0xC0) {
                --left;
                continue;
            }
            const size_t run = code & 0x3F;
            if (run > left || !b.Has(at, 1))
                return false;
            ++at;
            left -= run;
        }
    return true;
}

// The TGA reader makes the picture before it reads a pixel, and then wants
// each one's bytes (a packet of RLE data holds at most 128 pixels, after a
// byte of its own), so the fewest bytes they can take are asked for first.
bool TgaPixelsFit(const ImageBytes& b)
{
    const unsigned idLength = b.data[0], mapType = b.data[1], imageType = b.data[2], bits = b.data[16];
    const uint64_t mapBytes = mapType == 1 ? uint64_t(b.Le16(5)) * ((b.data[7] + 7u) / 8) : 0;
    const uint64_t width = b.Le16(12) > b.Le16(8) ? b.Le16(12) - b.Le16(8) : 0;
    const uint64_t height = b.Le16(14) > b.Le16(10) ? b.Le16(14) - b.Le16(10) : 0;
    const uint64_t pixels = width * height, pixelBytes = bits / 8;
    const uint64_t least = imageType >= 9 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    return 18 + idLength + mapBytes + least <= b.size;
}

// The BMP reader makes the picture first too; its rows of uncompressed
// pixels are each padded to 4 bytes but the last.
bool BmpRowsFit(const ImageBytes& b)
{
    const size_t dib = 14;
    const bool core = b.Le32(dib) == 12;
    const uint32_t compression = core ? 0 : b.Le32(dib + 16);
    if (compression != 0 && compression != 3)
        return true;  // run-length codes may skip or end the picture early
    const int64_t width = core ? int16_t(b.Le16(dib + 4)) : int32_t(b.Le32(dib + 4));
    const int64_t height = core ? int16_t(b.Le16(dib + 6)) : int32_t(b.Le32(dib + 8));
    const uint64_t bits = b.Le16(dib + (core ? 10 : 14));
    if (width <= 0 || height == 0 || bits == 0)
        return true;
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8, stride = (uint64_t(width) * bits + 31) / 32 * 4;
    return b.Le32(10) + (rows - 1) * stride + rowBytes <= b.size;
}

}  // namespace

// The header is read with the same text stream calls the toolkit's reader
// makes, so the numbers are the ones it will use. Its reader skips '#' lines
// by recursing once a line, so more than kMaxCommentLines in a row are
// refused. It divides by the maximum value, so 0 there (also what its text
// stream gives once it has met the end of the data) is refused too.
std::optional<PnmHeader> ReadPnmHeader(const ImageBytes& b)
{
    constexpr int kMaxCommentLines = 1000;
    wxMemoryInputStream memory(b.data, b.size);
    wxBufferedInputStream stream(memory);
    wxTextInputStream text(stream);
    auto skipComments = [&] {
        for (int lines = 0; stream.Peek() == '#'; ++lines) {
            if (lines == kMaxCommentLines)
                return false;
            wxTextInputStream line(stream);
            line.ReadLine();
        }
        return true;
    };
    if (!skipComments())
        return std::nullopt;
    int kind = 0;
    if (stream.GetC() == 'P')
        kind = stream.GetC();
    if (kind != '2' && kind != '3' && kind != '5' && kind != '6')
        return std::nullopt;
    text.ReadLine();
    wxUint32 width = 0, height = 0;
    wxUint16 maxValue = 0;
    if (!skipComments())
        return std::nullopt;
    text >> width >> height;
    if (!skipComments())
        return std::nullopt;
    text >> maxValue;
    if (maxValue == 0)
        return std::nullopt;
    return PnmHeader{kind, width, height, maxValue, size_t(stream.TellI())};
}

namespace {

// The reader takes the binary samples in one read of all of them (RGB) or a
// byte at a time (grey) and, for RGB, keeps what a short read left unset.
// Text samples it checks itself, but only once it has made the picture, so
// the fewest bytes they can take (a digit each and a space between) is
// asked for first.
bool PnmSamplesAreWhole(const ImageBytes& b)
{
    const std::optional<PnmHeader> header = ReadPnmHeader(b);
    if (!header)
        return true;
    const bool binary = header->kind == '5' || header->kind == '6';
    const bool rgb = header->kind == '3' || header->kind == '6';
    const uint64_t samples = uint64_t(header->width) * header->height * (rgb ? 3 : 1);
    const uint64_t least = binary ? samples * (header->maxValue > 255 ? 2 : 1) : samples * 2 - (samples != 0);
    return header->dataAt <= b.size && least <= b.size - header->dataAt;
}

}  // namespace

// The decoder passes over stray bytes to the next block, reads a graphic
// control block as a fixed six bytes whatever its size byte says, and takes
// the first image it meets; only that one is decoded.
std::optional<GifFrame> FirstGifFrame(const ImageBytes& b)
{
    size_t at = 13;
    const unsigned globalColours = b.Has(10, 1) && (b.data[10] & 0x80) ? 2u << (b.data[10] & 7) : 0;
    at += 3 * globalColours;
    int transparent = -1;
    auto skipBlocks = [&](size_t& p) {
        while (b.Has(p, 1) && b.data[p] != 0)
            p += 1 + b.data[p];
        ++p;
    };
    while (b.Has(at, 1)) {
        const uint8_t kind = b.data[at];
        if (kind == 0x2C) {
            if (!b.Has(at, 11))
                return std::nullopt;
            const uint64_t width = b.Le16(at + 5), height = b.Le16(at + 7);
            const uint8_t flags = b.data[at + 9];
            const unsigned colours = flags & 0x80 ? 2u << (flags & 7) : globalColours;
            at += 10;
            if (flags & 0x80)
                at += 3 * colours;
            if (!b.Has(at, 1))
                return std::nullopt;
            return GifFrame{width, height, at, colours, transparent};
        }
        if (kind == 0x21) {
            if (b.Has(at + 1, 1) && b.data[at + 1] == 0xF9) {
                if (b.Has(at + 3, 4))
                    transparent = b.data[at + 3] & 1 ? b.data[at + 6] : -1;
                at += 8;
            } else {
                at += 2;
                skipBlocks(at);
            }
        } else if (kind == 0x3B) {
            return std::nullopt;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

namespace {

enum class GifCodes { Unsafe, Unfilled, UnknownColour, Filled };

// The LZW codes of a frame, read as the toolkit's GIF decoder reads them up
// to where it stops, once the frame's area is filled. Its decoder follows a
// code it hasn't defined yet into tables it never filled, and with a
// starting code size above 11 past their end: such a frame is never handed
// to it. Codes that end before the frame is full leave the rest of its
// pixel buffer as malloc gave it, and an index past the frame's colour table
// is painted from table memory nothing was read into.
GifCodes WalkGifCodes(const ImageBytes& b, const GifFrame& frame)
{
    size_t at = frame.codesAt + 1;
    const int bits = b.data[frame.codesAt];
    if (bits < 1 || bits > 11)
        return GifCodes::Unsafe;
    const int clear = 1 << bits, end = clear + 1;
    int codeBits = bits + 1, next = clear + 2, last = -1;
    int max = (1 << codeBits) - 1;
    // For each code of the decoder's 4096: the pixels it stands for, the
    // first of them (the decoder keeps 8 bits of a pixel), and whether any
    // has no colour.
    uint16_t length[4096];
    uint8_t first[4096];
    bool unknown[4096];
    for (int code = 0; code < clear; ++code) {
        length[code] = 1;
        first[code] = uint8_t(code);
        unknown[code] = first[code] >= frame.colours && first[code] != frame.transparent;
    }
    uint64_t painted = 0;
    unsigned blockLeft = 0;
    int restBits = 0;
    unsigned lastByte = 0;
    for (;;) {
        // One code, low bits first, across sub-blocks; an empty or cut
        // sub-block ends the frame.
        unsigned code = (lastByte >> (8 - restBits)) & ((1u << codeBits) - 1);
        bool ended = false;
        while (codeBits > restBits) {
            if (blockLeft == 0) {
                // The decoder takes the end of the data for a sub-block's
                // length and reads that many bytes onto its stack.
                if (!b.Has(at, 1))
                    return GifCodes::Unsafe;
                blockLeft = b.data[at++];
                if (blockLeft == 0 || !b.Has(at, blockLeft)) {
                    ended = true;
                    break;
                }
            }
            lastByte = b.data[at++];
            code += (lastByte & ((1u << (codeBits - restBits)) - 1)) << restBits;
            --blockLeft;
            restBits += 8;
        }
        if (ended || int(code) == end)
            return GifCodes::Unfilled;
        restBits -= codeBits;
        if (int(code) == clear) {
            codeBits = bits + 1;
            next = clear + 2;
            max = (1 << codeBits) - 1;
            last = -1;
            continue;
        }
        if (int(code) > next || (int(code) == next && last == -1))
            return GifCodes::Unsafe;
        const bool repeat = int(code) == next;  // the last code's pixels and its first again
        const unsigned pixels = repeat ? length[last] + 1u : length[code];
        const bool noColour = repeat ? unknown[last] : unknown[code];
        if (last != -1) {
            if (next > max)
                return GifCodes::Unfilled;  // the decoder gives up on the frame by itself
            const uint8_t tail = repeat ? first[last] : first[code];
            length[next] = uint16_t(length[last] + 1);
            first[next] = first[last];
            unknown[next] = unknown[last] || (tail >= frame.colours && tail != frame.transparent);
            ++next;
            if (next > max && codeBits < 12) {
                ++codeBits;
                max = (1 << codeBits) - 1;
            }
        }
        if (noColour)
            return GifCodes::UnknownColour;
        painted += pixels;
        if (painted >= frame.width * frame.height)
            return GifCodes::Filled;
        last = int(code);
    }
}

bool GifFrameIsFilled(const ImageBytes& b)
{
    const std::optional<GifFrame> frame = FirstGifFrame(b);
    return frame && WalkGifCodes(b, *frame) == GifCodes::Filled;
}

}  // namespace

bool GifCodesAreSafe(const ImageBytes& b, const GifFrame& frame)
{
    return WalkGifCodes(b, frame) != GifCodes::Unsafe;
}

bool PngChunksAreWhole(const ImageBytes& b)
{
    // Past the signature: length, type, data, CRC, until IEND.
    for (uint64_t at = 8; b.Has(size_t(at), 12);) {
        const uint64_t length = b.Be32(size_t(at));
        if (length > 0x7fffffffu || !b.Has(size_t(at + 8), size_t(length + 4)))
            return false;
        if (b.Starts("IEND", size_t(at + 4)))
            return true;
        at += 12 + length;
    }
    return false;
}

bool HoldsWholeImage(wxBitmapType type, const ImageBytes& b)
{
    switch (type) {
    case wxBITMAP_TYPE_PNG:
        return PngChunksAreWhole(b);
    case wxBITMAP_TYPE_PCX:
        return PcxRowsAreWhole(b);
    case wxBITMAP_TYPE_TGA:
        return TgaPixelsFit(b);
    case wxBITMAP_TYPE_BMP:
        return BmpRowsFit(b);
    case wxBITMAP_TYPE_PNM:
        return PnmSamplesAreWhole(b);
    case wxBITMAP_TYPE_GIF:
        return GifFrameIsFilled(b);
    case wxBITMAP_TYPE_TIFF: {
        const std::optional<TiffDirectory> directory = ReadTiffDirectory(b);
        return !directory || TiffDataIsInFile(*directory, b.size);
    }
    default:
        return true;
    }
}

size_t WatchedMemoryStream::OnSysRead(void* buffer, size_t count)
{
    const size_t got = wxMemoryInputStream::OnSysRead(buffer, count);
    askedPastEnd |= got < count;
    foundNothing |= got == 0 && count != 0;
    return got;
}

// The PCX and TGA readers ask for exactly the bytes they still need and use
// whatever a short read left in their buffers. The JPEG one reads ahead in
// blocks and, finding nothing left, hands its decoder an end marker, after
// which the rest of the picture is painted grey (asked only when its scans
// couldn't be walked). The other decoders fail by themselves or were checked
// before.
bool RanOutOfData(wxBitmapType type, const WatchedMemoryStream& stream)
{
    switch (type) {
    case wxBITMAP_TYPE_PCX:
    case wxBITMAP_TYPE_TGA:
        return stream.askedPastEnd;
    case wxBITMAP_TYPE_JPEG:
        return stream.foundNothing;
    default:
        return false;
    }
}


LoggedErrorCount::LoggedErrorCount()
    : previous_(wxLog::SetActiveTarget(&counter_)), wasLogging_(wxLog::EnableLogging(true))
{
}

LoggedErrorCount::~LoggedErrorCount()
{
    wxLog::EnableLogging(wasLogging_);
    wxLog::SetActiveTarget(previous_);
}
