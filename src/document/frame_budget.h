#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "document/decode_budget.h"

// Charges frame index of a load, width x height at the rate, before it is
// made. When it doesn't fit, error says whether the frame alone is too large
// or the load's frames together are; addAll then adds every frame of the load
// to a need that counts from usedBefore, what the budget had given out before
// the load's first frame.
bool ChargeLoadFrame(DecodeBudget& budget, uint64_t usedBefore, unsigned index, uint64_t width, uint64_t height,
                     DecodeRate rate, const std::function<void(DecodeNeed&)>& addAll, wxString& error);
