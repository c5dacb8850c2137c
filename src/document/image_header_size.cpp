#include "document/image_header_size.h"

#include <algorithm>
#include <cstring>

#include <wx/image.h>
#include <wx/mstream.h>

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
    bool gotW = false, gotH = false;
    for (uint64_t i = 0; i < count && b.Has(at, entrySize); ++i, at += entrySize) {
        const uint32_t tag = u16(at), type = u16(at + 2);
        const size_t value = at + (big ? 12 : 8);
        uint64_t v = type == 3 ? u16(value) : type == 4 ? u32(value) : type == 16 ? u64(value) : 0;
        if (tag == 256) {
            w = v;
            gotW = true;
        } else if (tag == 257) {
            h = v;
            gotH = true;
        }
    }
    return gotW && gotH;
}

bool Gif(const Bytes& b, uint64_t& w, uint64_t& h, uint64_t& area)
{
    const uint64_t screenW = b.Le16(6), screenH = b.Le16(8);
    w = screenW;
    h = screenH;
    area = screenW * screenH;
    size_t at = 13;
    if (b.Has(10, 1) && (b.data[10] & 0x80))
        at += 3u << ((b.data[10] & 7) + 1);
    auto skipBlocks = [&](size_t& p) {
        while (b.Has(p, 1) && b.data[p] != 0)
            p += 1 + b.data[p];
        ++p;
    };
    while (b.Has(at, 1)) {
        const uint8_t kind = b.data[at];
        if (kind == 0x2C && b.Has(at, 10)) {
            const uint64_t fw = b.Le16(at + 5), fh = b.Le16(at + 7);
            area += fw * fh;
            w = std::max(w, fw);
            h = std::max(h, fh);
            const uint8_t flags = b.data[at + 9];
            at += 10;
            if (flags & 0x80)
                at += 3u << ((flags & 7) + 1);
            ++at;  // LZW minimum code size
            skipBlocks(at);
        } else if (kind == 0x21) {
            at += 2;
            skipBlocks(at);
        } else {
            break;
        }
    }
    return true;
}

// ASCII width and height after "Pn", with '#' comments.
bool Pnm(const Bytes& b, uint64_t& w, uint64_t& h)
{
    size_t at = 2;
    uint64_t values[2] = {0, 0};
    for (uint64_t& value : values) {
        while (b.Has(at, 1)) {
            if (b.data[at] == '#') {
                while (b.Has(at, 1) && b.data[at] != '\n')
                    ++at;
            } else if (b.data[at] == ' ' || (b.data[at] >= '\t' && b.data[at] <= '\r')) {
                ++at;
            } else {
                break;
            }
        }
        if (!b.Has(at, 1) || b.data[at] < '0' || b.data[at] > '9')
            return false;
        while (b.Has(at, 1) && b.data[at] >= '0' && b.data[at] <= '9') {
            value = std::min<uint64_t>(value * 10 + (b.data[at] - '0'), 0xFFFF'FFFF);
            ++at;
        }
    }
    w = values[0];
    h = values[1];
    return true;
}

bool ClaimedBy(wxBitmapType type, const Bytes& b)
{
    wxImageHandler* handler = wxImage::FindHandler(type);
    if (!handler)
        return false;
    wxMemoryInputStream stream(b.data, b.size);
    return handler->CanRead(stream);
}

}  // namespace

bool PeekImageSize(const uint8_t* data, size_t size, uint64_t& width, uint64_t& height, uint64_t& area)
{
    const Bytes b{data, size};
    width = height = area = 0;
    bool known = false;
    if (b.Starts("\x89PNG\r\n\x1a\n")) {
        width = b.Be32(16);
        height = b.Be32(20);
        known = b.Starts("IHDR", 12);
    } else if (b.Starts("\xFF\xD8")) {
        known = Jpeg(b, width, height);
    } else if (b.Starts("GIF87a") || b.Starts("GIF89a")) {
        return Gif(b, width, height, area);
    } else if (b.Starts("II") || b.Starts("MM")) {
        known = Tiff(b, width, height);
    } else if (b.Starts("BM") && b.Has(14, 12)) {
        const bool core = b.Le32(14) == 12;
        width = core ? b.Le16(18) : b.Le32(18);
        const int32_t h = core ? int32_t(b.Le16(20)) : int32_t(b.Le32(22));
        height = h < 0 ? uint64_t(-int64_t(h)) : uint64_t(h);
        width = core ? width : uint64_t(std::abs(int64_t(int32_t(width))));
        known = true;
    } else if (b.Has(0, 2) && b.data[0] == 'P' && b.data[1] >= '1' && b.data[1] <= '6') {
        known = Pnm(b, width, height);
    } else if (b.Has(0, 12) && b.data[0] == 0x0A && b.data[2] == 1 && ClaimedBy(wxBITMAP_TYPE_PCX, b)) {
        width = uint64_t(int64_t(b.Le16(8)) - int64_t(b.Le16(4)) + 1) & 0xFFFF'FFFF;
        height = uint64_t(int64_t(b.Le16(10)) - int64_t(b.Le16(6)) + 1) & 0xFFFF'FFFF;
        known = true;
    } else if (b.Has(0, 18) && ClaimedBy(wxBITMAP_TYPE_TGA, b)) {
        width = b.Le16(12);
        height = b.Le16(14);
        known = true;
    }
    area = width * height;
    return known;
}

ImageDecodeStatus DecodeOrdinaryImage(const uint8_t* data, size_t size, DecodeBudget& budget, wxImage& image)
{
    image = wxImage();
    // The decoders size their buffers from the header without limit, and
    // wxImage computes width * height * 3 in int: check first.
    uint64_t width = 0, height = 0, area = 0;
    if (PeekImageSize(data, size, width, height, area)) {
        if (width * height * 3 >= (uint64_t(1) << 31) || !budget.Charge(area, 1))
            return ImageDecodeStatus::TooLarge;
    }
    wxMemoryInputStream stream(data, size);
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY, -1)) {
        image = wxImage();
        return ImageDecodeStatus::Unreadable;
    }
    return ImageDecodeStatus::Ok;
}
