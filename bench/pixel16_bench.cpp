// 16-bit pixel packing and unpacking for a 300-frame 128 x 128 sprite and a
// 7424 x 1024 background, each beside a memcpy of the same output bytes and
// the scalar path, measured in the same run. The kernels write into buffers
// already written once, and so does their memcpy bound: the cost of fresh
// pages belongs to the decoders' benchmarks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "document/pixel16.h"
#include "support/goal_reporter.h"

namespace {

struct Workload {
    int width, height, frames;
};
const Workload kSprite{128, 128, 300};
const Workload kBackground{7424, 1024, 1};

const Workload& WorkloadOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? kSprite : kBackground;
}

// Little-endian 16-bit frames as a reader finds them, with some transparency.
struct Packed {
    std::vector<std::vector<uint8_t>> frames;
    explicit Packed(const Workload& w)
    {
        uint32_t seed = 7;
        for (int f = 0; f < w.frames; ++f) {
            std::vector<uint8_t> bytes(size_t(w.width) * w.height * 2);
            for (size_t i = 0; i < bytes.size(); i += 2) {
                seed = seed * 1664525u + 1013904223u;
                const uint16_t v = (seed >> 28) == 0 ? 0 : uint16_t(seed >> 12);
                bytes[i] = uint8_t(v);
                bytes[i + 1] = uint8_t(v >> 8);
            }
            frames.push_back(std::move(bytes));
        }
    }
};

struct Unpacked {
    std::vector<std::vector<uint8_t>> rgb, alpha;
    explicit Unpacked(const Workload& w)
        : rgb(w.frames, std::vector<uint8_t>(size_t(w.width) * w.height * 3)),
          alpha(w.frames, std::vector<uint8_t>(size_t(w.width) * w.height))
    {
    }
};

std::vector<wxImage> Images(const Workload& w)
{
    const Packed packed(w);
    std::vector<wxImage> images;
    for (const auto& bytes : packed.frames) {
        wxImage image(w.width, w.height);
        image.InitAlpha();
        UnpackPixels16(bytes.data(), bytes.size() / 2, 0, image.GetData(), image.GetAlpha());
        images.push_back(image);
    }
    return images;
}

void Rate(benchmark::State& state, const Workload& w)
{
    const double pixels = double(w.width) * w.height * w.frames;
    // Printed as pixels per second (M = million, G = billion).
    state.counters["px"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
}

template <void (*Unpack)(const uint8_t*, size_t, int, uint8_t*, uint8_t*)>
void BM_Unpack(benchmark::State& state)
{
    const Workload& w = WorkloadOf(state);
    const Packed in(w);
    Unpacked out(w);
    for (auto _ : state) {
        for (int f = 0; f < w.frames; ++f)
            Unpack(in.frames[f].data(), in.frames[f].size() / 2, 0, out.rgb[f].data(), out.alpha[f].data());
        benchmark::ClobberMemory();
    }
    Rate(state, w);
}

// Bound: copying the unpacked bytes (RGB and alpha) from elsewhere.
void BM_UnpackMemcpyBound(benchmark::State& state)
{
    const Workload& w = WorkloadOf(state);
    const Unpacked from(w);
    Unpacked to(w);
    for (auto _ : state) {
        for (int f = 0; f < w.frames; ++f) {
            std::memcpy(to.rgb[f].data(), from.rgb[f].data(), from.rgb[f].size());
            std::memcpy(to.alpha[f].data(), from.alpha[f].data(), from.alpha[f].size());
        }
        benchmark::ClobberMemory();
    }
    Rate(state, w);
}

// The BLK reader's shape: each 128-pixel row of each 128 x 128 tile into the
// background at its own stride, against a memcpy of the same rows.
template <bool Unpack>
void BM_TileRows(benchmark::State& state)
{
    const Workload& w = kBackground;
    const Packed in(w);
    const Unpacked from(w);
    Unpacked out(w);
    const size_t stride = size_t(w.width);
    for (auto _ : state) {
        for (int tx = 0; tx < w.width / 128; ++tx)
            for (int ty = 0; ty < w.height / 128; ++ty) {
                const size_t tile = size_t(tx) * size_t(w.height / 128) + size_t(ty);
                for (size_t y = 0; y < 128; ++y) {
                    const size_t dst = (size_t(ty) * 128 + y) * stride + size_t(tx) * 128;
                    if (Unpack)
                        UnpackPixels16(in.frames[0].data() + (tile * 128 + y) * 256, 128, 0, out.rgb[0].data() + dst * 3,
                                       out.alpha[0].data() + dst);
                    else {
                        std::memcpy(out.rgb[0].data() + dst * 3, from.rgb[0].data() + dst * 3, 128 * 3);
                        std::memcpy(out.alpha[0].data() + dst, from.alpha[0].data() + dst, 128);
                    }
                }
            }
        benchmark::ClobberMemory();
    }
    Rate(state, w);
}

template <std::vector<uint16_t> (*Pack)(const wxImage&, int)>
void BM_Pack(benchmark::State& state)
{
    const Workload& w = WorkloadOf(state);
    const std::vector<wxImage> images = Images(w);
    for (auto _ : state) {
        for (const wxImage& image : images) {
            std::vector<uint16_t> packed = Pack(image, 0);
            benchmark::DoNotOptimize(packed.data());
        }
    }
    Rate(state, w);
}

// Bound: producing the packed bytes by copying them into a new vector.
void BM_PackMemcpyBound(benchmark::State& state)
{
    const Workload& w = WorkloadOf(state);
    const Packed from(w);
    for (auto _ : state) {
        for (const auto& bytes : from.frames) {
            std::vector<uint16_t> copy(bytes.size() / 2);
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
        }
    }
    Rate(state, w);
}

// For scale: only reading what packing must read, the RGB and alpha bytes of
// every frame (twice the packed bytes), into one reused scratch buffer.
void BM_PackInputReadBound(benchmark::State& state)
{
    const Workload& w = WorkloadOf(state);
    const std::vector<wxImage> images = Images(w);
    std::vector<uint8_t> scratch(size_t(w.width) * w.height * 4);
    for (auto _ : state) {
        for (const wxImage& image : images) {
            const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
            std::memcpy(scratch.data(), image.GetData(), count * 3);
            std::memcpy(scratch.data() + count * 3, image.GetAlpha(), count);
            benchmark::DoNotOptimize(scratch.data());
        }
        benchmark::ClobberMemory();
    }
    Rate(state, w);
}

void Shapes(benchmark::internal::Benchmark* b)
{
    b->ArgName("background")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_UnpackMemcpyBound)->Apply(Shapes);
BENCHMARK(BM_TileRows<true>)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TileRows<false>)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Unpack<UnpackPixels16>)->Apply(Shapes);
BENCHMARK(BM_Unpack<UnpackPixels16Scalar>)->Apply(Shapes);
BENCHMARK(BM_PackMemcpyBound)->Apply(Shapes);
BENCHMARK(BM_PackInputReadBound)->Apply(Shapes);
BENCHMARK(BM_Pack<PackPixels16>)->Apply(Shapes);
BENCHMARK(BM_Pack<PackPixels16Scalar>)->Apply(Shapes);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians against the bounds measured in this run:\n");
    const char* shapes[2] = {"300-frame 128 x 128 sprite", "7424 x 1024 background"};
    for (int shape = 0; shape < 2; ++shape) {
        const std::string arg = "/background:" + std::to_string(shape);
        std::printf(" %s\n", shapes[shape]);
        // The 16-bit readers must decode within 2x a memcpy; their kernel, too.
        reporter.Ratio("unpack", "BM_Unpack<UnpackPixels16>" + arg, "memcpy of the output bytes",
                       "BM_UnpackMemcpyBound" + arg, 2.0);
        reporter.ForScale("unpack, scalar twin", "BM_Unpack<UnpackPixels16Scalar>" + arg, "memcpy of the output bytes",
                          "BM_UnpackMemcpyBound" + arg);
        // Packing serves the writers, which have no speed goal of their own.
        reporter.ForScale("pack", "BM_Pack<PackPixels16>" + arg, "memcpy of the output bytes into a new vector",
                          "BM_PackMemcpyBound" + arg);
        reporter.ForScale("pack", "BM_Pack<PackPixels16>" + arg, "reading its input alone",
                          "BM_PackInputReadBound" + arg);
        reporter.ForScale("pack, scalar twin", "BM_Pack<PackPixels16Scalar>" + arg,
                          "memcpy of the output bytes into a new vector", "BM_PackMemcpyBound" + arg);
    }
    std::printf(" the BLK reader's tile rows\n");
    reporter.Ratio("unpack of 128-pixel rows at the background's stride", "BM_TileRows<true>",
                   "memcpy of the same rows", "BM_TileRows<false>", 2.0);
    benchmark::Shutdown();
    return 0;
}
