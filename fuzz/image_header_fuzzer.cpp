// Feeds arbitrary bytes to the ordinary-image size check and, within the
// program's budget, to the decoders it lets through: a decoded image must never be
// larger than what the check charged for it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <wx/image.h>
#include <wx/log.h>

#include "document/image_claims.h"
#include "document/ordinary_image_decode.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureWxReady();
    wxLogNull quiet;
    uint64_t largest = 0;
    for (const ImageClaim& claim : PeekImageClaims(data, size))
        largest = std::max(largest, claim.area);
    // The program's own allowance, so a decoder that holds more than it is
    // charged for shows as a run over the fuzzer's memory limit.
    DecodeBudget budget;
    wxImage image;
    const ImageDecodeStatus status = DecodeOrdinaryImage(data, size, budget, image);
    if (status == ImageDecodeStatus::Ok) {
        if (!image.IsOk() || uint64_t(image.GetWidth()) * uint64_t(image.GetHeight()) > largest)
            __builtin_trap();
    } else if (image.IsOk()) {
        __builtin_trap();
    }
    return 0;
}
