// The TINT search over a fixed table of HSL shifts, on the vectorised and on
// the plain scalar score, and whole-image recolouring beside a memcpy of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <wx/init.h>

#include "tint/tint_image.h"
#include "tint/tint_search.h"
#include "tint/chart_samples.h"

namespace {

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
    state.SetLabel(std::string(state.range(0) == 0 ? "chart" : "600 random") +
                   (state.range(1) == 0 ? ", vectorised" : ", scalar"));
    state.counters["samples"] = double(samples.size());
    state.counters["searches"] = double(ShiftTable().size());
    state.counters["scoreCalls"] = double(stats.scoreCalls);
    state.counters["sampleVisits"] = double(stats.sampleVisits);
    state.counters["secondsPerSearch"] = benchmark::Counter(double(tables * int64_t(ShiftTable().size())),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}
BENCHMARK(BM_SearchTable)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

wxImage Megapixel()
{
    std::mt19937 rng(1);
    wxImage image(1024, 1024, false);
    for (int i = 0; i < 1024 * 1024 * 3; ++i)
        image.GetData()[i] = static_cast<unsigned char>(rng());
    image.InitAlpha();
    for (int i = 0; i < 1024 * 1024; ++i)
        image.GetAlpha()[i] = rng() % 8 == 0 ? 0 : 255;
    return image;
}

void BM_ApplyToImage(benchmark::State& state)
{
    static const wxImage source = Megapixel();
    // Rotation and swap non-zero (16-bit lanes), or rotation 0 (64-bit path).
    const TintValues tint = state.range(0) == 0 ? TintValues{150, 110, 128, 70, 190} : TintValues{150, 110, 128, 0, 190};
    for (auto _ : state)
        benchmark::DoNotOptimize(tint::ApplyToImage(source, tint, {}));
    state.SetLabel(state.range(0) == 0 ? "1 MP, rotation and swap non-zero" : "1 MP, rotation 0");
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_ApplyToImage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The bound: the same RGB and alpha bytes copied once.
void BM_MemcpyMegapixel(benchmark::State& state)
{
    std::vector<unsigned char> from(1024 * 1024 * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetLabel("1 MP of RGB + alpha");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyMegapixel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    // Both kernels must choose the same TINT on every shift of the table.
    for (int which : {0, 1}) {
        int agree = 0;
        for (const auto& shift : ShiftTable()) {
            const auto fast = tint::FindClosestTint(Samples(which), shift, nullptr, tint::ScoreKernel::Vectorised, nullptr);
            const auto scalar = tint::FindClosestTint(Samples(which), shift, nullptr, tint::ScoreKernel::Scalar, nullptr);
            agree += fast.Values() == scalar.Values();
            if (fast.Values() != scalar.Values())
                std::printf("DIFFERENT on shift %d %d %d\n", shift.hue, shift.saturation, shift.lightness);
        }
        std::printf("%s: vectorised and scalar score give the same TINT on %d of %zu shifts\n",
                    which == 0 ? "chart samples" : "600 random colours", agree, ShiftTable().size());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
