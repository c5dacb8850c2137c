#pragma once

// Small helpers shared by the sprite file reader and writer tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/image.h>

#include "document/decode_budget.h"
#include "document/sprite_loader.h"

namespace spritetest {

// The bytes through one reader under a budget of its own.
using Reader = void (*)(SpriteLoadResult&, const uint8_t*, size_t, const ProgressCallback&, DecodeBudget&);
inline SpriteLoadResult DecodeWith(Reader reader, const std::vector<uint8_t>& bytes,
                                   uint64_t budgetBytes = DecodeBudget::kDefaultBytes,
                                   const ProgressCallback& progress = {})
{
    SpriteLoadResult result;
    DecodeBudget budget(budgetBytes);
    reader(result, bytes.data(), bytes.size(), progress, budget);
    return result;
}

// A decode with its progress calls counted: the frames it began, none for
// a file refused up front.
struct CountedDecode {
    SpriteLoadResult result;
    size_t begun = 0;
};
inline CountedDecode DecodeCounting(Reader reader, const std::vector<uint8_t>& bytes, uint64_t budgetBytes)
{
    CountedDecode decoded;
    decoded.result = DecodeWith(reader, bytes, budgetBytes, [&decoded](int, int, const wxString&) {
        return ++decoded.begun > 0;
    });
    return decoded;
}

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

// A JPEG whose frame header claims another size; its scans then run short.
inline std::vector<uint8_t> ResizedJpeg(std::vector<uint8_t> b, uint16_t w, uint16_t h)
{
    for (size_t at = 2; at + 9 <= b.size(); at += 2 + (size_t(b[at + 2]) << 8 | b[at + 3]))
        if (b[at + 1] == 0xC0 || b[at + 1] == 0xC2) {
            b[at + 5] = uint8_t(h >> 8);
            b[at + 6] = uint8_t(h);
            b[at + 7] = uint8_t(w >> 8);
            b[at + 8] = uint8_t(w);
            break;
        }
    return b;
}

// Opaque white, transparent, opaque black, opaque red.
inline wxImage TwoByTwo()
{
    wxImage image(2, 2, true);
    image.InitAlpha();
    image.SetRGB(0, 0, 255, 255, 255);
    image.SetAlpha(0, 0, 255);
    image.SetRGB(1, 0, 90, 90, 90);
    image.SetAlpha(1, 0, 127);
    image.SetAlpha(0, 1, 255);
    image.SetRGB(1, 1, 255, 0, 0);
    image.SetAlpha(1, 1, 200);
    return image;
}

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

// Runs body in a child process whose address space may grow by at most
// headroom bytes, so a larger allocation fails instead of being granted; true
// when body returned true. Not for the sanitizer builds, whose allocators
// abort on a failed allocation.
inline bool InChildWithAddressSpaceLimit(size_t headroom, const std::function<bool()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        size_t pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%zu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlimit limit{rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom,
                           rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom};
        _exit(pages != 0 && setrlimit(RLIMIT_AS, &limit) == 0 && body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Read-only address space that is never backed, for the pixels of a frame
// too large to copy; null when it can't be reserved.
inline unsigned char* UntouchedPixels(size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
}

// A little-endian TIFF stored uncompressed, its directory before its data:
// strips of `rowsPerStrip` rows whose offsets and byte counts say where the
// whole picture lies, followed by `data` (shorter for a cut file).
inline std::vector<uint8_t> TiffFile(uint32_t w, uint32_t h, uint16_t samples, uint16_t bits, uint32_t rowsPerStrip,
                                     const std::vector<uint8_t>& data)
{
    const uint32_t strips = (h + rowsPerStrip - 1) / rowsPerStrip;
    const uint64_t rowBytes = (uint64_t(w) * samples * bits + 7) / 8;
    const uint16_t entries = samples == 4 ? 11 : 10;
    const uint32_t bitsAt = 8 + 2 + 12 * entries + 4, offsetsAt = bitsAt + 2 * samples;
    const uint32_t countsAt = offsetsAt + 4 * strips, dataAt = countsAt + 4 * strips;
    auto stripBytes = [&](uint32_t i) { return uint32_t(std::min<uint64_t>(rowsPerStrip, h - i * rowsPerStrip) * rowBytes); };
    Bytes b;
    b.Raw({'I', 'I', 42, 0}).U32(8).U16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        b.U16(tag).U16(type).U32(count).U32(value);
    };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, samples, samples > 2 ? bitsAt : bits);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, samples >= 3 ? 2 : 1);
    entry(273, 4, strips, strips > 1 ? offsetsAt : dataAt);
    entry(277, 3, 1, samples);
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, strips > 1 ? countsAt : stripBytes(0));
    entry(284, 3, 1, 1);
    if (samples == 4)
        entry(338, 3, 1, 2);  // unassociated alpha
    b.U32(0);
    for (uint16_t i = 0; i < samples; ++i)
        b.U16(bits);
    uint32_t offset = dataAt;
    for (uint32_t i = 0; i < strips; ++i, offset += stripBytes(i - 1))
        b.U32(offset);
    for (uint32_t i = 0; i < strips; ++i)
        b.U32(stripBytes(i));
    b.b.resize(dataAt, 0);
    return b.Raw(data).b;
}

}  // namespace spritetest
