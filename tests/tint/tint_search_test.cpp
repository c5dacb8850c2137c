/*
 * Runs the search for a TINT that imitates an HSL shift on weighted colour samples and checks its
 * results from several sides. Expected behaviour comes from pinned values, from scores recomputed
 * here, from a second scoring kernel and from a full sort of the candidates. The seed tests feed
 * hand-made residual grids to the sorting and picking steps without running the search. Other
 * tests run the search on a worker thread with a shared atomic flag, to check cancelling and work
 * done alongside it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <random>
#include <thread>

#include "tint/hsl_adjust.h"
#include "tint/tint_image.h"
#include "tint/tint_search.h"
#include "chart_samples.h"

using tint::FitResult;
using tint::HslShift;

namespace {

// Built on the first call and then shared. The reference stays valid for the whole run, which the
// kernel test needs when it takes the address of the chart.
const std::vector<tint::Sample>& Chart()
{
    static const std::vector<tint::Sample> samples = testing_tint::ChartSamples();
    return samples;
}

// Exact comparison of the whole tint with no tolerance, so a result one step away from neutral on
// one value does not pass.
bool IsNeutral(const FitResult& r) { return r.Values() == kNeutralTint; }

// Scores a tint apart from the search: the targets are the shifted samples in Oklab, in the same
// order as the samples. The infinite limit is one that no finite score can exceed, so tints are
// compared by their complete scores. Lower is better.
double ScoreOf(const std::vector<tint::Sample>& samples, const HslShift& shift, const TintValues& v)
{
    std::vector<tint::Oklab> targets;
    for (const auto& s : samples)
        targets.push_back(tint::ToOklab(tint::AdjustHsl(s.rgb, shift)));
    return tint::Score(samples, targets, v, std::numeric_limits<double>::infinity());
}

}  // namespace

TEST(TintSearch, NothingToDoGivesNeutral)
{
    const FitResult zero = tint::FindClosestTint(Chart(), {}, nullptr);
    EXPECT_TRUE(IsNeutral(zero));
    EXPECT_FALSE(zero.cancelled);
    // The second way to have nothing to do: a real shift but no samples. The zero count shows that
    // the search returned before it scored a single tint.
    tint::SearchStats stats;
    const FitResult empty = tint::FindClosestTint({}, {120, 0, 0}, nullptr, tint::ScoreKernel::Vectorised, &stats);
    EXPECT_TRUE(IsNeutral(empty));
    EXPECT_FALSE(empty.cancelled);
    EXPECT_EQ(stats.scoreCalls, 0u);
}

TEST(TintSearch, GreySamplesGiveExactlyNeutral)
{
    // Hue shifts leave greys alone, and no TINT but the neutral one does too.
    const std::vector<tint::Sample> greys = {{{0, 0, 0}, 0.25}, {{80, 80, 80}, 0.25}, {{170, 170, 170}, 0.25},
                                             {{255, 255, 255}, 0.25}};
    // Includes 1 as the smallest whole step and -180 as a half turn, so neither a tiny nor a large
    // hue change may disturb greys.
    for (int hue : {-180, -90, 1, 45, 120}) {
        const FitResult r = tint::FindClosestTint(greys, {hue, 0, 0}, nullptr);
        EXPECT_TRUE(IsNeutral(r)) << hue;
        EXPECT_FALSE(r.cancelled);
    }
}

TEST(TintSearch, ChartHueThirdsFindFullRotations)
{
    const double neutral120 = ScoreOf(Chart(), {120, 0, 0}, kNeutralTint);
    const FitResult plus = tint::FindClosestTint(Chart(), {120, 0, 0}, nullptr);
    EXPECT_FALSE(plus.cancelled);
    // Rotation near 1 sends red towards green, which is a hue shift of +120. The range leaves room
    // for the fit to settle a step or two away from the full rotation.
    EXPECT_GE(plus.rotation, 1);
    EXPECT_LE(plus.rotation, 3);
    EXPECT_LT(ScoreOf(Chart(), {120, 0, 0}, plus.Values()), neutral120);

    const double neutralMinus = ScoreOf(Chart(), {-120, 0, 0}, kNeutralTint);
    const FitResult minus = tint::FindClosestTint(Chart(), {-120, 0, 0}, nullptr);
    // The opposite direction lies at the other end of the scale: rotation 255 sends red towards
    // blue, as a shift of -120 does.
    EXPECT_GE(minus.rotation, 253);
    EXPECT_LE(minus.rotation, 255);
    EXPECT_LT(ScoreOf(Chart(), {-120, 0, 0}, minus.Values()), neutralMinus);
}

TEST(TintSearch, ChartResultsArePinned)
{
    // Exact values of an independent implementation; a change of the ridge,
    // the start point's rounding or the sampler moves at least one of them.
    const struct {
        // The tint lists red, green, blue, rotation and swap in that order, so {129, 131, 131, 1,
        // 128} is rotation 1 with swap 128.
        HslShift shift;
        TintValues tint;
    } cases[] = {
        {{120, 0, 0}, {129, 131, 131, 1, 128}},  {{-120, 0, 0}, {131, 131, 129, 255, 128}},
        {{60, 0, 0}, {138, 134, 139, 65, 128}},  {{0, 0, 30}, {194, 188, 192, 128, 128}},
        {{180, 0, 0}, {194, 84, 137, 255, 182}},
        // Seeds near swap 191, where the swap rows are almost equal and the
        // ridge decides the offsets.
        {{0, -100, 0}, {137, 103, 150, 190, 193}},
    };
    for (const auto& c : cases) {
        const FitResult r = tint::FindClosestTint(Chart(), c.shift, nullptr);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.Values(), c.tint) << "shift " << c.shift.hue << ' ' << c.shift.saturation << ' '
                                      << c.shift.lightness;
    }
}

TEST(TintSearch, ResultsStayInRangeAndKernelsAgree)
{
    const auto random = testing_tint::RandomSamples(150);
    const HslShift shifts[] = {{35, 0, 0}, {0, -60, 0}, {0, 0, 40}, {-150, 50, -30}};
    for (const HslShift& shift : shifts) {
        // Iterates over pointers, since a braced list of the vectors themselves would copy them.
        for (const auto* samples : {&Chart(), &random}) {
            tint::SearchStats fastStats, scalarStats;
            const FitResult fast =
                tint::FindClosestTint(*samples, shift, nullptr, tint::ScoreKernel::Vectorised, &fastStats);
            const FitResult scalar =
                tint::FindClosestTint(*samples, shift, nullptr, tint::ScoreKernel::Scalar, &scalarStats);
            EXPECT_EQ(fast.Values(), scalar.Values()) << shift.hue << ' ' << shift.saturation << ' ' << shift.lightness;
            // The same scores, so the same early stops too.
            EXPECT_EQ(fastStats.scoreCalls, scalarStats.scoreCalls);
            EXPECT_EQ(fastStats.sampleVisits, scalarStats.sampleVisits);
            // A neutral result has to leave here: the strict comparison at the end of the loop
            // would set its score against itself and fail.
            if (IsNeutral(fast))
                continue;
            EXPECT_GE(fast.red, 0);
            EXPECT_LE(fast.red, 255);
            EXPECT_GE(fast.green, 0);
            EXPECT_LE(fast.green, 255);
            EXPECT_GE(fast.blue, 0);
            EXPECT_LE(fast.blue, 255);
            EXPECT_GE(fast.rotation, 1);
            EXPECT_LE(fast.rotation, 255);
            // Swap starts at 128 and rotation at 1, the same ranges as the candidate grids below.
            // The lower swap half and rotation 0 are no valid results.
            EXPECT_GE(fast.swap, 128);
            EXPECT_LE(fast.swap, 255);
            EXPECT_LT(ScoreOf(*samples, shift, fast.Values()), ScoreOf(*samples, shift, kNeutralTint));
        }
    }
}

TEST(TintSearch, CandidateOrderAndSeedSpacing)
{
    // Equal residuals keep rotation-then-swap order.
    std::vector<tint::FitCandidate> candidates = {{2.0, 1, 128}, {1.0, 5, 130}, {1.0, 3, 200}, {1.0, 3, 140}};
    tint::SortCandidates(candidates);
    // The order among equals is that of the input, not a comparison of rotations: 5 stays before 3
    // because it was listed first. Real grids are filled by rotation and then swap, so a stable
    // sort is enough.
    EXPECT_EQ(candidates[0].rotation, 5);
    EXPECT_EQ(candidates[1].swap, 200);
    EXPECT_EQ(candidates[2].swap, 140);
    EXPECT_EQ(candidates[3].residual, 2.0);

    // Within 8 on both axes is too close; 9 apart on one axis is enough.
    const auto close = tint::PickSeeds({{0, 200, 200}, {0, 208, 192}});
    EXPECT_EQ(close.size(), 1u);
    const auto apart = tint::PickSeeds({{0, 200, 200}, {0, 209, 200}});
    EXPECT_EQ(apart.size(), 2u);

    std::vector<tint::FitCandidate> grid;
    for (int rotation = 1; rotation <= 255; ++rotation)
        for (int swap = 128; swap <= 255; ++swap)
            grid.push_back({0.0, rotation, swap});
    // With equal residuals the picks follow the grid. After (1, 128) the swaps 129 to 136 are
    // within 8 and are skipped, so 137 is next. The list stops at ten seeds although many more
    // would be far enough apart.
    const auto seeds = tint::PickSeeds(grid);
    ASSERT_EQ(seeds.size(), 10u);
    EXPECT_EQ(seeds[0].rotation, 1);
    EXPECT_EQ(seeds[0].swap, 128);
    EXPECT_EQ(seeds[1].swap, 137);
}

TEST(TintSearch, CancelledSearchReturnsNeutral)
{
    // Already set before the call, so the search has to notice it without any help from timing.
    std::atomic<bool> cancel{true};
    const FitResult before = tint::FindClosestTint(Chart(), {120, 0, 0}, &cancel);
    EXPECT_TRUE(before.cancelled);
    EXPECT_TRUE(IsNeutral(before));

    // Cancelled from the GUI side while the worker runs, at any stage: the
    // cancel must win whenever the search had not finished yet.
    const auto samples = testing_tint::RandomSamples(600);
    for (int delayMs : {0, 1, 3, 10}) {
        auto flag = std::make_shared<std::atomic<bool>>(false);
        // The launch policy forces a thread of its own; a deferred call would start only in get(),
        // after the flag was set. Samples and flag are captured by value, so the worker shares
        // ownership of the flag.
        std::future<FitResult> future = std::async(std::launch::async, [samples, flag] {
            return tint::FindClosestTint(samples, {100, 20, -10}, flag.get());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        flag->store(true);
        const FitResult r = future.get();
        // Both outcomes are legal, as the search may finish before the store. A finished result is
        // accepted only from a delay of 3 ms on.
        if (r.cancelled)
            EXPECT_TRUE(IsNeutral(r)) << delayMs;
        else
            EXPECT_GE(delayMs, 3) << "finished before an early cancel";
    }
}

TEST(TintSearch, WorkerAndPreviewsRunTogether)
{
    // The search on its worker while the GUI thread converts and recolours,
    // as the dialog does; meant for the ThreadSanitizer build.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    auto samples = testing_tint::RandomSamples(200, 99);
    std::future<FitResult> future = std::async(std::launch::async, [samples, flag] {
        return tint::FindClosestTint(samples, {-45, 10, 0}, flag.get());
    });
    wxImage image(64, 64);
    for (int i = 0; i < 64 * 64 * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(i * 7);
    double sum = 0;
    for (int n = 0; n < 20; ++n) {
        // Blue stays at 9, so no colour is black and the sum must end above zero. The largest red
        // is 19 * 13 = 247, which still fits a byte.
        sum += tint::ToOklab({uint8_t(n * 13), uint8_t(n * 5), 9}).l;
        EXPECT_TRUE(tint::ApplyToImage(image, {140, 120, 110, 60, 180}, {}).IsOk());
    }
    EXPECT_GT(sum, 0.0);
    // The flag was never set, so this waits for the complete search and must get a real tint.
    const FitResult r = future.get();
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(IsNeutral(r));
}

namespace {

// Fills 255 * 128 = 32640 candidates with rotation in the outer loop. Position breaks ties, so
// this nesting is part of what the tests expect: (1, 255) comes just before (2, 128).
std::vector<tint::FitCandidate> Grid(const std::function<double(int, int)>& residual)
{
    std::vector<tint::FitCandidate> grid;
    for (int rotation = 1; rotation <= 255; ++rotation)
        for (int swap = 128; swap <= 255; ++swap)
            grid.push_back({residual(rotation, swap), rotation, swap});
    return grid;
}

// Takes sorting everything and then picking as the reference for FindSeeds. The sort works on a
// copy because FindSeeds must get the candidates in their original order.
void ExpectSeedsOfTheFullSort(const std::vector<tint::FitCandidate>& candidates, const char* what)
{
    std::vector<tint::FitCandidate> sorted = candidates;
    tint::SortCandidates(sorted);
    const auto expect = tint::PickSeeds(sorted);
    const auto seeds = tint::FindSeeds(candidates);
    // Must stop here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(seeds.size(), expect.size()) << what;
    for (size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_EQ(seeds[i].rotation, expect[i].rotation) << what << " seed " << i;
        EXPECT_EQ(seeds[i].swap, expect[i].swap) << what << " seed " << i;
        // Compares the bits because == treats -0.0 and 0.0 as equal and would hide that the wrong
        // one of two tied candidates was taken.
        EXPECT_EQ(std::bit_cast<uint64_t>(seeds[i].residual), std::bit_cast<uint64_t>(expect[i].residual))
            << what << " seed " << i;
    }
}

}  // namespace

TEST(TintSeeds, FoundAsFromTheFullSort)
{
    // Ten seeds 20 rotations apart, each followed in the order by all of its
    // near neighbours: the last seed lies as deep in the order as it can.
    const auto clustered = Grid([](int rotation, int swap) {
        for (int i = 0; i < 10; ++i) {
            // Centres lie at rotation 10, 30 and so on to 190, all at swap 140. Each cluster holds
            // 17 * 17 = 289 candidates: the centre at i, the rest at i + 0.5, before the next
            // centre at i + 1. Nine full clusters, 2601 candidates, therefore precede the last
            // seed.
            const int dr = std::abs(rotation - (10 + 20 * i)), ds = std::abs(swap - 140);
            if (dr <= 8 && ds <= 8)
                return dr == 0 && ds == 0 ? double(i) : i + 0.5;
        }
        return 100.0;
    });
    ExpectSeedsOfTheFullSort(clustered, "clusters");
    EXPECT_EQ(tint::FindSeeds(clustered).back().rotation, 190);

    // Ties everywhere, both zeros, and a few negative residuals that take
    // some seeds before the zeros: position decides among equals.
    std::mt19937 rng(5);
    const double values[] = {-0.0, 0.0, 0.5, 2.0};
    ExpectSeedsOfTheFullSort(Grid([&](int, int) { return rng() % 4000 == 0 ? -1.0 : values[rng() % 4]; }), "ties");
    ExpectSeedsOfTheFullSort(Grid([](int, int) { return 0.0; }), "all equal");
    // Yields fewer than ten seeds: (5, 130), (3, 200) and (30, 140) are kept, while (1, 128) is
    // only 4 and 2 away from the first and drops out.
    ExpectSeedsOfTheFullSort({{2.0, 1, 128}, {1.0, 5, 130}, {1.0, 3, 200}, {1.0, 30, 140}}, "short list");
    EXPECT_TRUE(tint::FindSeeds({}).empty());
}
