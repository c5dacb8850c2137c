/*
 * Checks the integer TINT transform on single colours and the floating-point matrix that stands
 * for its rotation and swap part. A TintParams is built from five values, and Apply then maps one
 * colour at a time. Fixed results pin the rounding, clamping and wrap-around of the integer path.
 * The last test ties both forms together by comparing them on random colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rgb_print.h"
#include "tint/tint_transform.h"

using tint::Rgb;
using tint::TintParams;

namespace {

// The tint holds the red, green and blue offsets, then rotation, then swap; 128 is the middle of
// each.
struct TintCase {
    TintValues tint;
    Rgb in;
    Rgb out;
};

}  // namespace

TEST(TintTransform, KnownResults)
{
    // Each scaling is by 127/128 and drops the fraction: 255 becomes 253, and a second pass makes
    // it 251. That is why white comes out as {251, 253, 251} in the first row.
    const TintCase cases[] = {
        // Any non-neutral TINT scales red and blue twice, green once.
        {{128, 128, 128, 128, 129}, {255, 255, 255}, {251, 253, 251}},
        {{129, 128, 128, 128, 128}, {200, 100, 50}, {197, 99, 48}},
        // Offsets clamp before the rotation.
        {{255, 0, 128, 128, 128}, {200, 100, 50}, {251, 0, 48}},
        // The two full rotations, in opposite directions.
        {{128, 128, 128, 1, 128}, {200, 100, 50}, {48, 198, 98}},
        {{128, 128, 128, 255, 128}, {200, 100, 50}, {98, 49, 196}},
        {{128, 128, 128, 128, 255}, {200, 100, 50}, {48, 99, 196}},
        // Rotation or swap 0 keep 65535 (not -1): channels saturate.
        {{128, 128, 128, 0, 128}, {200, 100, 50}, {255, 255, 255}},
        {{128, 128, 128, 0, 128}, {0, 0, 50}, {49, 0, 255}},
        {{128, 128, 128, 128, 0}, {200, 100, 50}, {255, 99, 255}},
        {{128, 128, 128, 0, 128}, {0, 0, 0}, {0, 0, 0}},
        {{128, 128, 128, 128, 0}, {0, 0, 0}, {0, 0, 0}},
        // Both at 0: the swap products pass 32 bits.
        {{128, 128, 128, 0, 0}, {255, 255, 255}, {255, 255, 255}},
        {{128, 128, 128, 0, 0}, {0, 0, 50}, {255, 0, 255}},
    };
    for (const TintCase& c : cases) {
        const TintParams params(c.tint);
        EXPECT_EQ(params.Apply(c.in), c.out) << "TINT " << c.tint[0] << ' ' << c.tint[1] << ' ' << c.tint[2] << ' '
                                             << c.tint[3] << ' ' << c.tint[4] << " on " << c.in;
    }
}

TEST(TintTransform, KeepWeightsAreUnsignedSixteenBit)
{
    const TintParams zero({128, 128, 128, 0, 0});
    // The keep values fit 127 minus the distance from 128. For 0 that is 127 - 128 = -1, which an
    // unsigned 16-bit field holds as 65535. For 255 and for 1 the distance is 127, so nothing is
    // kept.
    EXPECT_EQ(zero.rotationKeep, 65535);
    EXPECT_EQ(zero.swapKeep, 65535);
    EXPECT_EQ(zero.rotationWeight, 128);
    EXPECT_TRUE(zero.rotationLow);
    const TintParams full({128, 128, 128, 255, 1});
    EXPECT_EQ(full.rotationKeep, 0);
    EXPECT_EQ(full.swapKeep, 0);
    EXPECT_TRUE(TintParams(kNeutralTint).neutral);
    // A single step on one value is enough to leave the neutral case and bring in the scaling.
    EXPECT_FALSE(TintParams({128, 128, 128, 128, 129}).neutral);
}

TEST(TintTransform, NeutralLeavesEveryColourUnchanged)
{
    // Neutral has to be a case of its own: the general path at rotation 128 and swap 128 would
    // still darken, as the neutral matrix below shows.
    const TintParams params(kNeutralTint);
    for (uint32_t c = 0; c < (1u << 24); ++c) {
        const Rgb in{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        const Rgb out = params.Apply(in);
        // Tests first and fails only on a mismatch, which ends the run over 16.7 million colours
        // at the first bad one. The number printed has red in its high byte.
        if (!(out == in))
            FAIL() << "colour " << c;
    }
}

TEST(TintTransform, MatrixShapes)
{
    // The largest keep weight, 127 of 128. Channels scaled twice get k * k, those scaled once get
    // k.
    const double k = 127.0 / 128.0;
    const tint::Matrix3 neutral = tint::RotationSwapMatrix(128, 128);
    // Rows are output channels and columns are input channels, so entry 3 * i + j is the share of
    // input j in output i.
    const tint::Matrix3 expectNeutral = {k * k, 0, 0, 0, k, 0, 0, 0, k * k};
    const tint::Matrix3 full = tint::RotationSwapMatrix(255, 255);
    // Red keeps red, green takes blue, blue takes green.
    const tint::Matrix3 expectFull = {k * k, 0, 0, 0, 0, k, 0, k * k, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(neutral[i], expectNeutral[i], 1e-15) << i;
        EXPECT_NEAR(full[i], expectFull[i], 1e-15) << i;
    }
}

TEST(TintTransform, MatrixAgreesWithIntegerTransform)
{
    std::mt19937 rng(7);
    // Starts at 1 because at rotation 0 the keep weight wraps, which the matrix is not compared
    // against here.
    for (int rotation = 1; rotation <= 255; rotation += 6) {
        for (int swap = 128; swap <= 255; swap += 7) {
            // Offsets stay at 128, since the matrix covers rotation and swap only and has no term
            // for them.
            const TintParams params({128, 128, 128, rotation, swap});
            const tint::Matrix3 m = tint::RotationSwapMatrix(rotation, swap);
            for (int n = 0; n < 40; ++n) {
                const uint32_t c = rng();
                const Rgb in{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
                const Rgb out = params.Apply(in);
                const double x[3] = {double(in.red), double(in.green), double(in.blue)};
                const int got[3] = {out.red, out.green, out.blue};
                for (int i = 0; i < 3; ++i) {
                    const double expect = m[3 * i] * x[0] + m[3 * i + 1] * x[1] + m[3 * i + 2] * x[2];
                    // The integer path drops fractions at its steps while the matrix keeps them,
                    // so the two may differ by up to 2 levels but no more.
                    ASSERT_LE(std::fabs(expect - got[i]), 2.0)
                        << "rotation " << rotation << " swap " << swap << " channel " << i;
                }
            }
        }
    }
}
