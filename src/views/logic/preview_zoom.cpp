/*
 * Computes zoom levels and composes the visible part of an enlarged image into packed pixels. A
 * view is checked with PreviewViewValid, then each row is enlarged by ZoomRegionFast, blended over
 * the checkerboard if needed and padded with background; PackPreviewRows converts the finished RGB
 * rows for a surface. The scalar and fast variants must give identical bytes, so a change to the
 * rounding, the checker phase or the bounds belongs in both. Nothing is kept between calls except
 * the wheel remainder in WheelZoomAccumulator.
 */
#include "views/logic/preview_zoom.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// source over backdrop with alpha a, rounded, as the fast composer's
// vector loop does it.
unsigned char PreviewBlend(unsigned source, unsigned backdrop, unsigned a)
{
    // Divides by 255 with rounding, using shifts only. Source 200 over backdrop 100 at alpha 128
    // gives t = 38428, then (38428 + 150) >> 8 = 150. Alpha 255 returns the source and alpha 0 the
    // backdrop exactly.
    const unsigned t = source * a + backdrop * (255u - a) + 128u;
    return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

}  // namespace

int ClampPreviewZoom(int zoom)
{
    return std::clamp(zoom, kPreviewMinZoom, kPreviewMaxZoom);
}

int FitZoomFor(bool hasImage, const wxSize& imageSize, const wxSize& clientSize, int currentZoom)
{
    if (!hasImage || clientSize.x <= 0 || clientSize.y <= 0)
        return currentZoom;
    // The lower bound of 1 avoids dividing by an empty image's size. A 64 x 48 image in a 500 x
    // 300 client gives 7 and 6, and the smaller one fits both ways.
    const int zx = clientSize.x / std::max(1, imageSize.x);
    const int zy = clientSize.y / std::max(1, imageSize.y);
    const int z = std::min(zx, zy);
    return z <= 0 ? 1 : std::min(z, kPreviewMaxZoom);
}

wxSize ZoomedSize(const wxSize& imageSize, int zoom)
{
    auto scale = [zoom](int v) {
        // The product is formed in 64 bits before it is capped; 100000000 times 32 would already
        // overflow an int. Negative sizes and zooms count as 0.
        const std::int64_t z = std::int64_t(std::max(0, v)) * std::max(0, zoom);
        return int(std::min<std::int64_t>(z, INT_MAX));
    };
    return wxSize(scale(imageSize.x), scale(imageSize.y));
}

int WheelZoomAccumulator::Add(int rotation, int delta)
{
    if (rotation == 0)
        return 0;
    // A missing or negative delta would divide by zero or reverse the direction, so the customary
    // 120 per notch is used.
    if (delta <= 0)
        delta = 120;
    const std::int64_t total = std::int64_t(pending) + rotation;
    // Division truncates toward zero, so the remainder keeps the sign of the rotation. With 90
    // pending, a rotation of 50 at delta 120 gives one step and leaves 20; -130 in total gives -1
    // and leaves -10.
    const std::int64_t steps = total / delta;
    pending = int(total - steps * delta);
    return int(std::clamp<std::int64_t>(steps, -kPreviewMaxZoom, kPreviewMaxZoom));
}

bool ZoomRegionInside(const ZoomSource& source, int zoom, const ZoomRegion& region)
{
    // Refusing a zoom below 1 here is what lets the kernels divide by zoom without a test of their
    // own.
    if (!source.rgb || source.width <= 0 || source.height <= 0 || zoom < 1)
        return false;
    if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0)
        return false;
    const std::int64_t w = std::min<std::int64_t>(std::int64_t(source.width) * zoom, INT_MAX);
    const std::int64_t h = std::min<std::int64_t>(std::int64_t(source.height) * zoom, INT_MAX);
    // Ends within int too, so the kernels' coordinate sums cannot overflow.
    return std::int64_t(region.x) + region.width <= w && std::int64_t(region.y) + region.height <= h;
}

bool ZoomRegionScalar(const ZoomSource& source, int zoom, const ZoomRegion& region, unsigned char* dstRgb,
                      unsigned char* dstAlpha)
{
    if (!dstRgb || !ZoomRegionInside(source, zoom, region))
        return false;
    const bool withAlpha = source.alpha && dstAlpha;
    for (int y = 0; y < region.height; ++y) {
        // Integer division picks the source pixel: at zoom 4 with region.x 6, the first three
        // output columns read source columns 1, 1 and 2.
        const std::size_t sy = std::size_t((region.y + y) / zoom);
        for (int x = 0; x < region.width; ++x) {
            const std::size_t sx = std::size_t((region.x + x) / zoom);
            const std::size_t s = sy * std::size_t(source.width) + sx;
            const std::size_t d = std::size_t(y) * std::size_t(region.width) + std::size_t(x);
            dstRgb[d * 3 + 0] = source.rgb[s * 3 + 0];
            dstRgb[d * 3 + 1] = source.rgb[s * 3 + 1];
            dstRgb[d * 3 + 2] = source.rgb[s * 3 + 2];
            if (withAlpha)
                dstAlpha[d] = source.alpha[s];
        }
    }
    return true;
}

bool ZoomRegionFast(const ZoomSource& source, int zoom, const ZoomRegion& region, unsigned char* dstRgb,
                    unsigned char* dstAlpha)
{
    if (!dstRgb || !ZoomRegionInside(source, zoom, region))
        return false;
    const bool withAlpha = source.alpha && dstAlpha;
    const std::size_t rowPixels = std::size_t(region.width);
    const std::size_t sx0 = std::size_t(region.x / zoom);
    // No source row has this index, so the first output row is expanded and never copied from a
    // row above the buffer.
    std::size_t previousSy = SIZE_MAX;
    for (int y = 0; y < region.height; ++y) {
        unsigned char* rgbRow = dstRgb + std::size_t(y) * rowPixels * 3;
        unsigned char* alphaRow = withAlpha ? dstAlpha + std::size_t(y) * rowPixels : nullptr;
        const std::size_t sy = std::size_t((region.y + y) / zoom);
        if (sy == previousSy) {
            std::memcpy(rgbRow, rgbRow - rowPixels * 3, rowPixels * 3);
            if (alphaRow)
                std::memcpy(alphaRow, alphaRow - rowPixels, rowPixels);
            continue;
        }
        previousSy = sy;
        // From here the pointers address the first source pixel that the region touches in this
        // row.
        const std::size_t srcRow = sy * std::size_t(source.width);
        const unsigned char* srgb = source.rgb + (srcRow + sx0) * 3;
        const unsigned char* salpha = withAlpha ? source.alpha + srcRow + sx0 : nullptr;
        if (zoom == 1) {
            std::memcpy(rgbRow, srgb, rowPixels * 3);
            if (alphaRow)
                std::memcpy(alphaRow, salpha, rowPixels);
            continue;
        }
        // The first run may be cut by the region's left edge.
        std::size_t run = std::size_t(zoom - region.x % zoom);
        std::size_t done = 0;
        while (done < rowPixels) {
            // The last run may be cut by the right edge. At zoom 4 with region.x 6 and width 9,
            // the runs are 2, 4 and 3.
            const std::size_t n = std::min(run, rowPixels - done);
            const unsigned char r = srgb[0], g = srgb[1], b = srgb[2];
            unsigned char* out = rgbRow + done * 3;
            for (std::size_t k = 0; k < n; ++k, out += 3) {
                out[0] = r;
                out[1] = g;
                out[2] = b;
            }
            if (alphaRow) {
                std::memset(alphaRow + done, *salpha, n);
                ++salpha;
            }
            srgb += 3;
            done += n;
            run = std::size_t(zoom);
        }
    }
    return true;
}

bool ZoomRegionOpaque(const ZoomSource& source, int zoom, const ZoomRegion& region)
{
    // Without an alpha plane the region is not checked at all; with one, an invalid region counts
    // as not opaque, so the caller blends.
    if (!source.alpha)
        return true;
    if (!ZoomRegionInside(source, zoom, region))
        return false;
    // The last source column is taken from the last enlarged pixel inside the region, hence the
    // -1: x 6 with width 9 at zoom 4 covers columns 1 to 3.
    const int sx0 = region.x / zoom, sx1 = (region.x + region.width - 1) / zoom;
    const int sy0 = region.y / zoom, sy1 = (region.y + region.height - 1) / zoom;
    for (int sy = sy0; sy <= sy1; ++sy) {
        const unsigned char* a = source.alpha + std::size_t(sy) * std::size_t(source.width);
        // The AND stays 255 only if each alpha byte in the row is 255, so one test per row is
        // enough.
        unsigned char all = 255;
        for (int sx = sx0; sx <= sx1; ++sx)
            all &= a[sx];
        if (all != 255)
            return false;
    }
    return true;
}

bool PreviewViewValid(int zoom, std::int64_t originX, std::int64_t originY, int width, int height)
{
    // The end of the view must also fit an int, because ComposePreviewFast narrows its 64-bit
    // coordinates for ZoomRegion.
    return zoom >= 1 && originX >= 0 && originY >= 0 && width > 0 && height > 0 &&
           originX + width <= INT_MAX && originY + height <= INT_MAX;
}

bool ComposePreviewScalar(const ZoomSource& source, int zoom, int originX, int originY, int width, int height,
                          const PreviewColours& colours, unsigned char* dst)
{
    if (!dst || !PreviewViewValid(zoom, originX, originY, width, height))
        return false;
    const bool hasImage = source.rgb && source.width > 0 && source.height > 0;
    // Without an image both extents are 0, so each pixel takes the background branch and the
    // source pointers are not touched.
    const std::int64_t imageW = hasImage ? std::int64_t(source.width) * zoom : 0;
    const std::int64_t imageH = hasImage ? std::int64_t(source.height) * zoom : 0;
    for (int y = 0; y < height; ++y) {
        const std::int64_t vy = std::int64_t(originY) + y;
        for (int x = 0; x < width; ++x) {
            const std::int64_t vx = std::int64_t(originX) + x;
            unsigned char* out = dst + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            if (vx >= imageW || vy >= imageH) {
                std::memcpy(out, colours.background, 3);
                continue;
            }
            // The squares are counted in enlarged coordinates, not from the view's corner, so they
            // move with the image when it scrolls. At (20, 9) the sum is 2 + 1, which is odd and
            // selects checker2.
            const bool second = ((vx / kPreviewCheckerSize) + (vy / kPreviewCheckerSize)) % 2 != 0;
            const unsigned char* checker = second ? colours.checker2 : colours.checker1;
            const std::size_t s = std::size_t(vy / zoom) * std::size_t(source.width) + std::size_t(vx / zoom);
            const unsigned a = source.alpha ? source.alpha[s] : 255u;
            for (int c = 0; c < 3; ++c)
                out[c] = PreviewBlend(source.rgb[s * 3 + std::size_t(c)], checker[c], a);
        }
    }
    return true;
}

bool ComposePreviewFast(const ZoomSource& source, int zoom, int originX, int originY, int width, int height,
                        const PreviewColours& colours, unsigned char* dst, bool opaque)
{
    if (!dst || !PreviewViewValid(zoom, originX, originY, width, height))
        return false;
    const bool hasImage = source.rgb && source.width > 0 && source.height > 0;
    const std::int64_t imageW = hasImage ? std::int64_t(source.width) * zoom : 0;
    const std::int64_t imageH = hasImage ? std::int64_t(source.height) * zoom : 0;
    const std::size_t n = std::size_t(width);
    // Columns of the view that show the image: [0, m).
    const std::size_t m = std::size_t(std::clamp<std::int64_t>(imageW - originX, 0, width));
    // When this is false the checkerboard is fully covered, so neither the checker rows nor the
    // alpha scratch is read.
    const bool blend = !opaque && source.alpha;

    // Scratch rows: background, the two checker phases, the enlarged row and
    // its alpha widened to one byte per channel.
    std::vector<unsigned char> scratch(n * 3 * 3 + m * 3 * 2 + m);
    // The offsets below must add up to the scratch size: three rows of n pixels, two of m pixels
    // and m single alpha bytes.
    unsigned char* backgroundRow = scratch.data();
    unsigned char* checkerRows[2] = {backgroundRow + n * 3, backgroundRow + n * 6};
    unsigned char* zoomed = backgroundRow + n * 9;
    unsigned char* alpha3 = zoomed + m * 3;
    unsigned char* alpha = alpha3 + m * 3;
    for (std::size_t x = 0; x < n; ++x)
        std::memcpy(backgroundRow + x * 3, colours.background, 3);
    // Vertically only the parity of the square matters, so two prepared rows serve the whole view.
    for (int phase = 0; phase < 2; ++phase)
        for (std::size_t x = 0; x < m; ++x) {
            const std::int64_t square = (std::int64_t(originX) + std::int64_t(x)) / kPreviewCheckerSize;
            const bool second = (square + phase) % 2 != 0;
            std::memcpy(checkerRows[phase] + x * 3, second ? colours.checker2 : colours.checker1, 3);
        }

    // Real keys are never negative, so -1 forces a fresh row at the start and after a background
    // row. That keeps the copy below from reaching above dst or repeating background.
    std::int64_t previousKey = -1;
    for (int y = 0; y < height; ++y) {
        unsigned char* out = dst + std::size_t(y) * n * 3;
        const std::int64_t vy = std::int64_t(originY) + y;
        if (m == 0 || vy >= imageH) {
            std::memcpy(out, backgroundRow, n * 3);
            previousKey = -1;
            continue;
        }
        const int phase = int((vy / kPreviewCheckerSize) % 2);
        // The key joins the source row with the checker phase. At zoom 12, rows 0, 8, 12 and 16
        // have the keys 0, 1, 3 and 2, so each starts a new row. Without blending the phase is
        // left out, which allows more copies.
        const std::int64_t key = (vy / zoom) * 2 + (blend ? phase : 0);
        if (key == previousKey) {
            std::memcpy(out, out - n * 3, n * 3);
            continue;
        }
        previousKey = key;
        const ZoomRegion row{originX, int(vy), int(m), 1};
        if (!blend) {
            // Opaque rows are enlarged straight into the output. A failure here leaves the rows
            // above already written.
            if (!ZoomRegionFast(source, zoom, row, out, nullptr))
                return false;
        } else {
            if (!ZoomRegionFast(source, zoom, row, zoomed, alpha))
                return false;
            for (std::size_t x = 0; x < m; ++x)
                alpha3[x * 3] = alpha3[x * 3 + 1] = alpha3[x * 3 + 2] = alpha[x];
            // 16-bit lanes hold the sum exactly (at most 255 * 255 + 128 + 255),
            // so this loop vectorises.
            const unsigned char* checker = checkerRows[phase];
            // This is the arithmetic of PreviewBlend written out; the two must stay in step for
            // both composers to agree.
            for (std::size_t i = 0; i < m * 3; ++i) {
                const std::uint16_t a = alpha3[i];
                const std::uint16_t t = std::uint16_t(zoomed[i] * a + checker[i] * (255 - a) + 128);
                out[i] = static_cast<unsigned char>((t + (t >> 8)) >> 8);
            }
        }
        // Fills the columns right of the image; when the image spans the view, m equals n and
        // nothing is copied.
        std::memcpy(out + m * 3, backgroundRow, (n - m) * 3);
    }
    return true;
}

// dstStride must be at least width * 4. Any padding bytes beyond that are left as they were.
void PackPreviewRows(const unsigned char* rgb, int width, int height, unsigned char* dst, std::size_t dstStride)
{
    if (!rgb || !dst || width <= 0 || height <= 0)
        return;
    const std::size_t n = std::size_t(width);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = rgb + std::size_t(y) * n * 3;
        unsigned char* out = dst + std::size_t(y) * dstStride;
        // The comparison is made on the input rows, and the first row has none above it to compare
        // with.
        if (y > 0 && std::memcmp(in, in - n * 3, n * 3) == 0) {
            std::memcpy(out, out - dstStride, n * 4);
            continue;
        }
        for (std::size_t x = 0; x < n; ++x) {
            // R 0x12, G 0x34, B 0x56 become 0xff123456; the byte order in memory follows the
            // machine.
            const std::uint32_t v =
                0xff000000u | std::uint32_t(in[x * 3]) << 16 | std::uint32_t(in[x * 3 + 1]) << 8 | in[x * 3 + 2];
            // Copying the bytes puts no alignment demand on dst, unlike a store through a 32-bit
            // pointer.
            std::memcpy(out + x * 4, &v, 4);
        }
    }
}
