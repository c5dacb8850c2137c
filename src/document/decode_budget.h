#pragma once

#include <cstdint>

// One running pixel allowance for a whole load, so a small file can never make
// the program allocate gigabytes. Readers charge a frame before creating it.
class DecodeBudget {
public:
    // 2^28 pixels (1 GiB of RGBA) is far beyond any real sprite or background
    // and still refuses a tiny file that claims a 200 x 200 tile grid.
    static constexpr uint64_t kDefaultPixels = uint64_t(1) << 28;

    explicit DecodeBudget(uint64_t pixels = kDefaultPixels) : remaining_(pixels) {}

    // Takes width x height pixels from the allowance; false (and nothing
    // taken) when they don't fit.
    bool Charge(uint64_t width, uint64_t height)
    {
        if (width != 0 && height > UINT64_MAX / width)
            return false;
        const uint64_t pixels = width * height;
        if (pixels > remaining_)
            return false;
        remaining_ -= pixels;
        return true;
    }

    uint64_t Remaining() const { return remaining_; }

private:
    uint64_t remaining_;
};
