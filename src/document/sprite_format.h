#pragma once

#include <functional>

#include <wx/string.h>

// Format codes as stored in SpriteDocument::format and SpriteLoadResult::format.
enum SpriteFormat : int {
    SpriteFormatS16 = 1,
    SpriteFormatC16 = 2,
    SpriteFormatS32 = 3,  // also every ordinary image
    SpriteFormatBmpSheet = 4,
    SpriteFormatBlk = 5,
    SpriteFormatBlk32 = 6,
};

// (finished steps, total steps or < 1 when uncounted, message) -> keep going?
using ProgressCallback = std::function<bool(int value, int total, const wxString& message)>;

// Calls the callback when one is set; an empty callback never cancels.
inline bool ReportProgress(const ProgressCallback& progress, int value, int total, const wxString& message)
{
    return !progress || progress(value, total, message);
}
