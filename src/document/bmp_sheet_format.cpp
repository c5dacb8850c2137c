#include "document/bmp_sheet_format.h"

void LoadBmpSheet(SpriteLoadResult& result, const wxString&, const ProgressCallback&, DecodeBudget&)
{
    result = SpriteLoadResult();
    result.error = "BMP sheets cannot be read by this version.";
}

bool SaveBmpSheet(const std::vector<wxImage>&, const wxString&, bool&, wxString& error, const ProgressCallback&)
{
    error = "BMP sheets cannot be written by this version.";
    return false;
}
