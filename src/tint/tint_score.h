#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tint/oklab.h"
#include "tint/tint_colour.h"
#include "tint/tint_values.h"

namespace tint {

// One source colour and its share of the source; the weights sum to 1.
struct Sample {
    Rgb rgb;
    double weight = 0.0;
};

// Weighted sum of squared OKLab distances between the TINT of every sample
// and its target. Stops early, returning the partial sum, once the sum
// reaches the bound. The plain reference for ScoreContext::Score, with the
// same cube root, so that the two give the same sums.
double Score(const std::vector<Sample>& samples, const std::vector<Oklab>& targets, const TintValues& candidate,
             double bound);

// The same, adding the number of samples looked at to visits.
double Score(const std::vector<Sample>& samples, const std::vector<Oklab>& targets, const TintValues& candidate,
             double bound, uint64_t& visits);

// The same score over samples and targets laid out for AVX2, eight samples
// per step. Built once per search; scoring allocates nothing.
class ScoreContext {
public:
    ScoreContext(const std::vector<Sample>& samples, const std::vector<Oklab>& targets);

    double Score(const TintValues& candidate, double bound) const;

    // Samples looked at by every Score call so far (for the benchmark).
    uint64_t SampleVisits() const { return visits_; }

private:
    static constexpr size_t kSamplesPerStep = 8;

    size_t count_ = 0;
    // Padded to a whole step with zero-weight entries.
    std::vector<int32_t> red_, green_, blue_;
    std::vector<double> weight_, targetL_, targetA_, targetB_;
    mutable uint64_t visits_ = 0;
};

// Cube root of a non-negative double, within a few units in the last place
// of std::cbrt, and the same of four at once in the vectorised score's
// steps. The two give the same bits, so both scores see the same colours.
double CubeRoot(double x);
void CubeRoot4(const double* in, double* out);

}  // namespace tint
