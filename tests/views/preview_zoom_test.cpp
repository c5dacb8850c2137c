/*
 * Checks the whole-number zoom of an image preview, from choosing a factor and reading the wheel
 * to enlarging pixels. Pattern supplies source pixels and GuardedBuffer takes kernel output.
 * ZoomRegionScalar is compared with a plain division formula, and it in turn is the reference for
 * ZoomRegionFast. ZoomVisiblePart is then tested on real wxImage objects, where only the region on
 * view is built. The tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "views/preview_zoom.h"

namespace {

struct FitCase {
    bool hasImage;
    wxSize image, client;
    // In the rows that compute a factor, current differs from expected, so returning the old zoom
    // by mistake would fail. In the rows that keep the zoom, the two are equal.
    int current, expected;
};

TEST(PreviewZoom, FitZoomIsTheLargestWholeFactorThatFits)
{
    // The smaller of the two whole quotients wins: 32x32 in 300x200 gives 300/32 = 9 and 200/32 =
    // 6, so 6. One pixel less height turns 100/50 = 2 into 99/50 = 1.
    const FitCase cases[] = {
        {true, {32, 32}, {300, 200}, 4, 6},
        {true, {4, 4}, {1000, 1000}, 4, 32},   // capped, not 250
        {true, {500, 400}, {300, 200}, 4, 1},  // too large: 1:1 with scrollbars
        {true, {100, 50}, {300, 100}, 9, 2},   // exact fit counts
        {true, {100, 50}, {300, 99}, 9, 1},
        {true, {1, 1}, {1, 1}, 7, 1},
        {false, {0, 0}, {300, 200}, 7, 7},  // no image keeps the zoom
        {true, {32, 32}, {0, 200}, 5, 5},   // collapsed pane keeps the zoom
        {true, {32, 32}, {300, -1}, 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitZoomFor(c.hasImage, c.image, c.client, c.current), c.expected)
            << c.image.x << "x" << c.image.y << " in " << c.client.x << "x" << c.client.y;
}

TEST(PreviewZoom, ZoomedSizeSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(ZoomedSize({1280, 1100}, 32), wxSize(40960, 35200));
    // 100000000 * 32 is 3.2 billion, above INT_MAX, so the width is clamped. The height is worked
    // out on its own and stays 3 * 32 = 96.
    EXPECT_EQ(ZoomedSize({100000000, 3}, 32), wxSize(INT_MAX, 96));
    EXPECT_EQ(ZoomedSize({10, 10}, 0), wxSize(0, 0));
}

struct WheelCase {
    const char* name;
    std::vector<int> rotations;
    // Runs parallel to rotations: steps[i] is what Add must return for rotations[i], not a running
    // total.
    std::vector<int> steps;
};

TEST(PreviewZoom, WheelTakesOneStepPerFullNotch)
{
    // The part of a rotation that makes no full 120 is kept with its sign. For 200 then 40, the
    // first call returns 1 and keeps 80, and 80 + 40 completes the second step.
    const WheelCase cases[] = {
        {"notch up", {120}, {1}},
        {"notch down", {-120}, {-1}},
        {"zero is no step, not a step out", {0, 0}, {0, 0}},
        {"small deltas add up", {30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}},
        {"a short swipe is one step", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"big delta is several steps", {360}, {3}},
        {"back and forth cancels", {60, -60, 60}, {0, 0, 0}},
        {"remainder carries", {200, 40}, {1, 1}},
        {"small steps out", {-50, -50, -50}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        // A new accumulator for each case, because some sequences end with a remainder (five times
        // 30 leaves 30) that would shift the next case.
        WheelZoomAccumulator wheel;
        std::vector<int> got;
        for (int r : c.rotations)
            got.push_back(wheel.Add(r, 120));
        EXPECT_EQ(got, c.steps) << c.name;
    }
    WheelZoomAccumulator wheel;
    EXPECT_EQ(wheel.Add(120, 0), 1) << "a missing delta counts as the usual 120";
    EXPECT_EQ(wheel.Add(INT_MAX, 120), kPreviewMaxZoom) << "absurd rotation is bounded";
}

// A source whose every pixel is different, with an alpha ramp.
struct Pattern {
    int width, height;
    std::vector<unsigned char> rgb, alpha;
    Pattern(int w, int h, unsigned seed = 1) : width(w), height(h), rgb(size_t(w) * h * 3), alpha(size_t(w) * h)
    {
        // The standard fixes the output of mt19937 for a given seed, so a failure repeats with the
        // same bytes.
        std::mt19937 random(seed);
        for (auto& v : rgb)
            v = static_cast<unsigned char>(random());
        for (auto& v : alpha)
            v = static_cast<unsigned char>(random());
    }
    // The result points into this object's vectors, so the Pattern must outlive it. Without alpha
    // the plane pointer is null, which the kernels must accept.
    ZoomSource Source(bool withAlpha = true) const
    {
        return ZoomSource{rgb.data(), withAlpha ? alpha.data() : nullptr, width, height};
    }
};

// Destination with guard bytes on both sides, so a write outside the region
// shows even without a sanitizer.
struct GuardedBuffer {
    static constexpr size_t kGuard = 64;
    static constexpr unsigned char kFill = 0xA5;
    std::vector<unsigned char> bytes;
    // Bytes between the guards, not the length of the vector, which is size + 128.
    size_t size;
    explicit GuardedBuffer(size_t n) : bytes(n + 2 * kGuard, kFill), size(n) {}
    unsigned char* data() { return bytes.data() + kGuard; }
    bool GuardsIntact() const
    {
        // One pass checks both sides. With size 75, the front guard is bytes 0 to 63 and the back
        // guard starts at 64 + 75 = 139.
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != kFill || bytes[kGuard + size + i] != kFill)
                return false;
        return true;
    }
    std::vector<unsigned char> Inside() const
    {
        return std::vector<unsigned char>(bytes.begin() + kGuard, bytes.begin() + kGuard + long(size));
    }
};

TEST(PreviewZoom, FastKernelMatchesScalarOnUnalignedRegions)
{
    const Pattern pattern(37, 23);
    const int zooms[] = {1, 2, 3, 7, 8, 32};
    for (int zoom : zooms) {
        const int w = pattern.width * zoom, h = pattern.height * zoom;
        // Whole image, a one-pixel inset, a start inside a block, the last single pixel, and a
        // part reaching the far corner. At zoom 8 the third is {4, 7, 53, 41}: it begins halfway
        // across a block and on its last row.
        const ZoomRegion regions[] = {
            {0, 0, w, h},
            {1, 1, w - 2, h - 2},
            {zoom / 2, zoom - 1, std::min(w - zoom / 2, 53), std::min(h - zoom + 1, 41)},
            {w - 1, h - 1, 1, 1},
            {w / 3, h / 2, w - w / 3, h - h / 2},
        };
        for (const auto& region : regions) {
            for (bool withAlpha : {true, false}) {
                const size_t pixels = size_t(region.width) * region.height;
                GuardedBuffer fastRgb(pixels * 3), fastAlpha(pixels), refRgb(pixels * 3), refAlpha(pixels);
                const ZoomSource source = pattern.Source(withAlpha);
                // Must stop the test on false: if both kernels refused, all buffers would still
                // hold the fill byte and compare equal.
                ASSERT_TRUE(ZoomRegionFast(source, zoom, region, fastRgb.data(), fastAlpha.data()));
                ASSERT_TRUE(ZoomRegionScalar(source, zoom, region, refRgb.data(), refAlpha.data()));
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " region " << region.x << "," << region.y
                                                << " " << region.width << "x" << region.height);
                EXPECT_EQ(fastRgb.Inside(), refRgb.Inside());
                // Also compared when the source has no alpha; then the test asks only that both
                // kernels leave the same bytes.
                EXPECT_EQ(fastAlpha.Inside(), refAlpha.Inside());
                EXPECT_TRUE(fastRgb.GuardsIntact() && fastAlpha.GuardsIntact());
                EXPECT_TRUE(refRgb.GuardsIntact() && refAlpha.GuardsIntact());
            }
        }
    }
}

TEST(PreviewZoom, ScalarKernelPicksTheNearestSourcePixel)
{
    const Pattern pattern(5, 4);
    const int zoom = 3;
    // Starts inside a block on both axes. The first output pixel maps to source (2/3, 4/3) = (0,
    // 1), index 5, and the next column, 3/3 = 1, already moves to index 6.
    const ZoomRegion region{2, 4, 10, 7};
    std::vector<unsigned char> rgb(size_t(region.width) * region.height * 3), alpha(size_t(region.width) * region.height);
    ASSERT_TRUE(ZoomRegionScalar(pattern.Source(), zoom, region, rgb.data(), alpha.data()));
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            const size_t s = size_t((region.y + y) / zoom) * pattern.width + size_t((region.x + x) / zoom);
            const size_t d = size_t(y) * region.width + size_t(x);
            ASSERT_EQ(rgb[d * 3 + 1], pattern.rgb[s * 3 + 1]) << x << "," << y;
            ASSERT_EQ(alpha[d], pattern.alpha[s]) << x << "," << y;
        }
}

TEST(PreviewZoom, KernelsRefuseRegionsOutsideTheEnlargedImage)
{
    const Pattern pattern(10, 10);
    // The enlarged image is 320x320, so 316 + 5 = 321 is just too far. With INT_MAX - 2, x + width
    // does not fit in an int, so a wrapped sum must not pass the bounds check.
    const ZoomRegion bad[] = {
        {-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, 0, 5}, {0, 0, 5, 0},
        {316, 0, 5, 5},  // one past the right edge at zoom 32
        {0, 316, 5, 5},  {INT_MAX - 2, 0, 5, 5},
    };
    for (const auto& region : bad) {
        GuardedBuffer rgb(25 * 3), alpha(25);
        EXPECT_FALSE(ZoomRegionFast(pattern.Source(), 32, region, rgb.data(), alpha.data()));
        EXPECT_FALSE(ZoomRegionScalar(pattern.Source(), 32, region, rgb.data(), alpha.data()));
        EXPECT_EQ(rgb.Inside(), std::vector<unsigned char>(25 * 3, GuardedBuffer::kFill)) << "nothing written";
    }
    // Null destinations are fine here only because zoom 0 has to be refused before anything is
    // written.
    EXPECT_FALSE(ZoomRegionFast(pattern.Source(), 0, {0, 0, 1, 1}, nullptr, nullptr));
}

TEST(PreviewZoom, LargeFrameAtZoom32AllocatesOnlyTheVisiblePart)
{
    // Enlarging this whole frame would take 4.3 GB; the view needs 3 MB.
    const int w = 1280, h = 1100;
    // The pixels are not cleared and the new alpha plane is not filled, so the loop below has to
    // set both for the whole frame.
    wxImage frame(w, h, false);
    frame.SetAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blue holds the high bits of x and y, which makes each source colour unique. Pixel
            // (1000, 700) becomes red 232, green 188, blue 3 + 2 * 16 = 35, so a read from the
            // wrong place shows.
            frame.SetRGB(x, y, static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                         static_cast<unsigned char>((x >> 8) | ((y >> 8) << 4)));
            frame.SetAlpha(x, y, static_cast<unsigned char>(x + y));
        }
    const wxSize full = ZoomedSize(frame.GetSize(), 32);
    struct ViewCase {
        wxRect visible, expected;
    };
    // The last view starts inside a block: 20001 = 625 * 32 + 1 and 17003 = 531 * 32 + 11.
    const ViewCase views[] = {
        {{0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {{full.x - 1280, full.y - 800, 1280, 800}, {full.x - 1280, full.y - 800, 1280, 800}},
        {{full.x - 100, full.y - 50, 1280, 800}, {full.x - 100, full.y - 50, 100, 50}},  // clipped at the end
        {{20001, 17003, 999, 777}, {20001, 17003, 999, 777}},
    };
    for (const auto& view : views) {
        wxRect placed;
        const wxImage part = ZoomVisiblePart(frame, 32, view.visible, &placed);
        ASSERT_TRUE(part.IsOk());
        EXPECT_EQ(placed, view.expected);
        ASSERT_EQ(part.GetSize(), view.expected.GetSize());
        ASSERT_TRUE(part.HasAlpha());
        const wxPoint corners[] = {{0, 0}, {placed.width - 1, 0}, {0, placed.height - 1},
                                   {placed.width - 1, placed.height - 1}, {placed.width / 2, placed.height / 3}};
        for (const auto& p : corners) {
            // Positions in part are relative to placed, so its origin is added before dividing
            // back to source pixels. The far corner gives 40959 / 32 = 1279, the last column.
            const int sx = (placed.x + p.x) / 32, sy = (placed.y + p.y) / 32;
            ASSERT_LT(sx, w);
            ASSERT_LT(sy, h);
            EXPECT_EQ(part.GetRed(p.x, p.y), frame.GetRed(sx, sy));
            EXPECT_EQ(part.GetGreen(p.x, p.y), frame.GetGreen(sx, sy));
            EXPECT_EQ(part.GetBlue(p.x, p.y), frame.GetBlue(sx, sy));
            EXPECT_EQ(part.GetAlpha(p.x, p.y), frame.GetAlpha(sx, sy));
        }
    }
    // Starts non-empty, so the check below proves that the failed call reset it.
    wxRect placed(1, 1, 1, 1);
    EXPECT_FALSE(ZoomVisiblePart(frame, 32, wxRect(full.x, 0, 100, 100), &placed).IsOk()) << "past the image";
    EXPECT_TRUE(placed.IsEmpty());
    EXPECT_FALSE(ZoomVisiblePart(wxImage(), 32, wxRect(0, 0, 100, 100)).IsOk());
}

TEST(PreviewZoom, OpacityLooksOnlyAtTheSourcePixelsUnderTheRegion)
{
    Pattern pattern(16, 16);
    // Replaces the random alpha, leaving the single 254 set next as the only pixel that is not
    // opaque.
    std::fill(pattern.alpha.begin(), pattern.alpha.end(), 255);
    pattern.alpha[size_t(10) * 16 + 12] = 254;  // source pixel (12, 10)
    const int zoom = 4;
    EXPECT_TRUE(ZoomRegionOpaque(pattern.Source(), zoom, {0, 0, 48, 64}));
    EXPECT_FALSE(ZoomRegionOpaque(pattern.Source(), zoom, {0, 0, 49, 64})) << "column 48 is source x 12";
    // The last enlarged pixel of the 254 block: 51/4 = 12 and 43/4 = 10. The next check starts at
    // 52, source column 13, and is opaque again although it covers the same source row.
    EXPECT_FALSE(ZoomRegionOpaque(pattern.Source(), zoom, {51, 43, 1, 1}));
    EXPECT_TRUE(ZoomRegionOpaque(pattern.Source(), zoom, {52, 40, 12, 4}));
    EXPECT_TRUE(ZoomRegionOpaque(pattern.Source(false), zoom, {0, 0, 64, 64})) << "no alpha plane is opaque";
    const wxImage withAlpha = [] {
        wxImage image(3, 3);
        image.SetAlpha();
        // SetAlpha without data allocates the plane but leaves its values unset, so all 3 * 3
        // entries are filled.
        std::fill(image.GetAlpha(), image.GetAlpha() + 9, 255);
        return image;
    }();
    // With the last argument true, a fully opaque result comes back without an alpha plane; by
    // default the plane is kept.
    EXPECT_FALSE(ZoomVisiblePart(withAlpha, 2, wxRect(0, 0, 6, 6), nullptr, true).HasAlpha());
    EXPECT_TRUE(ZoomVisiblePart(withAlpha, 2, wxRect(0, 0, 6, 6)).HasAlpha());
}

}  // namespace
