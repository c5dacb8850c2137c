#include "document/image_claims.h"

#include <algorithm>
#include <optional>

#include <wx/mstream.h>

#include "document/image_bytes.h"
#include "document/image_decoder_guards.h"
#include "document/jpeg_scan_walk.h"
#include "document/tiff_directory.h"

namespace {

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

std::optional<Size> Png(const ImageBytes& b, size_t at)
{
    uint32_t width = 0, height = 0;
    if (at > b.size || !ReadPngSize(b.data + at, b.size - at, width, height))
        return std::nullopt;
    return Sized(width, height);
}

// A DIB header, as the BMP reader takes it: the sides of a 12-byte core
// header are int16, of any other int32; an icon's height counts its mask's
// rows too and is halved; a negative height is flipped. An icon's mask is
// decoded as a second image of the same size.
std::optional<Size> Dib(const ImageBytes& b, size_t at, bool icon)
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
std::optional<Size> Icon(const ImageBytes& b)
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

std::optional<Size> Tga(const ImageBytes& b)
{
    if (!TgaHeaderIsSafe(b))
        return std::nullopt;
    return Sized(Side(int64_t(b.Le16(12)) - b.Le16(8)), Side(int64_t(b.Le16(14)) - b.Le16(10)));
}

std::optional<Size> Pcx(const ImageBytes& b)
{
    if (!PcxHeaderIsSafe(b))
        return std::nullopt;
    return Sized(uint64_t(b.Le16(8)) - b.Le16(4) + 1, uint64_t(b.Le16(10)) - b.Le16(6) + 1);
}

std::optional<Size> Pnm(const ImageBytes& b)
{
    const std::optional<PnmHeader> header = ReadPnmHeader(b);
    if (!header)
        return std::nullopt;
    // wxImage::Create takes the sides as int.
    return Sized(Side(int32_t(header->width)), Side(int32_t(header->height)));
}

std::optional<Size> Gif(const ImageBytes& b)
{
    const std::optional<GifFrame> frame = FirstGifFrame(b);
    // An empty frame would still get one pixel written.
    if (!frame || frame->width * frame->height == 0 || !GifCodesAreSafe(b, *frame))
        return std::nullopt;
    return Sized(frame->width, frame->height);
}

std::optional<Size> SizeFor(wxBitmapType type, const ImageBytes& b)
{
    uint64_t width = 0, height = 0;
    switch (type) {
    case wxBITMAP_TYPE_BMP:
        return Dib(b, 14, false);
    case wxBITMAP_TYPE_PNG:
        return Png(b, 0);
    case wxBITMAP_TYPE_JPEG:
        if (!ReadJpegSize(b, width, height))
            return std::nullopt;
        return Sized(width, height);
    case wxBITMAP_TYPE_TIFF:
        if (const std::optional<TiffDirectory> directory = ReadTiffDirectory(b))
            return Sized(directory->width, directory->height);
        return std::nullopt;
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

}  // namespace

std::vector<ImageClaim> PeekImageClaims(const uint8_t* data, size_t size)
{
    const ImageBytes b{data, size};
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

bool ReadPngSize(const uint8_t* png, size_t length, uint32_t& width, uint32_t& height)
{
    const ImageBytes b{png, length};
    if (!b.Starts(kPngSignature) || b.Be32(8) != 13 || !b.Starts("IHDR", 12) || !b.Has(16, 8))
        return false;
    width = b.Be32(16);
    height = b.Be32(20);
    return width != 0 && height != 0;
}
