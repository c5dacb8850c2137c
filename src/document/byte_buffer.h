#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian appenders for the writers.
void AppendU32(std::vector<uint8_t>& bytes, uint32_t value);
void AppendU16(std::vector<uint8_t>& bytes, uint16_t value);

// Bounds-checked little-endian reader over a buffer it does not own. A read
// past the end returns 0, clears ok and moves to the end, so a whole table can
// be read first and ok tested once.
struct ByteReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool ok = true;

    ByteReader(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}

    uint32_t ReadU32();
    uint16_t ReadU16();
};
