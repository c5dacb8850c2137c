/*
 * Reads the size, sample layout and strip or tile lists from a TIFF's first directory without
 * decoding pixels, and answers two questions from them. ReadTiffDirectory fills a TiffDirectory
 * whose lists record only where their values lie; TiffDataIsInFile and TiffStripBufferBytes later
 * fetch the entries through TiffList's operator[]. Counts and sizes come from the file, so
 * products and sums that could overflow stop at UINT64_MAX instead of wrapping to a small number
 * that would pass a limit.
 */
#include "document/tiff_directory.h"

#include <algorithm>

namespace {

uint64_t SaturatingMul(uint64_t a, uint64_t b)
{
    return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

}  // namespace

std::optional<TiffDirectory> ReadTiffDirectory(const ImageBytes& b)
{
    if (!b.Has(0, 8))
        return std::nullopt;
    // Only the first byte picks the byte order; a file that starts otherwise is read as big-endian
    // and must still pass the 42 or 43 test.
    const bool little = b.data[0] == 'I';
    auto u16 = [&](size_t at) { return little ? b.Le16(at) : b.Be16(at); };
    auto u32 = [&](size_t at) { return little ? b.Le32(at) : b.Be32(at); };
    auto u64 = [&](size_t at) {
        return little ? uint64_t(u32(at)) | uint64_t(u32(at + 4)) << 32 : uint64_t(u32(at)) << 32 | u32(at + 4);
    };
    const bool big = u16(2) == 43;  // BigTIFF
    if (!big && u16(2) != 42)
        return std::nullopt;
    const uint64_t ifd = big ? u64(8) : u32(4);
    if (ifd >= b.size)
        return std::nullopt;
    const uint64_t count = big ? u64(size_t(ifd)) : u16(size_t(ifd));
    const size_t entrySize = big ? 20 : 12, inlineBytes = big ? 8 : 4;
    size_t at = size_t(ifd) + (big ? 8 : 2);
    // The bytes of one value of an integer type; 0 for another type.
    auto typeBytes = [big](uint32_t type) -> uint64_t {
        switch (type) {
        case 1:  // BYTE, SBYTE
        case 6:
            return 1;
        case 3:  // SHORT, SSHORT
        case 8:
            return 2;
        case 4:  // LONG, SLONG
        case 9:
            return 4;
        case 16:  // LONG8, SLONG8
        case 17:
            return big ? 8 : 0;
        default:
            return 0;
        }
    };
    auto value = [&](uint32_t type, size_t where) -> std::optional<uint64_t> {
        switch (typeBytes(type)) {
        case 1:
            return b.Has(where, 1) ? b.data[where] : 0;
        case 2:
            return u16(where);
        case 4:
            return u32(where);
        case 8:
            return u64(where);
        default:
            return std::nullopt;
        }
    };
    TiffDirectory d;
    bool gotW = false, gotH = false;
    // The count is the file's own claim, so the loop also stops where a whole entry no longer
    // fits; the entries before that still apply.
    for (uint64_t i = 0; i < count && b.Has(at, entrySize); ++i, at += entrySize) {
        const uint32_t tag = u16(at), type = u16(at + 2);
        const uint64_t n = big ? u64(at + 4) : u32(at + 4);
        const size_t field = at + (big ? 12 : 8);
        const uint64_t bytes = SaturatingMul(n, typeBytes(type));
        // Values that fit lie in the entry itself, otherwise the field holds their offset. In a
        // classic file two SHORTs (4 bytes) are inline and three (6 bytes) are not. The cap at
        // b.size keeps the cast to size_t from cutting a large offset.
        const size_t values = bytes <= inlineBytes ? field : size_t(std::min<uint64_t>(big ? u64(field) : u32(field), b.size));
        if (tag == 256 || tag == 257) {
            // The size is read from the field itself, not through an offset, and a type that isn't
            // an integer fails the whole read.
            const std::optional<uint64_t> side = value(type, field);
            if (!side)
                return std::nullopt;
            uint64_t& kept = tag == 256 ? d.width : d.height;
            kept = std::max(kept, *side);
            (tag == 256 ? gotW : gotH) = true;
            continue;
        }
        // A tag with an unknown type or no values is skipped, which leaves the field's default in
        // place.
        const std::optional<uint64_t> first = value(type, values);
        if (!first || n == 0)
            continue;
        switch (tag) {
        case 258:
            d.bitsPerSample = *first;
            break;
        case 259:
            d.compression = *first;
            break;
        case 277:
            d.samplesPerPixel = *first;
            break;
        case 278:
            d.rowsPerStrip = *first;
            break;
        case 284:
            d.separatePlanes = *first == 2;
            break;
        case 322:
            d.tileWidth = *first;
            break;
        case 323:
            d.tileHeight = *first;
            break;
        case 273:
        case 279:
        case 324:
        case 325:
            // Keeping only lists that are wholly present lets operator[] read without a bounds
            // check. A later valid list replaces an earlier one, and strips and tiles share the
            // same two lists.
            if (bytes <= b.size && b.Has(values, size_t(bytes)))  // the decoder refuses a list that isn't there
                (tag == 273 || tag == 324 ? d.offsets : d.byteCounts) =
                    TiffList{b, little, values, n, unsigned(typeBytes(type))};
            break;
        default:
            break;
        }
    }
    if (!gotW || !gotH)
        return std::nullopt;
    return d;
}

// i must be below count. Eight-byte values are joined from two 32-bit reads, whose order follows
// the byte order.
uint64_t TiffList::operator[](uint64_t i) const
{
    const size_t where = at + size_t(i) * width;
    switch (width) {
    case 1:
        return bytes.data[where];
    case 2:
        return little ? bytes.Le16(where) : bytes.Be16(where);
    case 4:
        return little ? bytes.Le32(where) : bytes.Be32(where);
    default: {
        const uint64_t low = little ? bytes.Le32(where) : bytes.Be32(where + 4);
        const uint64_t high = little ? bytes.Le32(where + 4) : bytes.Be32(where);
        return high << 32 | low;
    }
    }
}

bool TiffDataIsInFile(const TiffDirectory& d, uint64_t fileSize)
{
    // Only entries with both an offset and a byte count are checked; if either list is absent the
    // result is true.
    const uint64_t n = std::min(d.offsets.count, d.byteCounts.count);
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t offset = d.offsets[i], count = d.byteCounts[i];
        // Subtracting instead of adding avoids overflow: with a file of 100 bytes and a count of
        // 30, offset 70 passes and 71 fails.
        if (count > fileSize || offset > fileSize - count)
            return false;
    }
    return true;
}

uint64_t TiffStripBufferBytes(const TiffDirectory& d)
{
    const uint64_t planes = d.separatePlanes ? std::max<uint64_t>(d.samplesPerPixel, 1) : 1;
    const uint64_t samples = d.separatePlanes ? 1 : d.samplesPerPixel;
    const uint64_t across = d.tileWidth ? d.tileWidth : d.width;
    // The default rowsPerStrip is cut to the image height, so one strip then holds the whole
    // picture; 0 counts as 1.
    const uint64_t rows = d.tileWidth ? d.tileHeight : std::min(std::max<uint64_t>(d.rowsPerStrip, 1), d.height);
    // Rows are rounded up to whole bytes: 10 one-bit samples take (10 + 7) / 8 = 2.
    const uint64_t rowBytes = SaturatingAdd(SaturatingMul(SaturatingMul(across, samples), d.bitsPerSample), 7) / 8;
    const uint64_t held = SaturatingMul(SaturatingMul(rowBytes, rows), planes);
    uint64_t largestCoded = 0;
    for (uint64_t i = 0; d.compression != 1 && i < d.byteCounts.count; ++i)
        largestCoded = std::max(largestCoded, d.byteCounts[i]);
    return SaturatingAdd(held, largestCoded);
}
