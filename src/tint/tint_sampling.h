#pragma once

#include <vector>

#include <wx/image.h>

#include "tint/tint_colour.h"
#include "tint/tint_score.h"
#include "tint/tint_values.h"

namespace tint {

// The longest side the dialog works on; larger sources are shrunk to it.
inline constexpr int kMaxSourceSide = 640;

// The source at most kMaxSourceSide pixels on its longer side (nearest
// neighbour); smaller or invalid images come back as they are.
wxImage LimitSourceSize(const wxImage& source);

// About 600 visible pixels (alpha not 0) picked by a fixed xorshift, merged
// into unique colours in the order they first appear, weights summing to 1.
// The same image always gives the same samples; no visible pixel, none.
std::vector<Sample> SampleImage(const wxImage& image);

// What the dialog shows as the colour difference: 100 x the weighted mean
// OKLab distance between the HSL target and the TINT result of the samples.
double ColourDifference(const std::vector<Sample>& samples, const HslShift& shift, const TintValues& tint);

// A source split into its distinct colours and a per-pixel index, so that
// an HSL preview adjusts every colour once instead of every pixel: sprites
// have few colours, and the preview is redrawn while a slider moves.
class IndexedColours {
public:
    IndexedColours() = default;
    explicit IndexedColours(const wxImage& source);

    // Equal to AdjustImageHsl(source, shift).
    wxImage Adjust(const HslShift& shift) const;

    size_t ColourCount() const { return colourCount_; }

private:
    static constexpr uint32_t kHidden = 0xFFFFFFFFu;
    wxImage source_;
    std::vector<unsigned char> colours_;  // packed RGB, one entry per distinct colour
    std::vector<uint32_t> index_;  // per pixel; kHidden where alpha is 0; empty when not worth it
    size_t colourCount_ = 0;
};

}  // namespace tint
