#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "document/byte_buffer.h"

// A bounds-checked view of a whole image file for the header readers: a field
// that isn't all there reads as 0, so a header can be read first and judged
// after. Little-endian fields go through ByteReader; PNG, JPEG and Motorola
// TIFF fields are big-endian.
struct ImageBytes {
    const uint8_t* data;
    size_t size;

    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint32_t Le16(size_t at) const { return Has(at, 2) ? ByteReader(data + at, 2).ReadU16() : 0; }
    uint32_t Le32(size_t at) const { return Has(at, 4) ? ByteReader(data + at, 4).ReadU32() : 0; }
    uint32_t Be16(size_t at) const { return Has(at, 2) ? uint32_t(data[at] << 8 | data[at + 1]) : 0; }
    uint32_t Be32(size_t at) const { return Has(at, 4) ? Be16(at) << 16 | Be16(at + 2) : 0; }
    bool Starts(const char* magic, size_t at = 0) const
    {
        const size_t n = std::strlen(magic);
        return Has(at, n) && std::memcmp(data + at, magic, n) == 0;
    }
};
