#include "document/s16_format.h"

#include "document/sprite_document.h"

void DecodeS16(SpriteLoadResult& result, const uint8_t*, size_t, const ProgressCallback&, DecodeBudget&)
{
    result = SpriteLoadResult();
    result.error = "S16 and C16 files cannot be read by this version.";
}

bool EncodeC16(const std::vector<wxImage>&, int, std::vector<uint8_t>&, wxString& error, const ProgressCallback&)
{
    error = "C16 files cannot be written by this version.";
    return false;
}

bool SpriteDocument::EncodeS16(int, std::vector<uint8_t>&, wxString& error, const ProgressCallback&) const
{
    error = "S16 files cannot be written by this version.";
    return false;
}
