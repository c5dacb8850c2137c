/*
 * Checks that the vectorised candidate builder yields the same list as the scalar one, with
 * residuals equal to the last bit. Both append to their own list over all rotations for each
 * covariance case: all zeros, a grey ramp, and six seeded random ones. The lists are then compared
 * entry by entry, so order matters as much as content.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tint/tint_prefilter.h"

namespace {

// Covariance-like entries of every sign and of very different sizes, so that
// a changed order of sums shows in the last bits.
tint::Covariances RandomCovariances(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 16);
    tint::Covariances cov;
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            // Scales a value in [-1, 1) by a power of two from 2^-8 to 2^16: 0.5 with exponent 16
            // gives 32768.
            cov.source[j][k] = std::ldexp(mantissa(rng), exponent(rng));
            cov.cross[j][k] = std::ldexp(mantissa(rng), exponent(rng));
        }
    return cov;
}

}  // namespace

TEST(TintPrefilter, VectorisedMatchesScalar)
{
    std::vector<tint::Covariances> cases = {tint::Covariances{}};
    // A grey ramp's covariance: every entry the same.
    tint::Covariances grey;
    for (auto* m : {&grey.source, &grey.cross})
        for (auto& row : *m)
            for (double& v : row)
                v = 5461.25;
    cases.push_back(grey);
    for (uint32_t seed = 1; seed <= 6; ++seed)
        cases.push_back(RandomCovariances(seed));

    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<tint::FitCandidate> scalar, fast;
        // Each call adds to the end of its list, so the rotations must run in the same order for
        // both.
        for (int rotation = tint::kLowestRotation; rotation <= tint::kHighestValue; ++rotation) {
            tint::AppendCandidates(rotation, cases[c], scalar);
            tint::AppendCandidatesVectorised(rotation, cases[c], fast);
        }
        // 255 rotations with 128 swaps each, 128 to 255, make 32640 candidates.
        ASSERT_EQ(scalar.size(), size_t(255 * 128)) << "case " << c;
        ASSERT_EQ(fast.size(), scalar.size()) << "case " << c;
        for (size_t i = 0; i < scalar.size(); ++i) {
            // The same candidates in the same order, to the bit.
            ASSERT_EQ(fast[i].rotation, scalar[i].rotation) << "case " << c << " at " << i;
            ASSERT_EQ(fast[i].swap, scalar[i].swap) << "case " << c << " at " << i;
            // Comparing bits also tells 0.0 from -0.0, which == would take as equal.
            ASSERT_EQ(std::bit_cast<uint64_t>(fast[i].residual), std::bit_cast<uint64_t>(scalar[i].residual))
                << "case " << c << " rotation " << scalar[i].rotation << " swap " << scalar[i].swap;
        }
        EXPECT_EQ(scalar.front().rotation, 1);
        EXPECT_EQ(scalar.front().swap, 128);
        EXPECT_EQ(scalar.back().rotation, 255);
        EXPECT_EQ(scalar.back().swap, 255);
    }
}
