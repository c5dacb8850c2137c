#pragma once

// Sample sets for the search's tests and benchmark: the dialog's colour chart
// sampled as the dialog samples it, and seeded random colours.

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "tint/colour_chart.h"
#include "tint/tint_sampling.h"
#include "tint/tint_search.h"

namespace testing_tint {

// The dialog's colour chart sampled as the dialog samples it.
inline std::vector<tint::Sample> ChartSamples() { return tint::SampleImage(tint::ColourChart()); }

// Distinct random colours with equal weights.
inline std::vector<tint::Sample> RandomSamples(size_t count, uint32_t seed = 12345)
{
    std::mt19937 rng(seed);
    std::vector<tint::Sample> samples;
    std::unordered_map<uint32_t, bool> seen;
    while (samples.size() < count) {
        const uint32_t key = rng() & 0xFFFFFF;
        if (!seen.emplace(key, true).second)
            continue;
        samples.push_back({{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)}, 1.0 / double(count)});
    }
    return samples;
}

}  // namespace testing_tint
