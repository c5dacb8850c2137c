#pragma once

#include <cstdint>
#include <optional>

#include "document/image_bytes.h"

// A list of integers in the file, read where it lies (a file may give more
// entries than it has bytes to spare).
struct TiffList {
    ImageBytes bytes{nullptr, 0};
    bool little = true;
    size_t at = 0;
    uint64_t count = 0;   // 0 when the file gives none
    unsigned width = 0;   // bytes a value

    uint64_t operator[](uint64_t i) const;
};

// The first image directory of a TIFF (classic or BigTIFF), the one the
// toolkit decodes: its size and where its strips or tiles lie.
struct TiffDirectory {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t bitsPerSample = 1;
    uint64_t samplesPerPixel = 1;
    uint64_t compression = 1;  // 1: stored uncompressed
    bool separatePlanes = false;
    uint64_t rowsPerStrip = UINT32_MAX;
    uint64_t tileWidth = 0;  // 0: in strips
    uint64_t tileHeight = 0;
    TiffList offsets;  // of the strips or tiles
    TiffList byteCounts;
};

// Nothing when the header isn't a TIFF's, or the size is missing or of a
// type the decoder doesn't take. The reader takes a size of any integer type
// and a tag given twice once, in an order not worth following: the largest
// of each is what counts.
std::optional<TiffDirectory> ReadTiffDirectory(const ImageBytes& b);

// Whether every strip or tile lies inside the file: the decoder would
// otherwise make up the rows they lack.
bool TiffDataIsInFile(const TiffDirectory& directory, uint64_t fileSize);

// What the decoder holds beside its pixels: one decoded strip or tile
// (every plane's, when the planes are apart) and, when compressed, the
// largest coded one.
uint64_t TiffStripBufferBytes(const TiffDirectory& directory);
