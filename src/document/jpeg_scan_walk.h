#pragma once

#include <cstdint>

#include "document/image_bytes.h"

// Width and height from the first frame header, found as the decoder finds
// it; false when a scan or the end comes first.
bool ReadJpegSize(const ImageBytes& b, uint64_t& width, uint64_t& height);

// What a JPEG's markers and Huffman-coded scans hold, walked the way the
// toolkit's decoder reads them but without decoding a pixel.
struct JpegScanWalk {
    enum class Data {
        Whole,    // every scan holds all its blocks
        Cut,      // a scan runs into a marker or the end of the file, or is damaged
        Unknown,  // coded in a way not followed here (arithmetic, lossless)
    };
    Data data = Data::Unknown;
    // The decoder keeps every block's coefficients while it reads: a
    // progressive image, or one whose first scan leaves out a component.
    bool holdsAllCoefficients = false;
    // Components' samples for each pixel (3 for 4:4:4 YCbCr, 1.5 for 4:2:0).
    double samplesPerPixel = 0;
    bool layoutKnown = false;  // the two above were read (up to the first scan's header)
};

// The decoder stops at the first end marker; a file that ends after whole
// scans but without its end marker is whole. Without `throughScans` only the
// layout is read and the data is left Unknown: walking a progressive image
// holds a bit for each of its coefficients, so it waits until the picture
// has been paid for.
JpegScanWalk WalkJpegScans(const ImageBytes& b, bool throughScans);
