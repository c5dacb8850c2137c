#pragma once

// Zoom arithmetic and nearest-neighbour enlargement for the preview canvas,
// free of windows, so the display-free test build (with the sanitizers)
// exercises exactly the code the canvas runs.

#include <cstddef>
#include <cstdint>

#include <wx/gdicmn.h>

inline constexpr int kPreviewMinZoom = 1;
inline constexpr int kPreviewMaxZoom = 32;

int ClampPreviewZoom(int zoom);

// Largest whole zoom at which an image of imageSize fits clientSize, 1 when it
// does not fit even at 1:1 (it is then scrolled). Without an image or with a
// collapsed client there is nothing to fit, so the current zoom stays.
int FitZoomFor(bool hasImage, const wxSize& imageSize, const wxSize& clientSize, int currentZoom);

// Image size times zoom; saturates instead of wrapping for absurd sizes.
wxSize ZoomedSize(const wxSize& imageSize, int zoom);

// Turns wheel rotation into whole zoom steps: touchpads send many small
// deltas (some of them 0), so rotation is collected and one step is taken
// per full notch.
struct WheelZoomAccumulator {
    int pending = 0;

    // Adds one event's rotation; returns the signed number of steps it completes.
    int Add(int rotation, int delta);
    void Reset() { pending = 0; }
};

// Pixels of a source image, rgb packed row by row; alpha may be null.
struct ZoomSource {
    const unsigned char* rgb = nullptr;
    const unsigned char* alpha = nullptr;
    int width = 0;
    int height = 0;
};

// A rectangle of the enlarged image, in enlarged pixels.
struct ZoomRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

// Whether region is non-empty and lies wholly inside the source enlarged
// zoom times: the kernels refuse anything else, so they never read outside.
bool ZoomRegionInside(const ZoomSource& source, int zoom, const ZoomRegion& region);

// Reference version: one division per pixel. dstRgb holds region.width *
// region.height * 3 bytes; dstAlpha, when given, width * height bytes and is
// filled only when the source has alpha.
bool ZoomRegionScalar(const ZoomSource& source, int zoom, const ZoomRegion& region, unsigned char* dstRgb,
                      unsigned char* dstAlpha);

// Same result as ZoomRegionScalar. Each source row is expanded once, in runs
// of zoom equal pixels, and the rows it covers below are copies of it.
bool ZoomRegionFast(const ZoomSource& source, int zoom, const ZoomRegion& region, unsigned char* dstRgb,
                    unsigned char* dstAlpha);

// Whether every source pixel under region is fully opaque (no alpha plane
// counts as opaque), so nothing behind it can show through.
bool ZoomRegionOpaque(const ZoomSource& source, int zoom, const ZoomRegion& region);

// Colours of the preview, each as R, G, B.
struct PreviewColours {
    unsigned char background[3];
    unsigned char checker1[3];
    unsigned char checker2[3];
};

// The checkerboard's squares are this many view pixels at every zoom.
inline constexpr int kPreviewCheckerSize = 8;

// Whether a view of width x height at origin can be composed (origin is the
// view's top-left corner in enlarged coordinates and must not be negative).
bool PreviewViewValid(int zoom, std::int64_t originX, std::int64_t originY, int width, int height);

// Reference version of the view: per pixel, the background outside the
// enlarged image, inside it the checkerboard with the nearest source pixel
// blended over it by its alpha. source.rgb null means no image. dst holds
// width * height RGB pixels, row by row.
bool ComposePreviewScalar(const ZoomSource& source, int zoom, int originX, int originY, int width, int height,
                          const PreviewColours& colours, unsigned char* dst);

// Same result as ComposePreviewScalar. Rows that show the same source row in
// the same band of checker squares are copies of the one above; a new row is
// enlarged once (ZoomRegionFast) and blended byte by byte. opaque says that
// no source pixel in view has alpha below 255, which skips the blending.
bool ComposePreviewFast(const ZoomSource& source, int zoom, int originX, int originY, int width, int height,
                        const PreviewColours& colours, unsigned char* dst, bool opaque = false);

// Composed RGB rows, width * 3 bytes each, written as native-endian 32-bit
// pixels 0xFFRRGGBB (opaque in a drawing surface's 24- and 32-bit layouts),
// dstStride bytes apart. A row equal to the one above is a copy of the
// packed row above.
void PackPreviewRows(const unsigned char* rgb, int width, int height, unsigned char* dst, std::size_t dstStride);
