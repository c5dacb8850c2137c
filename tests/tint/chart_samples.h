#pragma once

// Sample sets for the search's tests and benchmark: the dialog's colour chart
// sampled as the dialog samples it, and seeded random colours.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <wx/image.h>

#include "tint/hsl_adjust.h"
#include "tint/tint_search.h"

namespace testing_tint {

inline unsigned char ChartByte(double v) { return static_cast<unsigned char>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

// 360 hues by 120 rows: full saturation from light to dark, a band at 40%
// saturation, then a grey ramp.
inline wxImage ColourChart()
{
    wxImage chart(360, 120, false);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 360; ++x) {
            tint::Rgb c;
            if (y < 80) {
                c = tint::HueLightnessToRgb(x, 0.95 - y * 0.9 / 79);
            } else if (y < 105) {
                const double l = 0.75 - (y - 80) * 0.5 / 24;
                const double cc = (1 - std::fabs(2 * l - 1)) * 0.4;
                const double xx = cc * (1 - std::fabs(std::fmod(x / 60.0, 2.0) - 1));
                const double m = l - cc / 2;
                double r, g, b;
                if (x < 60) r = cc, g = xx, b = 0;
                else if (x < 120) r = xx, g = cc, b = 0;
                else if (x < 180) r = 0, g = cc, b = xx;
                else if (x < 240) r = 0, g = xx, b = cc;
                else if (x < 300) r = xx, g = 0, b = cc;
                else r = cc, g = 0, b = xx;
                c = {ChartByte(r + m), ChartByte(g + m), ChartByte(b + m)};
            } else {
                const auto v = static_cast<unsigned char>(std::clamp(std::lround((x + 1) * 255.0 / 360), 0L, 255L));
                c = {v, v, v};
            }
            chart.SetRGB(x, y, c.red, c.green, c.blue);
        }
    return chart;
}

// About 600 visible pixels by a fixed xorshift, merged into weighted unique
// colours in the order of first appearance.
inline std::vector<tint::Sample> SampleImage(const wxImage& image)
{
    std::vector<tint::Sample> samples;
    if (!image.IsOk())
        return samples;
    const size_t n = size_t(image.GetWidth()) * image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    size_t visible = 0;
    for (size_t i = 0; i < n; ++i)
        visible += !alpha || alpha[i] != 0;
    const double p = std::min(1.0, 600.0 / double(std::max<size_t>(visible, 1)));
    uint32_t s = 0x2545F491u;
    std::unordered_map<uint32_t, size_t> index;
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        if (alpha && alpha[i] == 0)
            continue;
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        if (s * (1.0 / 4294967296.0) >= p)
            continue;
        const tint::Rgb c{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
        const uint32_t key = c.red * 65536u + c.green * 256u + c.blue;
        auto [it, fresh] = index.emplace(key, samples.size());
        if (fresh)
            samples.push_back({c, 0.0});
        samples[it->second].weight += 1;
        total += 1;
    }
    if (visible > 0 && samples.empty()) {
        for (size_t i = 0; i < n; ++i)
            if (!alpha || alpha[i] != 0) {
                samples.push_back({{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}, 1.0});
                break;
            }
        return samples;
    }
    for (auto& sample : samples)
        sample.weight /= total;
    return samples;
}

inline std::vector<tint::Sample> ChartSamples() { return SampleImage(ColourChart()); }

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
