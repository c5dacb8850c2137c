// Feeds arbitrary .hed bytes to the sheet slicer over one fixed small sheet.
#include <cstddef>
#include <cstdint>

#include <wx/image.h>

#include "document/bmp_sheet_format.h"
#include "support/fuzz_support.h"

namespace {

// 10 x 6, alpha set as the sheet reader keys it.
const wxImage& Sheet()
{
    static const wxImage sheet = [] {
        wxImage image(10, 6);
        image.InitAlpha();
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                image.SetRGB(x, y, uint8_t(x * 25), uint8_t(y * 40), 0);
                image.SetAlpha(x, y, (x + y) % 3 ? 255 : 0);
            }
        return image;
    }();
    return sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureWxReady();
    DecodeBudget budget;  // the program's own
    SpriteLoadResult result;
    SliceSheetByHed(result, Sheet(), data, size, {}, budget);
    if (result.ok) {
        if (result.frames.empty() || result.frames.size() > 65535)
            __builtin_trap();
        const wxSize cell = result.frames[0].GetSize();
        for (const wxImage& frame : result.frames)
            if (!frame.IsOk() || frame.GetSize() != cell || !frame.HasAlpha())
                __builtin_trap();
    }
    return 0;
}
