/*
 * Moves 16- and 32-bit numbers into and out of byte sequences by shifts, so the result does not
 * depend on the machine's byte order.
 */
#include "document/byte_buffer.h"

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t((value >> 8) & 0xFF));
    bytes.push_back(uint8_t((value >> 16) & 0xFF));
    bytes.push_back(uint8_t(value >> 24));
}

void AppendU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t(value >> 8));
}

uint32_t ByteReader::ReadU32()
{
    // Subtracting cannot wrap because reads keep position at or below size, whereas position + 4
    // could overflow near the top of size_t.
    if (size - position < 4) {
        ok = false;
        position = size;
        return 0;
    }
    const uint8_t* p = data + position;
    position += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ByteReader::ReadU16()
{
    if (size - position < 2) {
        ok = false;
        position = size;
        return 0;
    }
    const uint8_t* p = data + position;
    position += 2;
    return uint16_t(p[0] | p[1] << 8);
}
