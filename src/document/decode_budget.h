#pragma once

#include <algorithm>
#include <cstdint>

// What a decoder holds for each pixel of the image it makes, in bytes: at its
// peak while it decodes, and once only the finished frame is left.
struct DecodeRate {
    uint64_t peak;
    uint64_t kept;
};

// Measured with the program's own loads (peak resident memory over pixels).
// Every finished frame is RGB plus an alpha plane: 4 bytes. Where a decoder
// makes an image without alpha, the frame is then copied with one (3 + 4).
namespace decode_rate {
// S16, C16 and BLK pixels are widened straight into the frame, and sheet
// cells copied straight into theirs.
inline constexpr DecodeRate kFrame{4, 4};
// wx reads a PNG with transparency into RGBA rows (4) beside the RGB image
// (3) and adds an alpha plane (1); measured 8.0, 7.0 without transparency.
inline constexpr DecodeRate kPng{8, 4};
// BMP, GIF, PCX and PNM decode to RGB (3; GIF has 1 of indices first), then
// get their copy with alpha (4); each measured 7.0.
inline constexpr DecodeRate kBmp{7, 4};
inline constexpr DecodeRate kGif{7, 4};
inline constexpr DecodeRate kPcx{7, 4};
inline constexpr DecodeRate kPnm{7, 4};
// libjpeg decodes a single-scan JPEG a row of blocks at a time into the RGB
// image (3), which then gets its copy with alpha (4): measured 7.0.
inline constexpr DecodeRate kJpegOneScan{7, 4};
// A progressive or multi-scan JPEG keeps 2 bytes a coefficient for every
// sample of each component beside the RGB image (4:4:4 YCbCr measured 9.0).
inline constexpr uint64_t kJpegCoefficientBytes = 2;
inline constexpr uint64_t kJpegBesidesCoefficients = 3;
// One whose scans aren't followed: up to 4 full components.
inline constexpr DecodeRate kJpeg{11, 4};
// libtiff's RGBA raster (4) beside the RGB image and its alpha (4).
inline constexpr DecodeRate kTiff{8, 4};
// A TGA is read whole at its header's depth (bpp / 8 a pixel) beside RGB
// and alpha (4), and at least copied as BMP is.
inline constexpr uint64_t kTgaBesidesData = 4;
// An icon's DIB and its mask are both decoded (its claimed area counts both),
// and masking it hashes every distinct colour: measured 66 bytes a pixel for
// an icon of all different colours, so 34 for each claimed pixel.
inline constexpr DecodeRate kIcon{34, 4};
}  // namespace decode_rate

// One running allowance for a whole load, in bytes of what the decoders hold,
// so a small file can never make the program allocate gigabytes. Readers
// charge a frame before creating it.
class DecodeBudget {
public:
    // 1 GiB (2^28 pixels of finished RGBA frames) is far beyond any real
    // sprite or background and still refuses a tiny file that claims a
    // 200 x 200 tile grid.
    static constexpr uint64_t kDefaultBytes = uint64_t(1) << 30;

    explicit DecodeBudget(uint64_t bytes = kDefaultBytes) : limit_(bytes), remaining_(bytes) {}

    // Needs room for width x height pixels at the rate's peak and keeps them
    // at its kept rate; false (and nothing taken) when they don't fit.
    bool Charge(uint64_t width, uint64_t height, DecodeRate rate)
    {
        uint64_t peak = 0, kept = 0;
        if (!Bytes(width, height, rate, peak, kept))
            return false;
        return ChargeBytes(peak, kept);
    }

    // Needs peak bytes free and takes kept of them (at most peak).
    bool ChargeBytes(uint64_t peak, uint64_t kept)
    {
        if (std::max(peak, kept) > remaining_)
            return false;
        remaining_ -= kept;
        return true;
    }

    // Whether width x height at the rate would fit into a whole, unused
    // allowance: when not, the frame alone is too large, whatever came before.
    bool FitsAlone(uint64_t width, uint64_t height, DecodeRate rate) const
    {
        uint64_t peak = 0, kept = 0;
        return Bytes(width, height, rate, peak, kept) && std::max(peak, kept) <= limit_;
    }

    uint64_t Remaining() const { return remaining_; }
    uint64_t Limit() const { return limit_; }
    uint64_t Used() const { return limit_ - remaining_; }

    // width x height at the rate, at its peak and kept; false on overflow.
    static bool Bytes(uint64_t width, uint64_t height, DecodeRate rate, uint64_t& peak, uint64_t& kept)
    {
        if (width != 0 && height > UINT64_MAX / width)
            return false;
        const uint64_t pixels = width * height;
        const uint64_t most = std::max(rate.peak, rate.kept);
        if (most != 0 && pixels > UINT64_MAX / most)
            return false;
        peak = pixels * rate.peak;
        kept = pixels * rate.kept;
        return true;
    }

private:
    uint64_t limit_;
    uint64_t remaining_;
};

// The most that a run of charges, made one after another, holds at once,
// counted as Charge counts: a run is refused exactly when its need is above
// what the budget had left. Saturates instead of overflowing.
class DecodeNeed {
public:
    explicit DecodeNeed(uint64_t alreadyKept = 0) : kept_(alreadyKept), most_(alreadyKept) {}

    void Add(uint64_t width, uint64_t height, DecodeRate rate)
    {
        uint64_t peak = 0, kept = 0;
        if (!DecodeBudget::Bytes(width, height, rate, peak, kept)) {
            kept_ = most_ = UINT64_MAX;
            return;
        }
        const uint64_t held = std::max(peak, kept);
        most_ = std::max(most_, held > UINT64_MAX - kept_ ? UINT64_MAX : kept_ + held);
        kept_ = kept > UINT64_MAX - kept_ ? UINT64_MAX : kept_ + kept;
    }

    uint64_t Bytes() const { return most_; }

private:
    uint64_t kept_;
    uint64_t most_;
};
