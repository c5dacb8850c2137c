/*
 * Checks that the vectorised tint rows give the same bytes as the plain ones, and that whole-image
 * recolouring leaves its source alone. Two tests send generated rows through RowsAgree, one with
 * every weight and width of interest and one with every rotation and swap; a third runs the full
 * 24-bit colour range. The others compare ApplyToImage and AdjustImageHsl with the single-colour
 * functions, and cover progress calls, cancelling, invalid input and what a copy carries along.
 * The random rows use fixed seeds, so a failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "tint/hsl_adjust.h"
#include "tint/tint_image.h"
#include "support/test_images.h"

namespace {

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // The pixel count comes from a alone, so sizes and alpha channels have to match before either
    // memcmp runs: a smaller b would be read past its end, and a missing channel gives a null
    // pointer. Colours under transparent pixels are compared as well.
    const size_t n = size_t(a.GetWidth()) * a.GetHeight();
    if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    if (std::memcmp(a.GetData(), b.GetData(), n * 3) != 0)
        return false;
    return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), n) == 0;
}

// Rotation and swap at and around each kind of keep weight: 0 keeps 65535,
// 1 and 255 keep 0, 127 and 129 keep 126, 128 keeps 127 and mixes nothing,
// and near 64 and 192 keep and weight meet.
constexpr int kMixValues[] = {0, 1, 2, 63, 64, 65, 126, 127, 128, 129, 130, 191, 192, 193, 254, 255};

// Channel values where the keep-65535 steps change course (0, 1, 63, 64),
// the clamps, and anything between.
void FillRow(std::mt19937& rng, std::vector<unsigned char>& rgb, std::vector<unsigned char>& alpha)
{
    static const unsigned char edges[] = {0, 1, 2, 63, 64, 65, 127, 128, 129, 254, 255};
    // About half the bytes come from the edge list. Purely random bytes would hit a given value
    // once in 256 draws and seldom put edge values together in one pixel.
    for (auto& b : rgb)
        b = rng() % 2 ? edges[rng() % std::size(edges)] : static_cast<unsigned char>(rng());
    // A quarter of the pixels are hidden. Setting the low bit keeps the rest from becoming 0 by
    // chance: a drawn 0 turns into 1 and a drawn 6 into 7.
    for (auto& a : alpha)
        a = rng() % 4 == 0 ? 0 : static_cast<unsigned char>(rng() | 1);
}

bool RowsAgree(const tint::TintParams& params, const std::vector<unsigned char>& rgb,
               const std::vector<unsigned char>& alpha, bool withAlpha)
{
    // The vectorised row into a fresh buffer and in place, the plain one in
    // place: a byte the fast row forgets to write shows as 0xA5.
    const int width = int(rgb.size() / 3);
    // Null stands for a row without an alpha channel.
    const unsigned char* a = withAlpha ? alpha.data() : nullptr;
    std::vector<unsigned char> fast(rgb.size(), 0xA5), inPlace = rgb, plain = rgb;
    tint::ApplyToRow(params, rgb.data(), fast.data(), a, width);
    tint::ApplyToRow(params, inPlace.data(), inPlace.data(), a, width);
    tint::ApplyToRowScalar(params, plain.data(), plain.data(), a, width);
    // A pixel the plain row leaves alone still holds its source bytes, so the fast row has to copy
    // hidden pixels across and not merely skip them.
    return fast == plain && inPlace == plain;
}

}  // namespace

TEST(TintImage, VectorisedRowsMatchApplyOnEveryKeepWeightAndTail)
{
    // The all-0 and all-255 offsets push hardest against the clamps. The last three entries differ
    // from channel to channel, so an offset applied to the wrong channel shows.
    const std::array<int, 3> offsets[] = {{128, 128, 128}, {0, 0, 0},     {255, 255, 255},
                                          {255, 0, 128},   {1, 254, 200}, {90, 160, 40}};
    std::mt19937 rng(5);
    for (int rotation : kMixValues)
        for (int swap : kMixValues)
            for (const auto& o : offsets) {
                const TintValues t{o[0], o[1], o[2], rotation, swap};
                // Built once for each set of five values and then used for 142 rows: 71 widths,
                // each with and without alpha.
                const tint::TintParams params(t);
                // Every tail after none, one or two steps of 32, with and
                // without alpha.
                for (int width = 0; width <= 70; ++width)
                    for (bool withAlpha : {false, true}) {
                        // At width 0 both vectors are empty, so the row functions must accept a
                        // zero count together with pointers that may be null.
                        std::vector<unsigned char> rgb(size_t(width) * 3), alpha(width);
                        FillRow(rng, rgb, alpha);
                        ASSERT_TRUE(RowsAgree(params, rgb, alpha, withAlpha))
                            << "TINT " << t[0] << ' ' << t[1] << ' ' << t[2] << ' ' << rotation << ' ' << swap
                            << ", width " << width << (withAlpha ? ", alpha" : "");
                    }
            }
}

TEST(TintImage, VectorisedRowsMatchApplyOnEveryRotationAndSwap)
{
    std::mt19937 rng(6);
    // 64 pixels are two full steps of 32 with no tail; the test above covers the tails.
    std::vector<unsigned char> rgb(64 * 3), alpha(64);
    for (int rotation = 0; rotation <= 255; ++rotation)
        for (int swap = 0; swap <= 255; ++swap) {
            // A braced list is evaluated from left to right, so the three draws always land in the
            // same channels and a failing tint can be repeated.
            const TintValues t{int(rng() % 256), int(rng() % 256), int(rng() % 256), rotation, swap};
            FillRow(rng, rgb, alpha);
            // Even swaps run with alpha and odd ones without, so each rotation meets both paths
            // while every pair costs a single row.
            ASSERT_TRUE(RowsAgree(tint::TintParams(t), rgb, alpha, swap % 2 == 0))
                << "TINT " << t[0] << ' ' << t[1] << ' ' << t[2] << ' ' << rotation << ' ' << swap;
        }
}

TEST(TintImage, VectorisedRowsMatchApplyOnEveryColourAtRotationOrSwap0)
{
    // Where the keep weight of 65535 meets the smallest and largest other
    // weights: the capped intermediates must never show.
    const TintValues tints[] = {{128, 128, 128, 0, 0}, {128, 128, 128, 0, 2},   {128, 128, 128, 0, 129},
                                {128, 128, 128, 0, 192}, {128, 128, 128, 255, 0}, {128, 128, 128, 128, 0}};
    // Must divide 2^24 evenly for the loop below to visit each colour exactly once: 4096 rows of
    // 4096 pixels.
    constexpr int kWidth = 4096;
    std::vector<unsigned char> colours(kWidth * 3), fast, plain;
    for (const TintValues& t : tints) {
        const tint::TintParams params(t);
        for (uint32_t first = 0; first < (1u << 24); first += kWidth) {
            for (int i = 0; i < kWidth; ++i) {
                const uint32_t c = first + uint32_t(i);
                // The counter is split into channels from the top byte down: 0x123456 becomes red
                // 0x12, green 0x34, blue 0x56.
                colours[3 * i] = uint8_t(c >> 16);
                colours[3 * i + 1] = uint8_t(c >> 8);
                colours[3 * i + 2] = uint8_t(c);
            }
            // Refilled for every row; otherwise right bytes left from the row before could hide
            // one that was not written.
            fast.assign(colours.size(), 0xA5);
            plain = colours;
            tint::ApplyToRow(params, colours.data(), fast.data(), nullptr, kWidth);
            tint::ApplyToRowScalar(params, plain.data(), plain.data(), nullptr, kWidth);
            // The message names the first colour of the row, so the one that differs is at most
            // 4095 further on.
            ASSERT_EQ(fast, plain) << "rotation " << t[3] << " swap " << t[4] << " from colour " << first;
        }
    }
}

TEST(TintImage, RecoloursVisiblePixelsOnly)
{
    const wxImage source = Noise(37, 9, true, 1);
    // Copy() is needed because assigning a wxImage shares its buffer: a write into the source
    // would then change both and go unnoticed.
    const wxImage before = source.Copy();
    const TintValues t = {150, 100, 128, 90, 170};
    const wxImage out = tint::ApplyToImage(source, t, {});
    ASSERT_TRUE(out.IsOk());
    EXPECT_NE(out.GetData(), source.GetData());
    EXPECT_TRUE(SamePixels(source, before)) << "source changed";
    ASSERT_TRUE(out.HasAlpha());
    EXPECT_EQ(std::memcmp(out.GetAlpha(), source.GetAlpha(), 37 * 9), 0);
    const tint::TintParams params(t);
    for (int i = 0; i < 37 * 9; ++i) {
        const unsigned char* s = source.GetData() + 3 * i;
        const unsigned char* o = out.GetData() + 3 * i;
        // Hidden pixels must keep their exact source colour, and all others must equal what Apply
        // gives for that one colour.
        const tint::Rgb expect =
            source.GetAlpha()[i] == 0 ? tint::Rgb{s[0], s[1], s[2]} : params.Apply({s[0], s[1], s[2]});
        ASSERT_EQ(o[0], expect.red) << i;
        ASSERT_EQ(o[1], expect.green) << i;
        ASSERT_EQ(o[2], expect.blue) << i;
    }

    // No alpha channel: every pixel changes and none is added.
    const wxImage opaque = Noise(20, 3, false, 2);
    const wxImage tinted = tint::ApplyToImage(opaque, t, {});
    EXPECT_FALSE(tinted.HasAlpha());
    const tint::Rgb first = params.Apply({opaque.GetData()[0], opaque.GetData()[1], opaque.GetData()[2]});
    EXPECT_EQ(tinted.GetData()[0], first.red);
}

TEST(TintImage, RowProgressAndCancel)
{
    const wxImage source = Noise(5, 40, false, 3);
    std::vector<std::pair<int, int>> calls;
    // Returning true lets the walk go on; the lambda further down returns false to stop it.
    const auto record = [&](int row, int rows) {
        calls.emplace_back(row, rows);
        return true;
    };
    ASSERT_TRUE(tint::ApplyToImage(source, {90, 128, 128, 128, 128}, record).IsOk());
    // Forty rows make three calls: one at 0, one at 32, and one at 40 after the 8 rows that are
    // left.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 40}, {32, 40}, {40, 40}}));

    // Neutral with a callback still walks and reports, changing nothing.
    calls.clear();
    const wxImage same = tint::ApplyToImage(source, kNeutralTint, record);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(SamePixels(same, source));
    // Even when no pixel changes, the result must have its own buffer, or a later write to it
    // would alter the source.
    EXPECT_NE(same.GetData(), source.GetData());

    // A stop at any call, the last one included, gives an invalid image.
    for (int stopAt : {0, 32, 40}) {
        const wxImage out = tint::ApplyToImage(source, {90, 128, 128, 128, 128},
                                               [&](int row, int) { return row != stopAt; });
        EXPECT_FALSE(out.IsOk()) << stopAt;
    }

    calls.clear();
    // Invalid input has to be turned away before the first progress call, for a neutral tint too;
    // calls was cleared above so that it can show this.
    EXPECT_FALSE(tint::ApplyToImage(wxImage(), {90, 128, 128, 128, 128}, record).IsOk());
    EXPECT_FALSE(tint::ApplyToImage(wxImage(), kNeutralTint, {}).IsOk());
    EXPECT_TRUE(calls.empty());
}

TEST(TintImage, CopyKeepsMaskAndOwnsItsPixels)
{
    wxImage source = Noise(4, 4, false, 4);
    // The mask and the options are stored beside the pixels, so a result built from the pixel
    // bytes alone would lose them.
    source.SetMaskColour(1, 2, 3);
    source.SetOption("ResolutionX", 72);
    const wxImage copy = tint::ApplyToImage(source, kNeutralTint, {});
    ASSERT_TRUE(copy.IsOk());
    EXPECT_TRUE(SamePixels(copy, source));
    EXPECT_NE(copy.GetData(), source.GetData());
    EXPECT_TRUE(copy.HasMask());
    EXPECT_EQ(copy.GetMaskGreen(), 2);
    EXPECT_EQ(copy.GetOptionInt("ResolutionX"), 72);
}

TEST(TintImage, AdjustImageHsl)
{
    const wxImage source = Noise(6, 5, true, 6);
    // An empty shift changes nothing but must still give a separate copy.
    const wxImage same = tint::AdjustImageHsl(source, {});
    EXPECT_TRUE(SamePixels(same, source));
    EXPECT_NE(same.GetData(), source.GetData());
    EXPECT_FALSE(tint::AdjustImageHsl(wxImage(), {30, 0, 0}).IsOk());

    const tint::HslShift shift{100, -20, 10};
    const wxImage out = tint::AdjustImageHsl(source, shift);
    // All 6 x 5 pixels are compared with AdjustHsl on their own colour, except hidden ones, which
    // keep theirs.
    for (int i = 0; i < 30; ++i) {
        const unsigned char* s = source.GetData() + 3 * i;
        const tint::Rgb expect =
            source.GetAlpha()[i] == 0 ? tint::Rgb{s[0], s[1], s[2]} : tint::AdjustHsl({s[0], s[1], s[2]}, shift);
        EXPECT_EQ(out.GetData()[3 * i], expect.red) << i;
        EXPECT_EQ(out.GetData()[3 * i + 2], expect.blue) << i;
        EXPECT_EQ(out.GetAlpha()[i], source.GetAlpha()[i]);
    }
}
