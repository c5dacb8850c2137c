/*
 * Tests the preview's zoom arithmetic, its wheel handling and the routines that enlarge, compose
 * and pack pixels. The scalar routines are checked against source pixels and hand-worked colours,
 * and then serve as the reference that the fast ones must match byte for byte. Random patterns
 * supply the sources, and buffers with guard bytes catch writes outside the destination. Regions
 * and views are given in enlarged coordinates, so dividing by the zoom leads back to a source
 * pixel.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "views/logic/preview_zoom.h"

namespace {

// The current zoom is the one in use before the call, and it is also the answer when there is
// nothing to fit.
struct FitCase {
    bool hasImage;
    wxSize image, client;
    int current, expected;
};

TEST(PreviewZoom, FitZoomIsTheLargestWholeFactorThatFits)
{
    // The smaller of the two whole quotients decides: 300 / 32 gives 9 and 200 / 32 gives 6, so
    // the first row expects 6. One pixel less in height turns the exact fit of 2 into 1.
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
    // 100000000 * 32 is 3.2 billion and passes INT_MAX, so the width stops there. The height is
    // handled separately and stays 3 * 32 = 96.
    EXPECT_EQ(ZoomedSize({100000000, 3}, 32), wxSize(INT_MAX, 96));
    EXPECT_EQ(ZoomedSize({10, 10}, 0), wxSize(0, 0));
}

// Each entry in steps is what Add returns for the rotation at the same position.
struct WheelCase {
    const char* name;
    std::vector<int> rotations;
    std::vector<int> steps;
};

TEST(PreviewZoom, WheelTakesOneStepPerFullNotch)
{
    // With 120 per notch, 200 gives one step and leaves 80, and the next 40 completes another.
    // Negative sums also round towards zero: -50 and -100 give no step, -150 gives one step out.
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
        // A new accumulator for each case, because a remainder left by one would shift the steps
        // of the next.
        WheelZoomAccumulator wheel;
        std::vector<int> got;
        for (int r : c.rotations)
            got.push_back(wheel.Add(r, 120));
        EXPECT_EQ(got, c.steps) << c.name;
    }
    WheelZoomAccumulator wheel;
    EXPECT_EQ(wheel.Add(120, 0), 1) << "a missing delta counts as the usual 120";
    // Unbounded, this would be 2147483647 / 120 = 17895697 steps.
    EXPECT_EQ(wheel.Add(INT_MAX, 120), kPreviewMaxZoom) << "absurd rotation is bounded";
}

// A source whose every pixel is different, with an alpha ramp.
struct Pattern {
    int width, height;
    std::vector<unsigned char> rgb, alpha;
    // Colour and alpha are separate planes of 3 and 1 bytes per pixel. The same seed gives the
    // same bytes, so a failure can be repeated.
    Pattern(int w, int h, unsigned seed = 1) : width(w), height(h), rgb(size_t(w) * h * 3), alpha(size_t(w) * h)
    {
        std::mt19937 random(seed);
        for (auto& v : rgb)
            v = static_cast<unsigned char>(random());
        for (auto& v : alpha)
            v = static_cast<unsigned char>(random());
    }
    // Hands out pointers into this pattern's vectors, so the pattern must outlive the source. A
    // null alpha pointer means that the image has no alpha plane.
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
    size_t size;
    // The size counts only the usable bytes; the storage adds one guard in front and one behind.
    explicit GuardedBuffer(size_t n) : bytes(n + 2 * kGuard, kFill), size(n) {}
    // Points past the front guard, so a write just before the region lands in guard bytes that
    // belong to the vector.
    unsigned char* data() { return bytes.data() + kGuard; }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != kFill || bytes[kGuard + size + i] != kFill)
                return false;
        return true;
    }
    // Copies the middle part without the guards, so comparing two buffers compares what the
    // kernels wrote.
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
        // Covers the whole image, an inset of one pixel, a start inside a source pixel, the last
        // pixel alone and the lower right part. At zoom 32 the third region starts at x 16 and is
        // 53 wide, so it takes half of source column 0, all of column 1 and 5 pixels of column 2.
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
                ASSERT_TRUE(ZoomRegionFast(source, zoom, region, fastRgb.data(), fastAlpha.data()));
                ASSERT_TRUE(ZoomRegionScalar(source, zoom, region, refRgb.data(), refAlpha.data()));
                // Stays active to the end of this block and adds zoom and region to each failure
                // below.
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " region " << region.x << "," << region.y
                                                << " " << region.width << "x" << region.height);
                EXPECT_EQ(fastRgb.Inside(), refRgb.Inside());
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
    // Starts off the source grid on purpose. The first pixel is enlarged (2, 4), which is source
    // (0, 1) at zoom 3; the next one, x 3, already belongs to source column 1.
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
    // The enlarged image is 320 x 320, so 316 + 5 = 321 is one too many. In the last entry the sum
    // of x and width would itself pass INT_MAX, so a plain check of x + width is not enough.
    const ZoomRegion bad[] = {
        {-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, 0, 5}, {0, 0, 5, 0},
        {316, 0, 5, 5},  // one past the right edge at zoom 32
        {0, 316, 5, 5},  {INT_MAX - 2, 0, 5, 5},
    };
    for (const auto& region : bad) {
        GuardedBuffer rgb(25 * 3), alpha(25);
        EXPECT_FALSE(ZoomRegionFast(pattern.Source(), 32, region, rgb.data(), alpha.data()));
        EXPECT_FALSE(ZoomRegionScalar(pattern.Source(), 32, region, rgb.data(), alpha.data()));
        // The buffer still holds its fill value, so the refusal came before the first write.
        EXPECT_EQ(rgb.Inside(), std::vector<unsigned char>(25 * 3, GuardedBuffer::kFill)) << "nothing written";
    }
    // Zoom 0 must be refused before the null destinations are used.
    EXPECT_FALSE(ZoomRegionFast(pattern.Source(), 0, {0, 0, 1, 1}, nullptr, nullptr));
    // A source so wide that its enlarged end passes INT_MAX: a region there
    // would overflow the kernels' sums, so it is refused before any read.
    const ZoomSource wide{pattern.rgb.data(), nullptr, 100000000, 1};
    GuardedBuffer rgb(5 * 3);
    EXPECT_FALSE(ZoomRegionFast(wide, 32, {INT_MAX - 2, 0, 5, 1}, rgb.data(), nullptr));
    EXPECT_FALSE(ZoomRegionOpaque(ZoomSource{pattern.rgb.data(), pattern.alpha.data(), 100000000, 1}, 32,
                                  {INT_MAX - 2, 0, 5, 1}));
}

// Background first, then the two checker colours. They all differ, so a test can tell which one a
// pixel shows.
const PreviewColours kColours = {{238, 238, 240}, {255, 255, 255}, {190, 190, 192}};

TEST(PreviewZoom, ComposedViewShowsBackgroundCheckerAndBlendedPixels)
{
    // 3 x 2 source at zoom 4: 12 x 8 enlarged, shown in a 16 x 12 view.
    const unsigned char rgb[] = {200, 0, 0, 0, 200, 0, 0, 0, 200, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const unsigned char alpha[] = {255, 0, 128, 255, 255, 0};
    const ZoomSource source{rgb, alpha, 3, 2};
    std::vector<unsigned char> view(16 * 12 * 3);
    ASSERT_TRUE(ComposePreviewScalar(source, 4, 0, 0, 16, 12, kColours, view.data()));
    // Reads one view pixel at a row length of 16. The values are returned as int so that a failure
    // prints numbers instead of characters.
    auto at = [&](int x, int y) {
        const unsigned char* p = &view[(size_t(y) * 16 + size_t(x)) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(0, 0), (std::vector<int>{200, 0, 0})) << "opaque source pixel";
    EXPECT_EQ(at(4, 0), (std::vector<int>{255, 255, 255})) << "clear pixel shows the first checker colour";
    // Alpha 128 over {190, 190, 192}: red is 190 * 127 / 255, rounded to 95, and blue is (200 *
    // 128 + 192 * 127) / 255, rounded to 196.
    EXPECT_EQ(at(8, 0), (std::vector<int>{95, 95, 196})) << "half alpha blends over the second colour";
    EXPECT_EQ(at(11, 3), (std::vector<int>{95, 95, 196}));
    EXPECT_EQ(at(8, 4), (std::vector<int>{190, 190, 192})) << "clear pixel over square (8, 0)";
    EXPECT_EQ(at(11, 7), (std::vector<int>{190, 190, 192})) << "the square is 8 view pixels, not zoomed";
    EXPECT_EQ(at(4, 4), (std::vector<int>{40, 50, 60}));
    EXPECT_EQ(at(12, 0), (std::vector<int>{238, 238, 240})) << "right of the image";
    EXPECT_EQ(at(0, 8), (std::vector<int>{238, 238, 240})) << "below the image";
    EXPECT_EQ(at(15, 11), (std::vector<int>{238, 238, 240}));

    std::vector<unsigned char> empty(4 * 4 * 3);
    // A source without pixels is a valid input and succeeds, unlike the bad origins and zoom
    // below.
    ASSERT_TRUE(ComposePreviewScalar(ZoomSource{}, 4, 0, 0, 4, 4, kColours, empty.data()));
    EXPECT_EQ(empty[0], 238) << "no image: background only";
    EXPECT_FALSE(ComposePreviewScalar(source, 4, -1, 0, 4, 4, kColours, empty.data()));
    // The origin is not negative, but adding the view's height of 4 to it would pass INT_MAX.
    EXPECT_FALSE(ComposePreviewFast(source, 4, 0, INT_MAX - 2, 4, 4, kColours, empty.data()));
    EXPECT_FALSE(ComposePreviewFast(source, 0, 0, 0, 4, 4, kColours, empty.data()));
}

TEST(PreviewZoom, FastComposeMatchesScalarAcrossZoomsAndOrigins)
{
    Pattern pattern(29, 17, 7);
    // Each third pixel is set by turns to opaque and clear: index 0 gets 255, 3 gets 0, 6 gets
    // 255. The others keep their random alpha, so blending is covered as well.
    for (size_t i = 0; i < pattern.alpha.size(); i += 3)
        pattern.alpha[i] = (i % 2) ? 0 : 255;  // plenty of the two common cases
    const int zooms[] = {1, 2, 3, 8, 13, 32};
    for (int zoom : zooms) {
        const int w = pattern.width * zoom, h = pattern.height * zoom;
        // The third view shows the last 20 columns and 9 rows of the image, which leaves 25
        // columns and 24 rows of background.
        const wxRect views[] = {
            {0, 0, 40, 30},
            {5, 3, 61, 47},
            {w - 20, h - 9, 45, 33},  // runs past the image's end
            {w + 3, 0, 10, 10},       // wholly beside it
            {0, h, 10, 10},           // wholly below it
            {7, 11, 1, 1},
        };
        for (const auto& v : views) {
            for (bool withAlpha : {true, false}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " view " << v.x << "," << v.y << " " << v.width
                                                << "x" << v.height << (withAlpha ? " alpha" : ""));
                const size_t bytes = size_t(v.width) * v.height * 3;
                GuardedBuffer fast(bytes), ref(bytes);
                const ZoomSource source = pattern.Source(withAlpha);
                ASSERT_TRUE(ComposePreviewScalar(source, zoom, v.x, v.y, v.width, v.height, kColours, ref.data()));
                ASSERT_TRUE(ComposePreviewFast(source, zoom, v.x, v.y, v.width, v.height, kColours, fast.data()));
                EXPECT_EQ(fast.Inside(), ref.Inside());
                EXPECT_TRUE(fast.GuardsIntact() && ref.GuardsIntact());
            }
        }
    }
    // The opaque shortcut gives the same view when the region really is opaque.
    Pattern solid(9, 9, 3);
    std::fill(solid.alpha.begin(), solid.alpha.end(), 255);
    GuardedBuffer fast(50 * 40 * 3), ref(50 * 40 * 3);
    ASSERT_TRUE(ComposePreviewScalar(solid.Source(), 5, 3, 4, 50, 40, kColours, ref.data()));
    // The last argument tells the routine that the image part is opaque. The image is 45 pixels
    // wide and the view starts at x 3, so 42 columns show it and the remaining 8 must still be
    // filled with background.
    ASSERT_TRUE(ComposePreviewFast(solid.Source(), 5, 3, 4, 50, 40, kColours, fast.data(), true));
    EXPECT_EQ(fast.Inside(), ref.Inside());
    EXPECT_TRUE(fast.GuardsIntact());
}

TEST(PreviewZoom, LargeFrameAtZoom32ComposesOnlyTheView)
{
    // Enlarging this whole frame would take 4.3 GB (and wrapped in int to a
    // far too small buffer); the view needs 3 MB.
    const Pattern frame(1280, 1100, 11);
    const wxSize full = ZoomedSize({1280, 1100}, 32);
    // The enlarged frame is 40960 x 35200. The second origin puts the view flush with the lower
    // right corner, the third leaves 100 x 50 pixels of image, and the last one is no multiple of
    // 32 on either axis.
    const wxPoint origins[] = {{0, 0}, {full.x - 1280, full.y - 800}, {full.x - 100, full.y - 50}, {20001, 17003}};
    for (const auto& origin : origins) {
        SCOPED_TRACE(testing::Message() << "origin " << origin.x << "," << origin.y);
        const int vw = 1280, vh = 800;
        GuardedBuffer fast(size_t(vw) * vh * 3);
        ASSERT_TRUE(ComposePreviewFast(frame.Source(false), 32, origin.x, origin.y, vw, vh, kColours, fast.data()));
        EXPECT_TRUE(fast.GuardsIntact());
        const std::vector<unsigned char> view = fast.Inside();
        const wxPoint probes[] = {{0, 0}, {vw - 1, 0}, {0, vh - 1}, {vw - 1, vh - 1}, {vw / 2, vh / 3}};
        for (const auto& p : probes) {
            const std::int64_t vx = std::int64_t(origin.x) + p.x, vy = std::int64_t(origin.y) + p.y;
            const unsigned char* got = &view[(size_t(p.y) * vw + size_t(p.x)) * 3];
            // Past the right or lower edge there is no source pixel to look up, so the index below
            // must not be formed; the background is expected instead.
            if (vx >= full.x || vy >= full.y) {
                EXPECT_EQ(got[0], kColours.background[0]) << p.x << "," << p.y;
                continue;
            }
            // For the view's first pixel at origin (20001, 17003) this is row 531 and column 625,
            // so index 531 * 1280 + 625 = 680305.
            const size_t s = size_t(vy / 32) * 1280 + size_t(vx / 32);
            EXPECT_EQ(got[0], frame.rgb[s * 3]) << p.x << "," << p.y;
            EXPECT_EQ(got[2], frame.rgb[s * 3 + 2]) << p.x << "," << p.y;
        }
        // A band across the view against the reference, with alpha.
        GuardedBuffer fastBand(size_t(vw) * 20 * 3), refBand(size_t(vw) * 20 * 3);
        ASSERT_TRUE(ComposePreviewFast(frame.Source(), 32, origin.x, origin.y + 30, vw, 20, kColours, fastBand.data()));
        ASSERT_TRUE(
            ComposePreviewScalar(frame.Source(), 32, origin.x, origin.y + 30, vw, 20, kColours, refBand.data()));
        EXPECT_EQ(fastBand.Inside(), refBand.Inside());
    }
}

TEST(PreviewZoom, OpacityLooksOnlyAtTheSourcePixelsUnderTheRegion)
{
    Pattern pattern(16, 16);
    std::fill(pattern.alpha.begin(), pattern.alpha.end(), 255);
    // One below full is enough to count as not opaque. At zoom 4 this pixel covers columns 48 to
    // 51 and rows 40 to 43.
    pattern.alpha[size_t(10) * 16 + 12] = 254;  // source pixel (12, 10)
    const int zoom = 4;
    EXPECT_TRUE(ZoomRegionOpaque(pattern.Source(), zoom, {0, 0, 48, 64}));
    EXPECT_FALSE(ZoomRegionOpaque(pattern.Source(), zoom, {0, 0, 49, 64})) << "column 48 is source x 12";
    // The last enlarged pixel of that source pixel; the region below starts one column further
    // right and is opaque again.
    EXPECT_FALSE(ZoomRegionOpaque(pattern.Source(), zoom, {51, 43, 1, 1}));
    EXPECT_TRUE(ZoomRegionOpaque(pattern.Source(), zoom, {52, 40, 12, 4}));
    EXPECT_TRUE(ZoomRegionOpaque(pattern.Source(false), zoom, {0, 0, 64, 64})) << "no alpha plane is opaque";
}

}  // namespace

// Rows go to 32-bit opaque pixels at their own stride; a row repeated from
// the one above (the copy shortcut) and a row that differs only in its last
// byte (where a shortcut would wrongly copy) both come out right.
TEST(PreviewZoom, PackedRowsAreOpaqueXrgbAtTheirStride)
{
    const int w = 5, h = 4;
    std::vector<unsigned char> rgb(w * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 11 + 1);
    std::copy(rgb.begin(), rgb.begin() + w * 3, rgb.begin() + w * 3);  // row 1 = row 0
    std::copy(rgb.begin(), rgb.begin() + w * 3, rgb.begin() + w * 6);  // row 2 = row 0 but
    // Index 44 is the blue byte of the last pixel in row 2, so a comparison that stopped one byte
    // early would take the rows for equal.
    rgb[w * 9 - 1] ^= 1;                                               // its last byte
    // 20 bytes of pixels and 12 of padding make 32 bytes per row.
    const size_t stride = w * 4 + 12;
    std::vector<unsigned char> out(stride * h, 0xAB);
    PackPreviewRows(rgb.data(), w, h, out.data(), stride);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[(y * w + x) * 3];
            uint32_t v = 0;
            // Copies the four bytes instead of casting the pointer, which avoids alignment and
            // aliasing trouble. The value is read in the machine's own byte order.
            std::memcpy(&v, &out[y * stride + x * 4], 4);
            // The first pixel has the bytes 1, 12 and 23, which gives 0xff010c17: full alpha, then
            // red, green and blue.
            EXPECT_EQ(v, 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) << x << "," << y;
        }
        for (size_t pad = w * 4; pad < stride; ++pad)
            EXPECT_EQ(out[y * stride + pad], 0xAB) << "padding of row " << y << " untouched";
    }
}
