#include <gtest/gtest.h>

#include <cmath>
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
    EXPECT_DOUBLE_EQ(table[10], 10.0 / 255.0 / 12.92);  // last on the linear segment
    EXPECT_DOUBLE_EQ(table[11], std::pow((11.0 / 255.0 + 0.055) / 1.055, 2.4));
    for (int i = 1; i < 256; ++i)
        EXPECT_LT(table[i - 1], table[i]) << i;
}

TEST(Oklab, VectorCubeRootMatchesLibrary)
{
    // Over the range the score meets (LMS of 8-bit colours) and beyond.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> exponent(-20.0, 2.0);
    for (int n = 0; n < 20000; ++n) {
        double in[4];
        double out[4];
        for (double& v : in)
            v = std::exp2(exponent(rng));
        if (n == 0)
            in[0] = 0.0, in[1] = 1.0, in[2] = 8.0;
        tint::CubeRoot4(in, out);
        for (int i = 0; i < 4; ++i) {
            const double expect = std::cbrt(in[i]);
            ASSERT_LE(std::fabs(out[i] - expect), 1e-15 * expect) << in[i];
        }
    }
}
