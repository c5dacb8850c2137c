// Feeds arbitrary bytes to the BLK / BLK32 reader.
#include <cstddef>
#include <cstdint>

#include "document/background_format.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureWxReady();
    // The program's own allowance, so a load that holds more than it charges
    // shows as a run over the fuzzer's memory limit.
    DecodeBudget budget;
    SpriteLoadResult result;
    DecodeBackground(result, data, size, {}, budget);
    if (result.ok && (result.frames.size() != 1 || !result.frames[0].IsOk() || !result.frames[0].HasAlpha()))
        __builtin_trap();
    return 0;
}
