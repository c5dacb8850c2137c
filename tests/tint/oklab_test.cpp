/*
 * Checks the Oklab conversion against known colours, the linear-light table at its ends and its
 * bend, and the cube roots against std::cbrt and against each other. The random inputs come from
 * fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "tint/oklab.h"
#include "tint/tint_score.h"

TEST(Oklab, KnownColours)
{
    const tint::Oklab red = tint::ToOklab({255, 0, 0});
    EXPECT_NEAR(red.l, 0.62796, 5e-5);
    EXPECT_NEAR(red.a, 0.22486, 5e-5);
    EXPECT_NEAR(red.b, 0.12585, 5e-5);
    const tint::Oklab white = tint::ToOklab({255, 255, 255});
    EXPECT_NEAR(white.l, 1.0, 1e-7);
    EXPECT_NEAR(white.a, 0.0, 1e-7);
    EXPECT_NEAR(white.b, 0.0, 1e-7);
    // Black must come out as exactly zero, while white is allowed 1e-7 of rounding.
    const tint::Oklab black = tint::ToOklab({0, 0, 0});
    EXPECT_EQ(black.l, 0.0);
    EXPECT_EQ(black.a, 0.0);
    EXPECT_EQ(black.b, 0.0);
}

TEST(Oklab, LinearLightTable)
{
    const auto& table = tint::LinearLightTable();
    EXPECT_EQ(table[0], 0.0);
    EXPECT_EQ(table[255], 1.0);
    // 10/255 is about 0.0392, below the sRGB bend at 0.04045, and 11/255 is about 0.0431, above
    // it. The two entries therefore test both formulas right where they meet.
    EXPECT_DOUBLE_EQ(table[10], 10.0 / 255.0 / 12.92);  // last on the linear segment
    EXPECT_DOUBLE_EQ(table[11], std::pow((11.0 / 255.0 + 0.055) / 1.055, 2.4));
    for (int i = 1; i < 256; ++i)
        EXPECT_LT(table[i - 1], table[i]) << i;
}

TEST(Oklab, CubeRootsMatchLibrary)
{
    // Over the range the score meets (LMS of 8-bit colours) and beyond.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> exponent(-20.0, 2.0);
    for (int n = 0; n < 20000; ++n) {
        double in[4];
        double out[4];
        for (double& v : in)
            v = std::exp2(exponent(rng));
        // The first round puts exact cubes in three lanes. For 0 the allowed error below is also
        // 0, so the root must be exactly zero.
        if (n == 0)
            in[0] = 0.0, in[1] = 1.0, in[2] = 8.0;
        tint::CubeRoot4(in, out);
        for (int i = 0; i < 4; ++i) {
            const double expect = std::cbrt(in[i]);
            // The bound is relative, about four and a half times the double epsilon.
            ASSERT_LE(std::fabs(out[i] - expect), 1e-15 * expect) << in[i];
            ASSERT_LE(std::fabs(tint::CubeRoot(in[i]) - expect), 1e-15 * expect) << in[i];
        }
    }
}

TEST(Oklab, ScalarCubeRootIsTheVectorOneBitForBit)
{
    // Far beyond the score's range, subnormals and zeros included: the two
    // scores may only agree exactly if their roots do.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> exponent(-1070.0, 1020.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 200000; ++n) {
        // The lanes cover nearly the whole double range, 0 to 1, a middle range of about 2^-21 to
        // 2^20, and whole numbers from 0 up.
        double in[4] = {std::exp2(exponent(rng)), unit(rng), std::exp2(exponent(rng) / 50.0), double(n)};
        // Both zeros, the smallest subnormal and the largest finite double.
        if (n == 0)
            in[0] = 0.0, in[1] = -0.0, in[2] = 4.9e-324, in[3] = 1.7976931348623157e308;
        double out[4];
        tint::CubeRoot4(in, out);
        // Comparing bits tells 0.0 from -0.0, which == would treat as equal.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(std::bit_cast<uint64_t>(tint::CubeRoot(in[i])), std::bit_cast<uint64_t>(out[i])) << in[i];
    }
}
