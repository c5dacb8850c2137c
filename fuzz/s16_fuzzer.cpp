// The S16/C16 reader on arbitrary bytes; what it accepts must survive a trip
// through our writers unchanged.
#include <cstdlib>
#include <cstring>

#include "document/decode_budget.h"
#include "document/c16_format.h"
#include "document/s16_format.h"
#include "document/s32_format.h"
#include "support/fuzz_support.h"

namespace {

bool Encode(const SpriteLoadResult& read, std::vector<uint8_t>& bytes)
{
    wxString error;
    if (read.format == SpriteFormatS16)
        return EncodeS16(read.frames, read.is555, bytes, error, {});
    if (read.format == SpriteFormatC16)
        return EncodeC16(read.frames, read.is555, bytes, error, {});
    return EncodeS32(read.frames, bytes, error, {});
}

// Equal, except that an opaque black read from RGB 555 (the value 0x8000)
// comes back as the darkest colour a writer may store.
bool SameFrame(const wxImage& a, const wxImage& b, bool is555)
{
    if (a.GetSize() != b.GetSize() || !a.HasAlpha() || !b.HasAlpha())
        return false;
    const size_t count = size_t(a.GetWidth()) * a.GetHeight();
    for (size_t i = 0; i < count; ++i) {
        if (a.GetAlpha()[i] != b.GetAlpha()[i])
            return false;
        const unsigned char* p = a.GetData() + 3 * i;
        const unsigned char* q = b.GetData() + 3 * i;
        if (std::memcmp(p, q, 3) == 0)
            continue;
        const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
        if (!(is555 && black && a.GetAlpha()[i] == 255 && q[0] == 8 && q[1] == 8 && q[2] == 8))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureWxReady();
    SpriteLoadResult first;
    // The program's own allowance, so a load that holds more than it charges
    // shows as a run over the fuzzer's memory limit.
    DecodeBudget budget;
    DecodeS16(first, data, size, {}, budget);
    if (!first.ok || first.frames.empty())
        return 0;

    std::vector<uint8_t> bytes;
    if (!Encode(first, bytes))
        std::abort();
    SpriteLoadResult second;
    DecodeBudget again;
    DecodeS16(second, bytes.data(), bytes.size(), {}, again);
    if (!second.ok || second.format != first.format || second.is555 != first.is555 ||
        second.frames.size() != first.frames.size())
        std::abort();
    const bool is555 = first.format != SpriteFormatS32 && first.is555;
    for (size_t i = 0; i < first.frames.size(); ++i)
        if (!SameFrame(first.frames[i], second.frames[i], is555))
            std::abort();
    return 0;
}
