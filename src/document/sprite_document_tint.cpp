#include <algorithm>
#include <cstdint>
#include <climits>
#include <new>
#include <stdexcept>

#include "document/frame_allocation.h"
#include "document/sprite_document.h"
#include "tint/tint_image.h"

namespace {

// Frame k of n as a block of 1000 steps; 64-bit so large counts don't wrap,
// scaled down to int when the whole would not fit.
void FrameProgress(size_t k, size_t n, int row, int rows, int& current, int& total)
{
    const int64_t steps = 1000;
    int64_t cur = int64_t(k) * steps + (rows > 0 ? int64_t(row) * steps / rows : 0);
    int64_t all = int64_t(n) * steps;
    if (all > INT_MAX) {
        cur = cur / (all / INT_MAX + 1);
        all = all / (all / INT_MAX + 1);
    }
    current = static_cast<int>(cur);
    total = static_cast<int>(all);
}

}  // namespace

bool SpriteDocument::ApplyTint(std::vector<size_t> indices, const TintValues& tint, const ProgressCallback& progress,
                               ApplyTintOutcome* outcome)
{
    auto finish = [&](ApplyTintOutcome result) {
        if (outcome)
            *outcome = result;
        return result == ApplyTintOutcome::Applied;
    };
    if (tint == kNeutralTint)
        return finish(ApplyTintOutcome::Applied);

    try {
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        indices.erase(std::remove_if(indices.begin(), indices.end(),
                                     [this](size_t index) { return IsFrameInvalid(index); }),
                      indices.end());
        if (indices.empty())
            return finish(ApplyTintOutcome::Applied);

        const size_t n = indices.size();
        std::vector<wxImage> results;
        results.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            const size_t index = indices[k];
            bool stopped = false;
            const tint::RowProgress rowProgress = [&](int row, int rows) {
                if (!progress)
                    return true;
                int current = 0;
                int total = 0;
                FrameProgress(k, n, row, rows, current, total);
                const wxString message = wxString::Format("Tinting frame %zu (%zu of %zu)", index, k + 1, n);
                if (!progress(current, total, message)) {
                    stopped = true;
                    return false;
                }
                return true;
            };

            // A frame without alpha gets it before recolouring: a mask colour
            // then marks the pixels that were masked, not those that match it
            // after the TINT.
            wxImage source = frames[index];
            if (!source.HasAlpha()) {
                source = tint::CopyImage(source);
                if (!source.IsOk() || !InitAlphaChecked(source))
                    return finish(ApplyTintOutcome::Failed);
            }
            wxImage result = tint::ApplyToImage(source, tint, rowProgress);
            if (!result.IsOk())
                return finish(stopped ? ApplyTintOutcome::Cancelled : ApplyTintOutcome::Failed);
            results.push_back(result);
        }

        PushUndo();
        for (size_t k = 0; k < n; ++k) {
            wxImage& frame = frames[indices[k]];
            frame = results[k];
            // Dropped from the list first, so the frame's pixels are its own
            // and the checked alpha needs no hidden copy. Without memory for
            // it the frame keeps its opaque pixels.
            results[k] = wxImage();
            if (frame.IsOk() && !frame.HasAlpha())
                InitAlphaChecked(frame);
        }
        return finish(ApplyTintOutcome::Applied);
    } catch (const std::bad_alloc&) {
        return finish(ApplyTintOutcome::Failed);
    } catch (const std::length_error&) {
        return finish(ApplyTintOutcome::Failed);
    }
}
