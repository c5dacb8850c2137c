#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "tint/tint_colour.h"
#include "tint/tint_prefilter.h"
#include "tint/tint_score.h"

namespace tint {

// The values found; a cancelled search always carries five 128s.
struct FitResult {
    int red = 128;
    int green = 128;
    int blue = 128;
    int rotation = 128;
    int swap = 128;
    bool cancelled = false;

    TintValues Values() const { return {red, green, blue, rotation, swap}; }
};

// Which kernels a search runs on, the score's and the prefilter's, and what
// it cost; for the benchmark and for holding the two against each other.
enum class ScoreKernel { Vectorised, Scalar };
struct SearchStats {
    uint64_t scoreCalls = 0;
    uint64_t sampleVisits = 0;
};

// The TINT whose effect comes closest, in OKLab, to the HSL shift on the
// samples. A set cancel flag (which may be null) ends it with five 128s.
// Throws only what allocation throws.
FitResult FindClosestTint(const std::vector<Sample>& samples, const HslShift& shift, const std::atomic<bool>* cancel);

FitResult FindClosestTint(const std::vector<Sample>& samples, const HslShift& shift, const std::atomic<bool>* cancel,
                          ScoreKernel kernel, SearchStats* stats);

// The prefilter's candidate order and the seeds taken from it; visible for
// the tests of their tie and spacing rules.
void SortCandidates(std::vector<FitCandidate>& candidates);
std::vector<FitCandidate> PickSeeds(const std::vector<FitCandidate>& sorted);

// The seeds PickSeeds takes from SortCandidates' order, found by sorting
// only the head of it that the seeds can reach; what the search uses.
std::vector<FitCandidate> FindSeeds(const std::vector<FitCandidate>& candidates);

}  // namespace tint
