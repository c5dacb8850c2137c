#pragma once

// Small helpers shared by the sprite file reader and writer tests.

#include <gtest/gtest.h>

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

}  // namespace spritetest

