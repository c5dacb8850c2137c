/*
 * Reduces images to less data for colour work: a smaller image, a weighted set of sampled colours,
 * or a table of distinct colours with an index per pixel. Samples feed ColourDifference, which
 * compares the HSL target with the TINT result colour by colour. IndexedColours builds its table
 * once in the constructor, and each Adjust call recolours a copy of that table and spreads it over
 * a copy of the image. Pixels with alpha 0 take no part in either.
 */
#include "tint/tint_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "tint/hsl_adjust.h"
#include "tint/oklab.h"
#include "tint/tint_image.h"
#include "tint/tint_transform.h"

namespace tint {

namespace {

constexpr double kSampleTarget = 600.0;

// Gives 0xRRGGBB, at most 0xFFFFFF, so a key can never equal kHidden.
inline uint32_t ColourKey(const unsigned char* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

}  // namespace

wxImage LimitSourceSize(const wxImage& source)
{
    if (!source.IsOk())
        return source;
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const double factor = double(kMaxSourceSide) / double(std::max(width, height));
    if (factor >= 1.0)
        return source;
    // Keeps a thin image from vanishing: 2000 x 1 has factor 0.32, and its height would round to
    // 0.
    const int w = std::max(1, int(std::lround(width * factor)));
    const int h = std::max(1, int(std::lround(height * factor)));
    return source.Scale(w, h, wxIMAGE_QUALITY_NEAREST);
}

std::vector<Sample> SampleImage(const wxImage& image)
{
    std::vector<Sample> samples;
    if (!image.IsOk())
        return samples;
    const size_t n = size_t(image.GetWidth()) * size_t(image.GetHeight());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;

    size_t visible = 0;
    for (size_t i = 0; i < n; ++i)
        visible += !alpha || alpha[i] != 0;
    if (visible == 0)
        return samples;

    // With 600 visible pixels or fewer this is 1 and every one is taken, as the draw below stays
    // under 1; with 2400 it is 0.25.
    const double keep = std::min(1.0, kSampleTarget / double(visible));
    uint32_t state = 0x2545F491u;
    std::unordered_map<uint32_t, size_t> byColour;
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (alpha && alpha[i] == 0)
            continue;
        // Hidden pixels are skipped before this step, so they do not advance the sequence. The
        // state must start nonzero, since xorshift never leaves 0.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        if (double(state) * 0x1p-32 >= keep)
            continue;
        const unsigned char* p = rgb + 3 * i;
        // The size before the push is the index the new sample will get; for a known colour
        // emplace changes nothing and returns the earlier index.
        const auto [it, fresh] = byColour.emplace(ColourKey(p), samples.size());
        if (fresh)
            samples.push_back({Rgb{p[0], p[1], p[2]}, 0.0});
        samples[it->second].weight += 1.0;
        total += 1.0;
    }
    // The draw can pass over every pixel when few are kept; the first visible one then stands for
    // the image, and the division by total = 0 is avoided.
    if (samples.empty()) {
        for (size_t i = 0; i < n; ++i)
            if (!alpha || alpha[i] != 0) {
                const unsigned char* p = rgb + 3 * i;
                samples.push_back({Rgb{p[0], p[1], p[2]}, 1.0});
                break;
            }
        return samples;
    }
    for (Sample& sample : samples)
        sample.weight /= total;
    return samples;
}

double ColourDifference(const std::vector<Sample>& samples, const HslShift& shift, const TintValues& tint)
{
    const TintParams params(tint);
    // The weights are taken to sum to 1, so the sum is already the mean; no samples give 0.
    double sum = 0.0;
    for (const Sample& sample : samples) {
        const Oklab target = ToOklab(AdjustHsl(sample.rgb, shift));
        const Oklab result = ToOklab(params.Apply(sample.rgb));
        sum += sample.weight * std::sqrt(SquaredDistance(target, result));
    }
    return 100.0 * sum;
}

IndexedColours::IndexedColours(const wxImage& source) : source_(source)
{
    if (!source_.IsOk())
        return;
    const size_t n = size_t(source_.GetWidth()) * size_t(source_.GetHeight());
    const unsigned char* rgb = source_.GetData();
    const unsigned char* alpha = source_.HasAlpha() ? source_.GetAlpha() : nullptr;
    index_.resize(n);

    // Open addressing over the 24-bit colour keys; the table is at least
    // twice the pixel count, so it never fills.
    size_t slots = 64;
    // A power of two lets the mask replace a modulo: 100 pixels give 256 slots. The free slots
    // also guarantee that the probe loop ends.
    while (slots < 2 * n)
        slots *= 2;
    const size_t mask = slots - 1;
    std::vector<uint32_t> keys(slots, kHidden);
    std::vector<uint32_t> values(slots);
    for (size_t i = 0; i < n; ++i) {
        if (alpha && alpha[i] == 0) {
            index_[i] = kHidden;
            continue;
        }
        const uint32_t key = ColourKey(rgb + 3 * i);
        size_t slot = (key * 0x9E3779B1u) & mask;
        while (keys[slot] != kHidden && keys[slot] != key)
            slot = (slot + 1) & mask;
        if (keys[slot] == kHidden) {
            keys[slot] = key;
            // Must be read before the insert, while the size still equals the new colour's index.
            values[slot] = uint32_t(colours_.size() / 3);
            colours_.insert(colours_.end(), rgb + 3 * i, rgb + 3 * i + 3);
        }
        index_[i] = values[slot];
    }
    // With about as many colours as pixels, adjusting the pixels directly
    // is cheaper than adjusting the colours and scattering them back.
    colourCount_ = colours_.size() / 3;
    size_t visible = 0;
    for (uint32_t c : index_)
        visible += c != kHidden;
    // With 100 visible pixels, 50 colours keep the table and 51 drop it. The empty index_ then
    // sends Adjust to the per-pixel path, while colourCount_ keeps its value.
    if (2 * colourCount_ > visible) {
        colours_ = {};
        index_ = {};
    }
}

wxImage IndexedColours::Adjust(const HslShift& shift) const
{
    if (!source_.IsOk() || shift.IsZero() || index_.empty())
        return AdjustImageHsl(source_, shift);
    wxImage copy = CopyImage(source_);
    if (!copy.IsOk())
        return wxImage();
    // A copy, so each shift starts from the source colours and not from the last result. They all
    // come from visible pixels, hence no alpha is passed.
    std::vector<unsigned char> adjusted = colours_;
    AdjustHslPixels(shift, adjusted.data(), nullptr, colours_.size() / 3);
    unsigned char* p = copy.GetData();
    for (size_t i = 0; i < index_.size(); ++i, p += 3) {
        const uint32_t c = index_[i];
        if (c == kHidden)
            continue;
        std::memcpy(p, &adjusted[3 * size_t(c)], 3);
    }
    return copy;
}

}  // namespace tint
