// The S32 reader on arbitrary bytes; what it accepts must survive a trip
// through our writer unchanged.
#include <cstdlib>
#include <cstring>

#include "document/decode_budget.h"
#include "document/s32_format.h"
#include "support/fuzz_support.h"

namespace {

bool SameFrame(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize() || !a.HasAlpha() || !b.HasAlpha())
        return false;
    const size_t count = size_t(a.GetWidth()) * a.GetHeight();
    return std::memcmp(a.GetData(), b.GetData(), 3 * count) == 0 &&
           std::memcmp(a.GetAlpha(), b.GetAlpha(), count) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureWxReady();
    SpriteLoadResult first;
    // The program's own allowance, so a load that holds more than it charges
    // shows as a run over the fuzzer's memory limit.
    DecodeBudget budget;
    DecodeS32(first, data, size, {}, budget);
    if (!first.ok || first.frames.empty())
        return 0;

    std::vector<uint8_t> bytes;
    wxString error;
    if (!EncodeS32(first.frames, bytes, error, {}))
        std::abort();
    SpriteLoadResult second;
    DecodeBudget again;
    DecodeS32(second, bytes.data(), bytes.size(), {}, again);
    if (!second.ok || second.frames.size() != first.frames.size())
        std::abort();
    for (size_t i = 0; i < first.frames.size(); ++i)
        if (!SameFrame(first.frames[i], second.frames[i]))
            std::abort();
    return 0;
}
