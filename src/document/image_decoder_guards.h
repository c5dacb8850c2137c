#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/image_bytes.h"

// What the toolkit's decoders would get wrong (crash, read past a buffer,
// leave pixels unset or invent them), and the checks that keep such input
// from them. Each decoder is followed only as far as its faults need.

// The TGA reader writes a colour map that doesn't start at entry 0 past its
// end, reads a colour-mapped image without a map through a null map, and
// for some depths writes an alpha plane it never made.
bool TgaHeaderIsSafe(const ImageBytes& b);

// The PCX reader decodes 8-bit pixels in one plane or three from version 5
// on, and takes each plane's first width bytes from a line without checking
// the line holds them.
bool PcxHeaderIsSafe(const ImageBytes& b);

struct PnmHeader {
    int kind;  // '2', '3', '5' or '6'
    wxUint32 width;
    wxUint32 height;
    wxUint16 maxValue;
    size_t dataAt;  // where the reader's binary samples start
};

// The PNM header as the toolkit's reader takes it; nothing when it would
// overflow the stack on comment lines or divide by a maximum of 0.
std::optional<PnmHeader> ReadPnmHeader(const ImageBytes& b);

struct GifFrame {
    uint64_t width;
    uint64_t height;
    size_t codesAt;    // the byte giving the starting code size
    unsigned colours;  // entries in the colour table the frame is painted from
    int transparent;   // the transparent index, or -1
};

// The first image of a GIF, found as the decoder finds it.
std::optional<GifFrame> FirstGifFrame(const ImageBytes& b);

// Whether the decoder may be handed this frame at all: its codes never
// follow an undefined code or index past the decoder's tables.
bool GifCodesAreSafe(const ImageBytes& b, const GifFrame& frame);

// libpng reads each chunk for its stated length through a stream that says
// nothing when it runs dry, and goes on inflating whatever its buffer held:
// a 1.4 KB file whose IDAT claims 274 MB kept it busy for 16 s. Every chunk
// up to IEND must lie whole within the data.
bool PngChunksAreWhole(const ImageBytes& b);

// Checks, once the image has been sized, that the data holds all its decoder
// will read where that decoder would not notice it running short, or would
// notice only after making the picture.
bool HoldsWholeImage(wxBitmapType type, const ImageBytes& b);

// A memory stream that notes how its reader met the end of the data.
class WatchedMemoryStream : public wxMemoryInputStream {
public:
    using wxMemoryInputStream::wxMemoryInputStream;

    bool askedPastEnd = false;  // a read wanted more bytes than were left
    bool foundNothing = false;  // a read found no byte left at all

protected:
    size_t OnSysRead(void* buffer, size_t count) override;
};

// Whether a decode that succeeded was completed with data of the decoder's
// own making once the stream ran out.
bool RanOutOfData(wxBitmapType type, const WatchedMemoryStream& stream);

// libtiff reports a strip or tile it can't decode through the toolkit's log
// and goes on with the next, leaving those rows blank. While one of these
// lives, the errors logged on this thread are counted instead of shown.
class LoggedErrorCount {
public:
    LoggedErrorCount();
    ~LoggedErrorCount();
    LoggedErrorCount(const LoggedErrorCount&) = delete;
    LoggedErrorCount& operator=(const LoggedErrorCount&) = delete;

    int Errors() const { return counter_.errors; }

private:
    struct Counter : wxLog {
        int errors = 0;
        void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
        {
            errors += level <= wxLOG_Error;
        }
    };
    Counter counter_;
    wxLog* previous_;
    bool wasLogging_;
};
