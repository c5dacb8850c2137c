// The TINT search over a fixed table of HSL shifts, on the vectorised score
// and prefilter and on their plain scalar twins (the same cube root, one
// sample and one candidate at a time), and
// whole-image recolouring at every kind of rotation and swap beside a memcpy
// of the same bytes. Each figure is a median of five repetitions; the summary
// at the end sets each beside its bound from the same run, with its goal and
// whether it is met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <wx/init.h>

#include "support/goal_reporter.h"
#include "tint/tint_image.h"
#include "tint/tint_search.h"
#include "tint/chart_samples.h"

namespace {

constexpr int kRepetitions = 5;
// Goals: the search on the vectorised score at least 3x faster than on its
// scalar twin, which takes the same steps, with the same TINT on every shift;
// ApplyToImage within 5x a memcpy of the image's bytes at every rotation and
// swap.
constexpr double kSearchSpeedupGoal = 3.0;
constexpr double kApplyGoal = 5.0;

const std::vector<tint::HslShift>& ShiftTable()
{
    static const std::vector<tint::HslShift> table = {
        {120, 0, 0}, {-120, 0, 0}, {60, 0, 0},  {-30, 0, 0},   {180, 0, 0},  {0, -50, 0},
        {0, 40, 0},  {0, 0, 30},   {0, 0, -40}, {45, 20, -10}, {-90, -30, 20}, {150, 60, 15},
    };
    return table;
}

const std::vector<tint::Sample>& Samples(int which)
{
    static const std::vector<tint::Sample> chart = testing_tint::ChartSamples();
    static const std::vector<tint::Sample> random = testing_tint::RandomSamples(600);
    return which == 0 ? chart : random;
}

const char* SamplesName(int which) { return which == 0 ? "chart samples" : "600 random colours"; }

void BM_SearchTable(benchmark::State& state)
{
    const auto& samples = Samples(int(state.range(0)));
    const auto kernel = state.range(1) == 0 ? tint::ScoreKernel::Vectorised : tint::ScoreKernel::Scalar;
    tint::SearchStats stats;
    int64_t tables = 0;
    for (auto _ : state) {
        stats = {};
        for (const auto& shift : ShiftTable())
            benchmark::DoNotOptimize(tint::FindClosestTint(samples, shift, nullptr, kernel, &stats));
        ++tables;
    }
    state.SetLabel(std::string(SamplesName(int(state.range(0)))) + (state.range(1) == 0 ? ", vectorised" : ", scalar"));
    state.counters["samples"] = double(samples.size());
    state.counters["searches"] = double(ShiftTable().size());
    state.counters["scoreCalls"] = double(stats.scoreCalls);
    state.counters["sampleVisits"] = double(stats.sampleVisits);
    state.counters["secondsPerSearch"] = benchmark::Counter(double(tables * int64_t(ShiftTable().size())),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}
BENCHMARK(BM_SearchTable)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

constexpr int kSide = 1024;

// Random colours, one pixel in eight transparent.
wxImage Megapixel()
{
    std::mt19937 rng(1);
    wxImage image(kSide, kSide, false);
    for (int i = 0; i < kSide * kSide * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(rng());
    image.InitAlpha();
    for (int i = 0; i < kSide * kSide; ++i)
        image.GetAlpha()[i] = rng() % 8 == 0 ? 0 : 255;
    return image;
}

// Rotation and swap at each kind of keep weight: 0 keeps 65535, 1 and 255
// keep 0, 128 keeps 127 without mixing, the rest in between.
struct ApplyCase {
    const char* label;
    TintValues tint;
    // A visible pixel without blue in every 16: rotation 0 then takes the
    // 16-bit path for every step instead of the saturated shortcut.
    bool blueGaps = false;
};
const ApplyCase kApplyCases[] = {
    {"rotation 70, swap 190", {150, 110, 128, 70, 190}}, {"rotation 0, swap 190", {150, 110, 128, 0, 190}},
    {"rotation 1, swap 190", {150, 110, 128, 1, 190}},   {"rotation 128, swap 190", {150, 110, 128, 128, 190}},
    {"rotation 255, swap 190", {150, 110, 128, 255, 190}}, {"rotation 70, swap 0", {150, 110, 128, 70, 0}},
    {"rotation 70, swap 1", {150, 110, 128, 70, 1}},     {"rotation 70, swap 128", {150, 110, 128, 70, 128}},
    {"rotation 70, swap 255", {150, 110, 128, 70, 255}}, {"rotation 0, swap 0", {150, 110, 128, 0, 0}},
    {"rotation 0, swap 255", {150, 110, 128, 0, 255}},   {"rotation 255, swap 0", {150, 110, 128, 255, 0}},
    {"rotation 0, swap 190, blue gaps", {150, 110, 128, 0, 190}, true},
    {"rotation 0, swap 255, blue gaps", {150, 110, 128, 0, 255}, true},
};
constexpr int kApplyCaseCount = int(std::size(kApplyCases));

// Each recolouring is timed beside a memcpy of the source image's RGB and
// alpha bytes right after it, so that both see the same caches and the
// ratio holds even while the shared machine's load changes.
void BM_ApplyToImage(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    static const wxImage random = Megapixel();
    static const wxImage gaps = [] {
        wxImage image = Megapixel().Copy();
        for (int i = 0; i < kSide * kSide; i += 16) {
            image.GetData()[3 * i + 2] = 0;
            image.GetAlpha()[i] = 255;
        }
        return image;
    }();
    static std::vector<unsigned char> to(size_t(kSide) * kSide * 4);
    const size_t rgbBytes = size_t(kSide) * kSide * 3;
    const ApplyCase& c = kApplyCases[state.range(0)];
    const wxImage& source = c.blueGaps ? gaps : random;
    double applySeconds = 0.0, copySeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const wxImage out = tint::ApplyToImage(source, c.tint, {});
            benchmark::DoNotOptimize(out.GetData());
        }
        const auto t1 = Clock::now();
        std::memcpy(to.data(), source.GetData(), rgbBytes);
        std::memcpy(to.data() + rgbBytes, source.GetAlpha(), to.size() - rgbBytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double apply = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(apply);
        applySeconds += apply;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetLabel(c.label);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["memcpy_us"] = 1e6 * copySeconds / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["x_memcpy"] = copySeconds > 0 ? applySeconds / copySeconds : 0.0;
}
BENCHMARK(BM_ApplyToImage)
    ->DenseRange(0, kApplyCaseCount - 1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// A second bound: the same bytes copied over and over while they stay in the
// cache, which flatters the copy.
void BM_MemcpyMegapixel(benchmark::State& state)
{
    std::vector<unsigned char> from(size_t(kSide) * kSide * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetLabel("1 MP of RGB + alpha, warm");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyMegapixel)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void PrintSummary(const GoalReporter& reporter, const int agreeing[2])
{
    std::printf("\nAgainst the bounds measured in this run (medians of %d):\n", kRepetitions);
    for (int which : {0, 1}) {
        const std::string base = "BM_SearchTable/" + std::to_string(which);
        const double fast = reporter.Seconds(base + "/0") * 1e3;
        const double scalar = reporter.Seconds(base + "/1") * 1e3;
        const std::string what = std::string("search, ") + SamplesName(which);
        if (fast <= 0 || scalar <= 0) {
            GoalReporter::NotMeasured(what);
            continue;
        }
        const bool same = agreeing[which] == int(ShiftTable().size());
        const double speedup = scalar / fast;
        char figure[160];
        std::snprintf(figure, sizeof figure, "%.2f ms a table, scalar twin %.2f ms: %.2fx faster, same TINT on %d of %zu shifts",
                      fast, scalar, speedup, agreeing[which], ShiftTable().size());
        GoalReporter::Verdict(what, figure,
                              "at least " + GoalReporter::Figure(kSearchSpeedupGoal, "x") +
                                  " faster and the same TINT on all",
                              same && speedup >= kSearchSpeedupGoal);
    }
    for (int i = 0; i < kApplyCaseCount; ++i) {
        const std::string name = "BM_ApplyToImage/" + std::to_string(i);
        const double t = reporter.Seconds(name) * 1e6;
        const double copy = reporter.Counter(name, "memcpy_us");
        const double ratio = reporter.Counter(name, "x_memcpy");
        const std::string what = std::string("ApplyToImage of 1 MP, ") + kApplyCases[i].label;
        if (t <= 0 || copy <= 0 || ratio <= 0) {
            GoalReporter::NotMeasured(what);
            continue;
        }
        char bound[96];
        std::snprintf(bound, sizeof bound, "a memcpy of its 4 MB (%.0f us against %.0f us)", t, copy);
        GoalReporter::Within(what, ratio, "x", bound, kApplyGoal);
    }
    const double warm = reporter.Seconds("BM_MemcpyMegapixel") * 1e6;
    if (warm > 0)
        GoalReporter::ForScaleLine("a memcpy of 4 MB repeated while it stays in the cache",
                                   GoalReporter::Figure(warm, " us"));
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    // Both kernels must choose the same TINT on every shift of the table.
    int agreeing[2] = {0, 0};
    for (int which : {0, 1}) {
        for (const auto& shift : ShiftTable()) {
            const auto fast = tint::FindClosestTint(Samples(which), shift, nullptr, tint::ScoreKernel::Vectorised, nullptr);
            const auto scalar = tint::FindClosestTint(Samples(which), shift, nullptr, tint::ScoreKernel::Scalar, nullptr);
            agreeing[which] += fast.Values() == scalar.Values();
            if (fast.Values() != scalar.Values())
                std::printf("DIFFERENT on shift %d %d %d\n", shift.hue, shift.saturation, shift.lightness);
        }
    }
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter, agreeing);
    benchmark::Shutdown();
    return 0;
}
