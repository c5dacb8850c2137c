#include "document/s32_format.h"

void DecodeS32(SpriteLoadResult& result, const uint8_t*, size_t, const ProgressCallback&, DecodeBudget&)
{
    result = SpriteLoadResult();
    result.error = "S32 files cannot be read by this version.";
}

bool EncodeS32(const std::vector<wxImage>&, std::vector<uint8_t>&, wxString& error, const ProgressCallback&)
{
    error = "S32 files cannot be written by this version.";
    return false;
}
