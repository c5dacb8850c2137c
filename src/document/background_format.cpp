#include "document/background_format.h"

#include "document/sprite_document.h"

void DecodeBackground(SpriteLoadResult& result, const uint8_t*, size_t, const ProgressCallback&, DecodeBudget&)
{
    result = SpriteLoadResult();
    result.error = "BLK and BLK32 backgrounds cannot be read by this version.";
}

bool SpriteDocument::EncodeBackground(bool, int, bool&, std::vector<uint8_t>&, wxString& error,
                                      const ProgressCallback&) const
{
    error = "Backgrounds cannot be written by this version.";
    return false;
}
