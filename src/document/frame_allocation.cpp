/*
 * Makes, crops and copies frames whose pixel and alpha buffers are allocated here, so running out
 * of memory yields an image with IsOk false. AllocateFrame is the base of MakeTransparentImage,
 * CropFrame and CopyWithAlpha, and AppendFrame goes through CopyWithAlpha for an image that lacks
 * alpha. CopyWithAlpha and InitAlphaChecked share FillAlphaLikeInitAlpha, so both turn a mask into
 * the same alpha values.
 */
#include "document/frame_allocation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

wxImage AllocateFrame(int width, int height, bool clear)
{
    // wxImage sizes its RGB buffer in int; refuse before it can overflow.
    if (width < 1 || height < 1 || int64_t(width) * height * 3 >= (int64_t(1) << 31))
        return wxImage();
    const size_t pixels = size_t(width) * size_t(height);
    auto* rgb = static_cast<unsigned char*>(clear ? std::calloc(pixels, 3) : std::malloc(pixels * 3));
    auto* alpha = static_cast<unsigned char*>(clear ? std::calloc(pixels, 1) : std::malloc(pixels));
    // free accepts null, so when just one allocation failed the other is still released.
    if (!rgb || !alpha) {
        std::free(rgb);
        std::free(alpha);
        return wxImage();
    }
    // With false for static data the image takes both buffers and later releases them with free,
    // so they must come from malloc or calloc.
    return wxImage(width, height, rgb, alpha, false);
}

wxImage MakeTransparentImage(int width, int height)
{
    return AllocateFrame(width, height, true);
}

wxImage CropFrame(const wxImage& source, int x, int y, int width, int height)
{
    // A cut wholly inside source has every pixel overwritten below, so only one that reaches
    // outside pays for cleared memory. The sums are 64-bit so that x + width can't overflow.
    const bool inside = source.IsOk() && x >= 0 && y >= 0 && int64_t(x) + width <= source.GetWidth() &&
                        int64_t(y) + height <= source.GetHeight();
    wxImage result = AllocateFrame(width, height, !inside);
    if (!result.IsOk() || !source.IsOk())
        return result;
    const int sw = source.GetWidth();
    const int sh = source.GetHeight();
    // The result's columns that source covers: x = -2, width = 5 and sw = 10 give left 2 and right
    // 5, so three pixels a row are copied, from source column 0.
    const int64_t left = std::max<int64_t>(0, -int64_t(x));
    const int64_t right = std::min<int64_t>(width, int64_t(sw) - x);
    if (right <= left)
        return result;
    const unsigned char* srcRgb = source.GetData();
    const unsigned char* srcAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    unsigned char* dstRgb = result.GetData();
    unsigned char* dstAlpha = result.GetAlpha();
    const size_t count = size_t(right - left);
    for (int i = 0; i < height; ++i) {
        const int64_t sy = int64_t(y) + i;
        // A skipped row stays transparent black from the cleared allocation.
        if (sy < 0 || sy >= sh)
            continue;
        const size_t srcIndex = size_t(sy) * size_t(sw) + size_t(x + left);
        const size_t dstIndex = size_t(i) * size_t(width) + size_t(left);
        std::memcpy(dstRgb + dstIndex * 3, srcRgb + srcIndex * 3, count * 3);
        if (srcAlpha)
            std::memcpy(dstAlpha + dstIndex, srcAlpha + srcIndex, count);
        else
            std::memset(dstAlpha + dstIndex, 255, count);
    }
    return result;
}

namespace {

// What wxImage::InitAlpha puts in a new plane.
void FillAlphaLikeInitAlpha(const wxImage& image, unsigned char* alpha)
{
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    if (!image.HasMask()) {
        std::memset(alpha, 255, pixels);
        return;
    }
    const unsigned char* rgb = image.GetData();
    const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
    for (size_t i = 0; i < pixels; ++i, rgb += 3)
        alpha[i] = (rgb[0] == mr && rgb[1] == mg && rgb[2] == mb) ? 0 : 255;
}

}  // namespace

wxImage CopyWithAlpha(const wxImage& image)
{
    if (!image.IsOk())
        return wxImage();
    wxImage copy = AllocateFrame(image.GetWidth(), image.GetHeight(), false);
    if (!copy.IsOk())
        return copy;
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    std::memcpy(copy.GetData(), image.GetData(), pixels * 3);
    if (image.HasAlpha())
        std::memcpy(copy.GetAlpha(), image.GetAlpha(), pixels);
    else
        FillAlphaLikeInitAlpha(image, copy.GetAlpha());
    return copy;
}

bool InitAlphaChecked(wxImage& image)
{
    // An image that already has alpha counts as success and is left as it is.
    if (!image.IsOk() || image.HasAlpha())
        return image.IsOk();
    auto* alpha = static_cast<unsigned char*>(std::malloc(size_t(image.GetWidth()) * size_t(image.GetHeight())));
    if (!alpha)
        return false;
    // Must run before SetMask(false), because the mask colour decides which pixels become
    // transparent.
    FillAlphaLikeInitAlpha(image, alpha);
    image.SetAlpha(alpha, false);  // the image owns it from here
    image.SetMask(false);          // the plane replaces the mask, as InitAlpha does
    return true;
}

void AppendFrame(std::vector<wxImage>& frames, const wxImage& image)
{
    // An unusable image is appended too, so the list still grows by one; one with alpha shares its
    // pixels with the caller's through wxImage's reference counting.
    if (!image.IsOk() || image.HasAlpha()) {
        frames.push_back(image);
        return;
    }
    // The copy gets its own pixels (the caller's image keeps its data) and an
    // alpha plane, both allocated checked; out of memory leaves an unusable
    // frame for the caller to find rather than a crash.
    frames.push_back(CopyWithAlpha(image));
}
