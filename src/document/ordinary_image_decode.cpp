#include "document/ordinary_image_decode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "document/image_claims.h"
#include "document/image_decoder_guards.h"
#include "document/jpeg_scan_walk.h"
#include "document/tiff_directory.h"
#include "document/wide_pnm_decode.h"

namespace {

// What the claim's decoder holds for each pixel it claims.
DecodeRate RateFor(const ImageClaim& claim, const uint8_t* data, size_t size, const JpegScanWalk& jpeg)
{
    switch (claim.type) {
    case wxBITMAP_TYPE_PNG:
        return decode_rate::kPng;
    case wxBITMAP_TYPE_JPEG:
        if (!jpeg.layoutKnown)
            return decode_rate::kJpeg;
        if (!jpeg.holdsAllCoefficients)
            return decode_rate::kJpegOneScan;
        return {std::max(decode_rate::kJpegOneScan.peak,
                         decode_rate::kJpegBesidesCoefficients +
                             uint64_t(std::ceil(decode_rate::kJpegCoefficientBytes * jpeg.samplesPerPixel))),
                decode_rate::kFrame.kept};
    case wxBITMAP_TYPE_TIFF:
        return decode_rate::kTiff;
    case wxBITMAP_TYPE_GIF:
        return decode_rate::kGif;
    case wxBITMAP_TYPE_PCX:
        return decode_rate::kPcx;
    case wxBITMAP_TYPE_PNM:
        return decode_rate::kPnm;
    case wxBITMAP_TYPE_TGA: {
        // The whole picture at the header's depth, beside RGB and alpha.
        const uint64_t depth = size > 16 ? data[16] / 8 : 0;
        return {std::max(decode_rate::kTgaBesidesData + depth, decode_rate::kBmp.peak), decode_rate::kFrame.kept};
    }
    case wxBITMAP_TYPE_ICO:
    case wxBITMAP_TYPE_CUR:
        return decode_rate::kIcon;
    default:
        return decode_rate::kBmp;
    }
}

}  // namespace

ImageDecodeStatus DecodeOrdinaryImage(const uint8_t* data, size_t size, DecodeBudget& budget, wxImage& image)
{
    image = wxImage();
    const std::vector<ImageClaim> claims = PeekImageClaims(data, size);
    if (claims.empty())
        return ImageDecodeStatus::Unreadable;
    const ImageBytes b{data, size};
    const bool jpegClaimed = std::any_of(claims.begin(), claims.end(),
                                         [](const ImageClaim& c) { return c.type == wxBITMAP_TYPE_JPEG; });
    const JpegScanWalk jpegLayout = jpegClaimed ? WalkJpegScans(b, false) : JpegScanWalk{};
    // wxImage tries the handlers in turn and a failed one frees what it took
    // before the next starts, so the largest of them is what may be held.
    uint64_t peak = 0, kept = 0;
    for (const ImageClaim& claim : claims) {
        // wxImage, and decoders before it, compute width x height x 3 in int.
        if (claim.height != 0 && claim.width > uint64_t(INT_MAX) / 3 / claim.height)
            return ImageDecodeStatus::TooLarge;
        const DecodeRate rate = RateFor(claim, data, size, jpegLayout);
        if (claim.area > UINT64_MAX / rate.peak)
            return ImageDecodeStatus::TooLarge;
        uint64_t claimPeak = claim.area * rate.peak;
        if (claim.type == wxBITMAP_TYPE_TIFF)
            if (const std::optional<TiffDirectory> directory = ReadTiffDirectory(b))
                claimPeak += std::min(TiffStripBufferBytes(*directory), UINT64_MAX - claimPeak);
        peak = std::max(peak, claimPeak);
        kept = std::max(kept, claim.width * claim.height * rate.kept);
    }
    if (!budget.ChargeBytes(peak, std::min(kept, peak)))
        return ImageDecodeStatus::TooLarge;
    const JpegScanWalk jpeg = jpegClaimed ? WalkJpegScans(b, true) : JpegScanWalk{};
    std::vector<uint8_t> still;
    for (const ImageClaim& claim : claims) {
        // The JPEG decoder paints what a scan lacks grey, and so can't be
        // asked afterwards whether data ran out; its scans are walked instead.
        const bool jpegWalked = claim.type == wxBITMAP_TYPE_JPEG && jpeg.data != JpegScanWalk::Data::Unknown;
        if (jpegWalked ? jpeg.data == JpegScanWalk::Data::Cut : !HoldsWholeImage(claim.type, b))
            continue;
        if (claim.type == wxBITMAP_TYPE_PNM) {
            const std::optional<PnmHeader> pnm = ReadPnmHeader(b);
            if (pnm && pnm->maxValue > 255) {
                if (DecodeWidePnm(b, *pnm, image))
                    return ImageDecodeStatus::Ok;
                continue;
            }
        }
        const uint8_t* bytes = data;
        if (claim.type == wxBITMAP_TYPE_GIF && size >= 6) {
            // Marked as a still picture, the decoder stops after the first
            // image, the one sized and checked here; later frames are never
            // shown and would be decoded unchecked.
            still.assign(data, data + size);
            std::memcpy(still.data() + 3, "87a", 3);
            bytes = still.data();
        }
        WatchedMemoryStream stream(bytes, size);
        std::optional<LoggedErrorCount> tiffErrors;
        if (claim.type == wxBITMAP_TYPE_TIFF)
            tiffErrors.emplace();
        if (image.LoadFile(stream, claim.type, -1)) {
            const bool blankStrips = tiffErrors && tiffErrors->Errors() != 0;
            if (!blankStrips && (jpegWalked || !RanOutOfData(claim.type, stream)))
                return ImageDecodeStatus::Ok;
            image = wxImage();
        }
    }
    image = wxImage();
    return ImageDecodeStatus::Unreadable;
}
