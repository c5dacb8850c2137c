#pragma once

// Sample sets for the search's tests and benchmark: the dialog's colour chart
// sampled as the dialog samples it, seeded random colours and a small palette.

#include <cstddef>
#include <cstdint>
#include <iterator>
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

// A sprite's dozen colours with uneven shares.
inline std::vector<tint::Sample> PaletteSamples()
{
    const tint::Rgb colours[] = {{24, 16, 10},  {96, 60, 36},   {180, 120, 80}, {238, 200, 160},
                                 {40, 90, 30},  {110, 170, 60}, {30, 40, 120},  {90, 130, 220},
                                 {200, 40, 40}, {250, 240, 120}, {128, 128, 128}, {255, 255, 255}};
    const double shares[] = {8, 5, 12, 9, 3, 4, 2, 6, 1, 2, 3, 1};
    std::vector<tint::Sample> samples;
    for (size_t i = 0; i < std::size(colours); ++i)
        samples.push_back({colours[i], shares[i] / 56.0});
    return samples;
}

}  // namespace testing_tint
