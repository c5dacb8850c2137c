/*
 * Charges a load's frames to the budget one by one and, on a refusal, picks the message that fits
 * the cause.
 */
#include "document/frame_budget.h"

#include "document/file_messages.h"

bool ChargeLoadFrame(DecodeBudget& budget, uint64_t usedBefore, unsigned index, uint64_t width, uint64_t height,
                     DecodeRate rate, const std::function<void(DecodeNeed&)>& addAll, wxString& error)
{
    if (budget.Charge(width, height, rate))
        return true;
    if (!budget.FitsAlone(width, height, rate)) {
        error = FrameTooLargeToLoad(index, width, height);
        return false;
    }
    // The load's total is only added up after a refusal.
    DecodeNeed need(usedBefore);
    addAll(need);
    error = FramesTogetherTooLarge(need.Bytes(), budget.Limit());
    return false;
}
