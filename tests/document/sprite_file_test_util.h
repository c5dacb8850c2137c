#pragma once

// Small helpers shared by the sprite file reader and writer tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <wx/image.h>

namespace spritetest {

// Little-endian file bytes written field by field.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& U16(uint16_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    size_t size() const { return b.size(); }
};

// Random colours; alpha drawn so the 128 threshold and both ends show up.
inline wxImage RandomFrame(int width, int height, std::mt19937& rng, bool withAlpha = true)
{
    wxImage image(width, height, false);
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < size_t(width) * height * 3; ++i)
        rgb[i] = uint8_t(byte(rng));
    if (withAlpha) {
        image.InitAlpha();
        const uint8_t picks[] = {0, 0, 127, 128, 255, 255, 255, 40, 200};
        unsigned char* alpha = image.GetAlpha();
        for (size_t i = 0; i < size_t(width) * height; ++i)
            alpha[i] = picks[byte(rng) % sizeof picks];
    }
    return image;
}

// Same size, same RGB, same alpha (a missing alpha counts as opaque).
inline testing::AssertionResult SameFrame(const wxImage& actual, const wxImage& expected)
{
    if (!actual.IsOk() || !expected.IsOk())
        return testing::AssertionFailure() << "unusable image";
    if (actual.GetSize() != expected.GetSize())
        return testing::AssertionFailure() << "size " << actual.GetWidth() << "x" << actual.GetHeight()
                                           << " instead of " << expected.GetWidth() << "x" << expected.GetHeight();
    const size_t count = size_t(actual.GetWidth()) * actual.GetHeight();
    for (size_t i = 0; i < count; ++i) {
        const unsigned a = actual.HasAlpha() ? actual.GetAlpha()[i] : 255;
        const unsigned e = expected.HasAlpha() ? expected.GetAlpha()[i] : 255;
        if (a != e || std::memcmp(actual.GetData() + 3 * i, expected.GetData() + 3 * i, 3) != 0)
            return testing::AssertionFailure()
                   << "pixel " << i << ": rgba " << int(actual.GetData()[3 * i]) << "," << int(actual.GetData()[3 * i + 1])
                   << "," << int(actual.GetData()[3 * i + 2]) << "," << a << " instead of "
                   << int(expected.GetData()[3 * i]) << "," << int(expected.GetData()[3 * i + 1]) << ","
                   << int(expected.GetData()[3 * i + 2]) << "," << e;
    }
    return testing::AssertionSuccess();
}

}  // namespace spritetest
