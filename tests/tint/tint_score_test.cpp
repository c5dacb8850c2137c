/*
 * Checks the error sum of a candidate tint against target colours, in a plain function and in a
 * ScoreContext prepared once for many candidates. Samples and targets are paired by index. Both
 * forms stop early once the sum passes a bound, and both report how many samples they visited, so
 * the tests can compare results as well as the stopping point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "tint/hsl_adjust.h"
#include "tint/tint_score.h"
#include "tint/tint_transform.h"
#include "chart_samples.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<tint::Oklab> Targets(const std::vector<tint::Sample>& samples, const tint::HslShift& shift)
{
    // Keeps the order of the samples, since target i belongs to sample i.
    std::vector<tint::Oklab> targets;
    for (const auto& s : samples)
        targets.push_back(tint::ToOklab(tint::AdjustHsl(s.rgb, shift)));
    return targets;
}

}  // namespace

TEST(TintScore, FullSumAndEarlyStop)
{
    const std::vector<tint::Sample> samples = {{{200, 100, 50}, 0.5}, {{10, 20, 30}, 0.25}, {{0, 255, 0}, 0.25}};
    const auto targets = Targets(samples, {90, 0, 0});
    const TintValues candidate = {140, 120, 128, 40, 200};
    const tint::TintParams params(candidate);
    double expect = 0;
    std::vector<double> terms;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The terms are kept one by one so that a bound can be placed below the first of them.
        terms.push_back(samples[i].weight * tint::SquaredDistance(tint::ToOklab(params.Apply(samples[i].rgb)), targets[i]));
        expect += terms.back();
    }
    uint64_t visits = 0;
    EXPECT_DOUBLE_EQ(tint::Score(samples, targets, candidate, kInf, visits), expect);
    EXPECT_EQ(visits, 3u);
    // A bound below the first term stops after one sample.
    visits = 0;
    // A stopped pass returns the sum so far, which tells the caller that the candidate exceeds the
    // bound but is not its full score.
    EXPECT_DOUBLE_EQ(tint::Score(samples, targets, candidate, terms[0] / 2, visits), terms[0]);
    EXPECT_EQ(visits, 1u);
    EXPECT_EQ(tint::Score({}, {}, candidate, kInf), 0.0);

    const tint::ScoreContext context(samples, targets);
    EXPECT_NEAR(context.Score(candidate, kInf), expect, 1e-15);
    EXPECT_NEAR(context.Score(candidate, terms[0] / 2), terms[0], 1e-15);
    // The context counts over its whole life: 3 visits for the full pass and 1 for the stopped
    // one.
    EXPECT_EQ(context.SampleVisits(), 4u);
    EXPECT_EQ(tint::ScoreContext({}, {}).Score(candidate, kInf), 0.0);
}

TEST(TintScore, VectorisedMatchesScalar)
{
    // Sample counts that leave every possible tail of an eight-sample step.
    std::mt19937 rng(11);
    // The counts 1 to 7 are tails alone, 8 and 64 leave none, and 301 is 37 steps with 5 left
    // over.
    for (size_t count : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 64u, 301u}) {
        const auto samples = testing_tint::RandomSamples(count, uint32_t(count));
        const auto targets = Targets(samples, {-60, 30, -20});
        const tint::ScoreContext context(samples, targets);
        for (int n = 0; n < 200; ++n) {
            TintValues v;
            // Drawn even for the fixed cases below, so that these do not shift the random values
            // of the later ones.
            for (int& x : v)
                x = int(rng() % 256);
            if (n == 0)
                v = kNeutralTint;
            if (n == 1)
                v = {128, 128, 128, 0, 0};  // the 64-bit lane path
            if (n == 2)
                v = {128, 128, 128, 0, 200};
            if (n == 3)
                v = {128, 128, 128, 200, 0};
            // The same cube root and the same order of sums: the same bits.
            const double scalar = tint::Score(samples, targets, v, kInf);
            ASSERT_EQ(context.Score(v, kInf), scalar) << "count " << count << " case " << n;
            // The same sample ends a bounded pass in both.
            uint64_t visits = 0;
            const uint64_t before = context.SampleVisits();
            // Half the full sum is always passed by the last sample at the latest, and often
            // earlier, so the stop can fall inside a step of eight.
            const double bound = scalar * 0.5;
            EXPECT_EQ(context.Score(v, bound), tint::Score(samples, targets, v, bound, visits));
            EXPECT_EQ(context.SampleVisits() - before, visits);
        }
    }
}
