/*
 * Checks the path from a source image to a colour difference: the built-in chart, the size limit,
 * the choice of weighted samples, and the weighted distance between an HSL shift and a tint.
 * Sampling works on visible pixels, merges equal colours and gives weights that add up to 1. The
 * last test holds IndexedColours, which is built once per image and then adjusted for several
 * shifts, to the bytes of AdjustImageHsl.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "tint/colour_chart.h"
#include "tint/hsl_adjust.h"
#include "tint/oklab.h"
#include "tint/tint_image.h"
#include "tint/tint_sampling.h"
#include "tint/tint_transform.h"
#include "rgb_print.h"

namespace {

wxImage Noise(int width, int height, uint32_t seed, bool holes)
{
    // The buffer starts uncleared, which is fine as the loop writes every colour and alpha byte.
    wxImage image(width, height, false);
    image.InitAlpha();
    std::mt19937 rng(seed);
    for (int i = 0; i < width * height; ++i) {
        // The masks leave 8 levels of red, 4 of green and 256 of blue, so at most 8192 colours.
        image.GetData()[3 * i] = rng() & 0xE0;  // few distinct colours
        image.GetData()[3 * i + 1] = rng() & 0xC0;
        image.GetData()[3 * i + 2] = rng() & 0xFF;
        // Without holes the generator is not called here, so the same seed gives other colours
        // with holes than without.
        image.GetAlpha()[i] = holes && rng() % 4 == 0 ? 0 : 255;
    }
    return image;
}

double WeightSum(const std::vector<tint::Sample>& samples)
{
    // The start value must be 0.0: an integer 0 would make the sum an int and cut the fractions
    // off at each step.
    return std::accumulate(samples.begin(), samples.end(), 0.0,
                           [](double sum, const tint::Sample& s) { return sum + s.weight; });
}

}  // namespace

TEST(ColourChart, RowsAndGreyRamp)
{
    const wxImage chart = tint::ColourChart();
    ASSERT_EQ(chart.GetWidth(), 360);
    ASSERT_EQ(chart.GetHeight(), 120);
    EXPECT_FALSE(chart.HasAlpha());
    // Columns are hues in degrees. Rows 0 to 79 run from light to dark, the paler band follows
    // from row 80, and the grey ramp fills rows 105 to 119.
    auto at = [&](int x, int y) { return tint::Rgb{chart.GetRed(x, y), chart.GetGreen(x, y), chart.GetBlue(x, y)}; };
    EXPECT_EQ(at(0, 0), tint::HueLightnessToRgb(0, 0.95));
    EXPECT_EQ(at(359, 79), tint::HueLightnessToRgb(359, 0.05));
    // A lightness of 0.75 at 40% saturation spreads the channels by 0.1 to each side: 0.85 x 255 =
    // 216.75 and 0.65 x 255 = 165.75, rounded to 217 and 166.
    EXPECT_EQ(at(0, 80), (tint::Rgb{217, 166, 166}));  // 40% saturation, lightness 0.75
    EXPECT_EQ(at(0, 104), (tint::Rgb{89, 38, 38}));    // lightness 0.25
    // Row 92 is midway between 80 and 104, so lightness is 0.5 and the channels are 0.7 and 0.3:
    // 178.5 and 76.5, both rounded up.
    EXPECT_EQ(at(120, 92), (tint::Rgb{77, 179, 77}));

    // (x + 1) x 255 / 360 in real numbers, rounded: an integer quotient
    // would give 0 and 127 for the first two.
    const struct {
        int x;
        int grey;
    } greys[] = {{0, 1}, {179, 128}, {358, 254}, {359, 255}, {71, 51}, {1, 1}};
    // Column 179 gives 180 x 255 / 360 = 127.5 and so 128, while column 71 comes out even at 51.
    for (const auto& g : greys) {
        EXPECT_EQ(tint::ChartGrey(g.x), g.grey) << "column " << g.x;
        EXPECT_EQ(at(g.x, 105), (tint::Rgb{uint8_t(g.grey), uint8_t(g.grey), uint8_t(g.grey)}));
        EXPECT_EQ(at(g.x, 119), at(g.x, 105));
    }

    const wxImage strip = tint::HueStrip();
    ASSERT_EQ(strip.GetSize(), wxSize(360, 1));
    EXPECT_FALSE(strip.HasAlpha());
    EXPECT_EQ((tint::Rgb{strip.GetRed(120, 0), strip.GetGreen(120, 0), strip.GetBlue(120, 0)}),
              (tint::Rgb{0, 255, 0}));
}

TEST(TintSampling, SmallSourcesTakeEveryVisiblePixelLargeOnesAbout600)
{
    // 20 x 20 = 400 visible pixels of four colours: all taken, exact shares.
    wxImage quarters(20, 20, false);
    quarters.InitAlpha();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            quarters.SetRGB(x, y, x < 10 ? 255 : 0, y < 10 ? 255 : 0, 7);
    const auto small = tint::SampleImage(quarters);
    ASSERT_EQ(small.size(), 4u);
    // Pixels are read row by row, so the top left quarter comes first and the top right one
    // second, at x = 10.
    EXPECT_EQ(small[0].rgb, (tint::Rgb{255, 255, 7}));  // first appearance order
    EXPECT_EQ(small[1].rgb, (tint::Rgb{0, 255, 7}));
    for (const auto& s : small)
        EXPECT_DOUBLE_EQ(s.weight, 0.25);

    const auto large = tint::SampleImage(Noise(640, 640, 3, false));
    EXPECT_NEAR(WeightSum(large), 1.0, 1e-12);
    // The limits are wide because pixels are picked by a generator and picks of equal colour merge
    // into one sample.
    EXPECT_GT(large.size(), 300u);
    EXPECT_LT(large.size(), 700u);
}

TEST(TintSampling, ChartGivesItsPinnedSamples)
{
    // The generator's seed and shifts and the 600-pixel target decide which
    // of the chart's 43200 pixels are taken: 565 of them, 559 colours.
    const auto samples = tint::SampleImage(tint::ColourChart());
    ASSERT_EQ(samples.size(), 559u);
    double taken = 0.0;
    for (const auto& s : samples) {
        // Undoes the division by the number of pixels taken: a colour picked twice weighs 2/565
        // and gives 2 again. With another total the products would not come out whole.
        const double count = s.weight * 565.0;
        EXPECT_NEAR(count, std::round(count), 1e-9) << "weights are not shares of 565 pixels";
        taken += std::round(count);
    }
    EXPECT_EQ(taken, 565.0);
}

TEST(TintSampling, TransparentPixelsNeitherCountNorAdvanceTheGenerator)
{
    // The same visible pixels with transparent ones between them give the
    // same samples.
    const wxImage dense = Noise(100, 30, 9, false);
    wxImage sparse(100, 60, false);
    sparse.InitAlpha();
    // Pixel i of dense goes to pixel 2i of sparse, which starts at byte 6i, and the pixel after it
    // is hidden.
    for (int i = 0; i < 3000; ++i) {
        for (int c = 0; c < 3; ++c)
            sparse.GetData()[6 * i + c] = dense.GetData()[3 * i + c];
        sparse.GetAlpha()[2 * i] = 255;
        // A red of 1 cannot occur in dense, where red is a multiple of 32, so a hidden pixel that
        // slipped in would be noticed.
        sparse.GetData()[6 * i + 3] = 1;  // hidden colours must never appear
        sparse.GetAlpha()[2 * i + 1] = 0;
    }
    const auto a = tint::SampleImage(dense);
    const auto b = tint::SampleImage(sparse);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].rgb, b[i].rgb);
        EXPECT_DOUBLE_EQ(a[i].weight, b[i].weight);
    }

    wxImage hidden = Noise(8, 8, 1, false);
    std::fill_n(hidden.GetAlpha(), 64, 0);
    // With nothing visible there is no total to share out, so the list is empty.
    EXPECT_TRUE(tint::SampleImage(hidden).empty());
    EXPECT_TRUE(tint::SampleImage(wxImage()).empty());
}

TEST(TintSampling, LimitSourceSize)
{
    const struct {
        wxSize in, out;
    } cases[] = {{{640, 100}, {640, 100}}, {{1280, 960}, {640, 480}}, {{641, 3}, {640, 3}},
                 {{5000, 1}, {640, 1}},    {{3, 2000}, {1, 640}},   {{1000, 501}, {640, 321}}};
    // The longer side is cut to 640 and the other is rounded, but never below 1: 1000 x 501 gives
    // 320.64 and so 321, while 5000 x 1 gives 0.128 and stays at 1. The pixels are left unset
    // since sizes alone are compared.
    for (const auto& c : cases) {
        wxImage source(c.in, false);
        EXPECT_EQ(tint::LimitSourceSize(source).GetSize(), c.out) << c.in.x << " x " << c.in.y;
    }
    EXPECT_FALSE(tint::LimitSourceSize(wxImage()).IsOk());
}

TEST(TintSampling, ColourDifferenceIsTheWeightedMeanDistanceTimes100)
{
    const std::vector<tint::Sample> samples{{{200, 100, 50}, 0.25}, {{10, 220, 90}, 0.75}};
    EXPECT_DOUBLE_EQ(tint::ColourDifference(samples, {}, kNeutralTint), 0.0);

    const tint::HslShift shift{120, 0, 0};
    const TintValues tint{140, 120, 128, 200, 160};
    const tint::TintParams params(tint);
    auto distance = [&](tint::Rgb c) {
        return std::sqrt(tint::SquaredDistance(tint::ToOklab(tint::AdjustHsl(c, shift)), tint::ToOklab(params.Apply(c))));
    };
    // The root is taken for each sample before weighting; the root of the weighted squares would
    // be a different number.
    const double expected = 100.0 * (0.25 * distance(samples[0].rgb) + 0.75 * distance(samples[1].rgb));
    EXPECT_NEAR(tint::ColourDifference(samples, shift, tint), expected, 1e-9);
    // Makes sure the compared value is well away from zero, where two wrong results could agree.
    EXPECT_GT(expected, 1.0);
}

TEST(TintSampling, IndexedColoursMatchWholeImageAdjustment)
{
    const tint::HslShift shifts[] = {{0, 0, 0}, {120, 0, 0}, {-45, 60, -30}, {180, -100, 100}};
    // Few colours go through the colour index; a source whose colours are
    // all distinct is adjusted pixel by pixel.
    wxImage distinct = Noise(83, 47, 3, true);
    for (int i = 0; i < 83 * 47; ++i) {
        // Red and green together hold the pixel number, which keeps all 3901 colours apart: pixel
        // 300 gets red 44 and green 1.
        distinct.GetData()[3 * i] = uint8_t(i);
        distinct.GetData()[3 * i + 1] = uint8_t(i >> 8);
    }
    const wxImage sources[] = {Noise(97, 61, 5, true), tint::ColourChart(), Noise(640, 640, 11, false), distinct};
    for (const wxImage& source : sources) {
        // One index serves all four shifts, so Adjust must not leave anything behind that changes
        // the next result.
        const tint::IndexedColours indexed(source);
        for (const auto& shift : shifts) {
            const wxImage fast = indexed.Adjust(shift);
            const wxImage plain = tint::AdjustImageHsl(source, shift);
            ASSERT_TRUE(fast.IsOk());
            ASSERT_EQ(fast.GetSize(), plain.GetSize());
            ASSERT_EQ(fast.HasAlpha(), plain.HasAlpha());
            const size_t n = size_t(source.GetWidth()) * source.GetHeight();
            // Hidden pixels are compared too, so their colours have to come through the index
            // unchanged. The size check above must pass first, as 3 x n bytes are read from both.
            EXPECT_EQ(0, memcmp(fast.GetData(), plain.GetData(), 3 * n)) << shift.hue;
            if (plain.HasAlpha()) {
                EXPECT_EQ(0, memcmp(fast.GetAlpha(), plain.GetAlpha(), n));
            }
            EXPECT_NE(fast.GetData(), source.GetData());
        }
    }
    EXPECT_FALSE(tint::IndexedColours(wxImage()).Adjust({10, 0, 0}).IsOk());
}
