#include "document/image_header_size.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include <wx/mstream.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;

    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint32_t Le16(size_t at) const { return Has(at, 2) ? uint32_t(data[at] | data[at + 1] << 8) : 0; }
    uint32_t Be16(size_t at) const { return Has(at, 2) ? uint32_t(data[at] << 8 | data[at + 1]) : 0; }
    uint32_t Le32(size_t at) const { return Has(at, 4) ? Le16(at) | Le16(at + 2) << 16 : 0; }
    uint32_t Be32(size_t at) const { return Has(at, 4) ? Be16(at) << 16 | Be16(at + 2) : 0; }
    bool Starts(const char* magic, size_t at = 0) const
    {
        const size_t n = std::strlen(magic);
        return Has(at, n) && std::memcmp(data + at, magic, n) == 0;
    }
};

struct Size {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t area = 0;
};

Size Sized(uint64_t width, uint64_t height)
{
    return {width, height, width * height};
}

// wxImage::Create refuses a side of 0 or less, so such a decoder allocates nothing.
uint64_t Side(int64_t value)
{
    return value > 0 ? uint64_t(value) : 0;
}

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::optional<Size> Png(const Bytes& b, size_t at)
{
    if (!b.Starts(kPngSignature, at) || !b.Starts("IHDR", at + 12) || !b.Has(at + 16, 8))
        return std::nullopt;
    return Sized(b.Be32(at + 16), b.Be32(at + 20));
}

// A DIB header, as the BMP reader takes it: the sides of a 12-byte core
// header are int16, of any other int32; an icon's height counts its mask's
// rows too and is halved; a negative height is flipped. An icon's mask is
// decoded as a second image of the same size.
std::optional<Size> Dib(const Bytes& b, size_t at, bool icon)
{
    if (!b.Has(at, 4))
        return std::nullopt;
    const bool core = b.Le32(at) == 12;
    if (!b.Has(at + 4, core ? 4 : 8))
        return std::nullopt;
    const int64_t width = core ? int16_t(b.Le16(at + 4)) : int32_t(b.Le32(at + 4));
    int64_t height = core ? int16_t(b.Le16(at + 6)) : int32_t(b.Le32(at + 8));
    if (icon)
        height /= 2;
    const Size size = Sized(Side(width), Side(height < 0 ? -height : height));
    return Size{size.width, size.height, size.area * (icon ? 2 : 1)};
}

// An icon or cursor directory: the reader picks one entry and decodes the
// PNG or DIB at its offset. The largest entry bounds whichever it picks.
std::optional<Size> Icon(const Bytes& b)
{
    const uint32_t count = b.Le16(4);
    if (!b.Has(6, size_t(count) * 16))
        return std::nullopt;  // the reader gives up on a short directory
    Size largest;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = b.Le32(6 + 16 * size_t(i) + 12);
        const std::optional<Size> entry = b.Starts(kPngSignature, offset) ? Png(b, offset) : Dib(b, offset, true);
        if (entry) {
            largest.width = std::max(largest.width, entry->width);
            largest.height = std::max(largest.height, entry->height);
            largest.area = std::max(largest.area, entry->area);
        }
    }
    return largest;
}

// Both readers take their fixed header without checking it was all there.
std::optional<Size> Tga(const Bytes& b)
{
    if (!b.Has(0, 18))
        return std::nullopt;
    // Headers the toolkit's TGA reader would crash on are never handed to it:
    // a colour map that doesn't start at entry 0 is written past its end, a
    // colour-mapped image without a map is read through a null map, and some
    // depths write an alpha plane the reader never made.
    const unsigned mapType = b.data[1], imageType = b.data[2], mapBits = b.data[7], bits = b.data[16];
    const bool mapped = mapType == 1;
    if (mapped && b.Le16(3) != 0)
        return std::nullopt;
    const bool indexed = imageType == 1 || imageType == 9;
    if (indexed && !mapped)
        return std::nullopt;
    const bool alphaMade = mapped ? mapBits == 16 || mapBits == 32 : bits == 16 || bits == 32;
    const bool alphaWritten = ((indexed || imageType == 3 || imageType == 11) && bits == 16) ||
                              ((imageType == 2 || imageType == 10) && (bits == 16 || bits == 32));
    if (alphaWritten && !alphaMade)
        return std::nullopt;
    return Sized(Side(int64_t(b.Le16(12)) - b.Le16(8)), Side(int64_t(b.Le16(14)) - b.Le16(10)));
}

// The toolkit's PCX reader decodes 8-bit pixels in one plane (indexed) or
// three (RGB) from version 5 on. It reads a row into a buffer of bytes per
// line x planes and takes each plane's first width bytes from it without
// checking they are there, so a line shorter than the width is read past
// its buffer's end.
std::optional<Size> Pcx(const Bytes& b)
{
    if (!b.Has(0, 128))
        return std::nullopt;
    const unsigned version = b.data[1], bits = b.data[3], planes = b.data[65];
    const int64_t width = int64_t(b.Le16(8)) - b.Le16(4) + 1, height = int64_t(b.Le16(10)) - b.Le16(6) + 1;
    if (version < 5 || bits != 8 || (planes != 1 && planes != 3) || width < 1 || height < 1 || b.Le16(66) < width)
        return std::nullopt;
    return Sized(uint64_t(width), uint64_t(height));
}

// The rows of an RLE-coded PCX, walked as the reader decodes them: bytes per
// line x planes a row, the end of the data taken for a run of 0xFF bytes. A
// run that would cross the row's end stops the row there, leaving the rest
// of it unset and the next row starting in mid-run.
bool PcxRowsAreWhole(const Bytes& b)
{
    if (b.data[2] == 0)
        return true;  // stored uncompressed: the reader asks for exact lengths
    const size_t row = size_t(b.Le16(66)) * b.data[65];
    const uint32_t height = b.Le16(10) - b.Le16(6) + 1;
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

struct PnmHeader {
    int kind;  // '2', '3', '5' or '6'
    wxUint32 width;
    wxUint32 height;
    size_t dataAt;  // where the reader's binary samples start
};

// The PNM header is read with the same text stream calls the toolkit's
// reader makes, so the numbers are the ones it will use. Its reader skips
// '#' lines by recursing once a line, so a long run of them would overflow
// the stack: more than kMaxCommentLines in a row are refused. It divides by
// the maximum value, so 0 there (also what its text stream gives once it has
// met the end of the data) is refused too.
std::optional<PnmHeader> ReadPnmHeader(const Bytes& b)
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
    return PnmHeader{kind, width, height, size_t(stream.TellI())};
}

std::optional<Size> Pnm(const Bytes& b)
{
    const std::optional<PnmHeader> header = ReadPnmHeader(b);
    if (!header)
        return std::nullopt;
    // wxImage::Create takes the sides as int.
    return Sized(Side(int32_t(header->width)), Side(int32_t(header->height)));
}

// The reader takes the binary samples in one read of all of them (RGB) or a
// byte at a time (grey) and, for RGB, keeps what a short read left unset.
// Text samples it checks itself.
bool PnmSamplesAreWhole(const Bytes& b)
{
    const std::optional<PnmHeader> header = ReadPnmHeader(b);
    if (!header || (header->kind != '5' && header->kind != '6'))
        return true;
    const uint64_t samples = uint64_t(header->width) * header->height * (header->kind == '6' ? 3 : 1);
    return header->dataAt <= b.size && samples <= b.size - header->dataAt;
}

bool Jpeg(const Bytes& b, uint64_t& w, uint64_t& h)
{
    size_t at = 2;
    while (b.Has(at, 4)) {
        if (b.data[at] != 0xFF) {  // the decoder skips stray bytes too
            ++at;
            continue;
        }
        const uint8_t marker = b.data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && b.Has(at, 9)) {
            h = b.Be16(at + 5);
            w = b.Be16(at + 7);
            return true;
        }
        at += 2 + b.Be16(at + 2);
    }
    return false;
}

bool Tiff(const Bytes& b, uint64_t& w, uint64_t& h)
{
    const bool little = b.data[0] == 'I';
    auto u16 = [&](size_t at) { return little ? b.Le16(at) : b.Be16(at); };
    auto u32 = [&](size_t at) { return little ? b.Le32(at) : b.Be32(at); };
    auto u64 = [&](size_t at) {
        return little ? uint64_t(u32(at)) | uint64_t(u32(at + 4)) << 32 : uint64_t(u32(at)) << 32 | u32(at + 4);
    };
    const bool big = u16(2) == 43;  // BigTIFF
    if (!big && u16(2) != 42)
        return false;
    const uint64_t ifd = big ? u64(8) : u32(4);
    if (ifd >= b.size)
        return false;
    const uint64_t count = big ? u64(ifd) : u16(ifd);
    const size_t entrySize = big ? 20 : 12;
    size_t at = size_t(ifd) + (big ? 8 : 2);
    // The reader takes a size of any integer type and a tag given twice once,
    // in an order not worth following: the largest of each is what counts.
    bool gotW = false, gotH = false;
    w = h = 0;
    for (uint64_t i = 0; i < count && b.Has(at, entrySize); ++i, at += entrySize) {
        const uint32_t tag = u16(at), type = u16(at + 2);
        if (tag != 256 && tag != 257)
            continue;
        const size_t value = at + (big ? 12 : 8);
        uint64_t v = 0;
        switch (type) {
        case 1:  // BYTE, SBYTE
        case 6:
            v = b.data[value];
            break;
        case 3:  // SHORT, SSHORT
        case 8:
            v = u16(value);
            break;
        case 4:  // LONG, SLONG
        case 9:
            v = u32(value);
            break;
        case 16:  // LONG8, SLONG8
        case 17:
            if (!big)
                return false;
            v = u64(value);
            break;
        default:
            return false;
        }
        uint64_t& side = tag == 256 ? w : h;
        side = std::max(side, v);
        (tag == 256 ? gotW : gotH) = true;
    }
    return gotW && gotH;
}

struct GifFrame {
    Size size;
    size_t codesAt;    // the byte giving the starting code size
    unsigned colours;  // entries in the colour table the frame is painted from
    int transparent;   // the transparent index, or -1
};

// The decoder passes over stray bytes to the next block, reads a graphic
// control block as a fixed six bytes whatever its size byte says, and takes
// the first image it meets; only that one is decoded (see DecodeOrdinaryImage).
std::optional<GifFrame> FirstGifFrame(const Bytes& b)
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
            const Size size = Sized(b.Le16(at + 5), b.Le16(at + 7));
            const uint8_t flags = b.data[at + 9];
            const unsigned colours = flags & 0x80 ? 2u << (flags & 7) : globalColours;
            at += 10;
            if (flags & 0x80)
                at += 3 * colours;
            if (!b.Has(at, 1))
                return std::nullopt;
            return GifFrame{size, at, colours, transparent};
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

enum class GifCodes { Unsafe, Unfilled, UnknownColour, Filled };

// The LZW codes of a frame, read as the toolkit's GIF decoder reads them up
// to where it stops, once the frame's area is filled. Its decoder follows a
// code it hasn't defined yet into tables it never filled, and with a
// starting code size above 11 past their end: such a frame is never handed
// to it. Codes that end before the frame is full leave the rest of its
// pixel buffer as malloc gave it, and an index past the frame's colour table
// is painted from table memory nothing was read into.
GifCodes WalkGifCodes(const Bytes& b, const GifFrame& frame)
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
        if (painted >= frame.size.area)
            return GifCodes::Filled;
        last = int(code);
    }
}

std::optional<Size> Gif(const Bytes& b)
{
    const std::optional<GifFrame> frame = FirstGifFrame(b);
    // An empty frame would still get one pixel written.
    if (!frame || frame->size.area == 0)
        return std::nullopt;
    if (WalkGifCodes(b, *frame) == GifCodes::Unsafe)
        return std::nullopt;
    return frame->size;
}

bool GifFrameIsFilled(const Bytes& b)
{
    const std::optional<GifFrame> frame = FirstGifFrame(b);
    return frame && WalkGifCodes(b, *frame) == GifCodes::Filled;
}

std::optional<Size> SizeFor(wxBitmapType type, const Bytes& b)
{
    uint64_t width = 0, height = 0;
    switch (type) {
    case wxBITMAP_TYPE_BMP:
        return Dib(b, 14, false);
    case wxBITMAP_TYPE_PNG:
        return Png(b, 0);
    case wxBITMAP_TYPE_JPEG:
        if (!Jpeg(b, width, height))
            return std::nullopt;
        return Sized(width, height);
    case wxBITMAP_TYPE_TIFF:
        if (!Tiff(b, width, height))
            return std::nullopt;
        return Sized(width, height);
    case wxBITMAP_TYPE_GIF:
        return Gif(b);
    case wxBITMAP_TYPE_PNM:
        return Pnm(b);
    case wxBITMAP_TYPE_PCX:
        return Pcx(b);
    case wxBITMAP_TYPE_TGA:
        return Tga(b);
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR:
        return Icon(b);
    default:
        // XPM, IFF, animated cursors and anything else: their decoders size
        // their buffers from values not worth following here.
        return std::nullopt;
    }
}

// Checks, once the image has been sized, that the data holds all its decoder
// will read where that decoder would not notice it running short.
bool HoldsWholeImage(wxBitmapType type, const Bytes& b)
{
    switch (type) {
    case wxBITMAP_TYPE_PCX:
        return PcxRowsAreWhole(b);
    case wxBITMAP_TYPE_PNM:
        return PnmSamplesAreWhole(b);
    case wxBITMAP_TYPE_GIF:
        return GifFrameIsFilled(b);
    default:
        return true;
    }
}

// A memory stream that notes how its reader met the end of the data.
class WatchedMemoryStream : public wxMemoryInputStream {
public:
    using wxMemoryInputStream::wxMemoryInputStream;

    bool askedPastEnd = false;  // a read wanted more bytes than were left
    bool foundNothing = false;  // a read found no byte left at all

protected:
    size_t OnSysRead(void* buffer, size_t count) override
    {
        const size_t got = wxMemoryInputStream::OnSysRead(buffer, count);
        askedPastEnd |= got < count;
        foundNothing |= got == 0 && count != 0;
        return got;
    }
};

// The PCX and TGA readers ask for exactly the bytes they still need and use
// whatever a short read left in their buffers. The JPEG one reads ahead in
// blocks and, finding nothing left, hands its decoder an end marker, after
// which the rest of the picture is painted grey. The other decoders fail by
// themselves or were checked before.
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

}  // namespace

std::vector<ImageClaim> PeekImageClaims(const uint8_t* data, size_t size)
{
    const Bytes b{data, size};
    std::vector<ImageClaim> claims;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node; node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        const wxBitmapType type = handler->GetType();
        // The TGA and PNM handlers are only asked once the header has been
        // sized: TGA's check reads 18 bytes without looking whether they are
        // there, PNM's recurses once for each comment line.
        const bool sizeFirst = type == wxBITMAP_TYPE_TGA || type == wxBITMAP_TYPE_PNM;
        std::optional<Size> found;
        if (sizeFirst && !(found = SizeFor(type, b)))
            continue;
        wxMemoryInputStream stream(data, size);
        if (!handler->CanRead(stream))
            continue;
        if (!sizeFirst && !(found = SizeFor(type, b)))
            continue;
        claims.push_back({type, found->width, found->height, found->area});
    }
    return claims;
}

namespace {

// What the claim's decoder holds for each pixel it claims.
DecodeRate RateFor(const ImageClaim& claim, const uint8_t* data, size_t size)
{
    switch (claim.type) {
    case wxBITMAP_TYPE_PNG:
        return decode_rate::kPng;
    case wxBITMAP_TYPE_JPEG:
        return decode_rate::kJpeg;
    case wxBITMAP_TYPE_TIFF:
        return decode_rate::kTiff;
    case wxBITMAP_TYPE_GIF:
        return decode_rate::kGif;
    case wxBITMAP_TYPE_PCX:
        return decode_rate::kPcx;
    case wxBITMAP_TYPE_PNM:
        return decode_rate::kPnm;
    case wxBITMAP_TYPE_TGA: {
        // The whole picture at the header's depth, beside RGB and alpha.
        const uint64_t depth = size > 16 ? data[16] / 8 : 0;
        return {std::max(decode_rate::kTgaBesidesData + depth, decode_rate::kBmp.peak), decode_rate::kFrame.kept};
    }
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR:
        return decode_rate::kIcon;
    default:
        return decode_rate::kBmp;
    }
}

}  // namespace

ImageDecodeStatus DecodeOrdinaryImage(const uint8_t* data, size_t size, DecodeBudget& budget, wxImage& image)
{
    image = wxImage();
    const std::vector<ImageClaim> claims = PeekImageClaims(data, size);
    if (claims.empty())
        return ImageDecodeStatus::Unreadable;
    // wxImage tries the handlers in turn and a failed one frees what it took
    // before the next starts, so the largest of them is what may be held.
    uint64_t peak = 0, kept = 0;
    for (const ImageClaim& claim : claims) {
        // wxImage, and decoders before it, compute width x height x 3 in int.
        if (claim.height != 0 && claim.width > uint64_t(INT_MAX) / 3 / claim.height)
            return ImageDecodeStatus::TooLarge;
        const DecodeRate rate = RateFor(claim, data, size);
        if (claim.area > UINT64_MAX / rate.peak)
            return ImageDecodeStatus::TooLarge;
        peak = std::max(peak, claim.area * rate.peak);
        kept = std::max(kept, claim.width * claim.height * rate.kept);
    }
    if (!budget.ChargeBytes(peak, std::min(kept, peak)))
        return ImageDecodeStatus::TooLarge;
    std::vector<uint8_t> still;
    for (const ImageClaim& claim : claims) {
        if (!HoldsWholeImage(claim.type, Bytes{data, size}))
            continue;
        const uint8_t* bytes = data;
        if (claim.type == wxBITMAP_TYPE_GIF && size >= 6) {
            // Marked as a still picture, the decoder stops after the first
            // image, the one sized and checked here; later frames are never
            // shown and would be decoded unchecked.
            still.assign(data, data + size);
            std::memcpy(still.data() + 3, "87a", 3);
            bytes = still.data();
        }
        WatchedMemoryStream stream(bytes, size);
        if (image.LoadFile(stream, claim.type, -1)) {
            if (!RanOutOfData(claim.type, stream))
                return ImageDecodeStatus::Ok;
            image = wxImage();
        }
    }
    image = wxImage();
    return ImageDecodeStatus::Unreadable;
}

bool ReadPngSize(const uint8_t* png, size_t length, uint32_t& width, uint32_t& height)
{
    const Bytes b{png, length};
    if (!b.Starts(kPngSignature, 0) || b.Be32(8) != 13 || !b.Starts("IHDR", 12) || !b.Has(16, 8))
        return false;
    width = b.Be32(16);
    height = b.Be32(20);
    return width != 0 && height != 0;
}
