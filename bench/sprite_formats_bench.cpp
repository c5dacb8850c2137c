// Load and save of a 300-frame 128 x 128 sprite as S16, C16 and S32, each
// beside its bound measured in the same run: a memcpy of the decoded bytes
// for the 16-bit formats, wxImage's own PNG codec on the same frames for S32.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/decode_budget.h"
#include "document/pixel16.h"
#include "document/s16_format.h"
#include "document/s32_format.h"
#include "document/sprite_document.h"

namespace {

constexpr int kFrames = 300;
constexpr int kSide = 128;
constexpr double kPixels = double(kFrames) * kSide * kSide;

// A sprite as artists draw them: a shaded body with some texture on a
// transparent ground, a little different in every frame.
std::vector<wxImage> MakeSprite()
{
    std::mt19937 rng(42);
    std::vector<wxImage> frames;
    for (int f = 0; f < kFrames; ++f) {
        wxImage image(kSide, kSide, true);
        image.InitAlpha();
        unsigned char* rgb = image.GetData();
        unsigned char* alpha = image.GetAlpha();
        const int cx = 64 + f % 9 - 4, cy = 60 + f % 5;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const size_t i = size_t(y) * kSide + x;
                const int dx = x - cx, dy = y - cy;
                const int d2 = dx * dx + 2 * dy * dy;
                if (d2 > 48 * 48) {
                    alpha[i] = 0;
                    continue;
                }
                const int shade = 255 - d2 / 12;
                rgb[3 * i] = uint8_t(std::max(0, shade - int(rng() % 24)));
                rgb[3 * i + 1] = uint8_t(std::max(0, shade / 2 + (x ^ y) % 16));
                rgb[3 * i + 2] = uint8_t(std::max(0, 90 + (y * 3 + f) % 64));
                alpha[i] = 255;
            }
        frames.push_back(image);
    }
    return frames;
}

const std::vector<wxImage>& Sprite()
{
    static const std::vector<wxImage> frames = MakeSprite();
    return frames;
}

std::vector<uint8_t> EncodedAs(int format)
{
    std::vector<uint8_t> bytes;
    wxString error;
    SpriteDocument doc;
    doc.frames = Sprite();
    bool ok = false;
    if (format == SpriteFormatS16)
        ok = doc.EncodeS16(0, bytes, error, {});
    else if (format == SpriteFormatC16)
        ok = EncodeC16(doc.frames, 0, bytes, error, {});
    else
        ok = EncodeS32(doc.frames, bytes, error, {});
    if (!ok)
        std::fprintf(stderr, "encoding failed: %s\n", error.utf8_str().data());
    return bytes;
}

void SetRate(benchmark::State& state)
{
    state.counters["pixels"] = benchmark::Counter(kPixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Decode(benchmark::State& state, int format)
{
    const std::vector<uint8_t> bytes = EncodedAs(format);
    for (auto _ : state) {
        SpriteLoadResult result;
        DecodeBudget budget;
        DecodeS16(result, bytes.data(), bytes.size(), {}, budget);
        if (!result.ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(result.frames.data());
    }
    SetRate(state);
}

void Encode(benchmark::State& state, int format)
{
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        wxString error;
        bool ok = false;
        if (format == SpriteFormatS16) {
            SpriteDocument doc;
            doc.frames = Sprite();
            ok = doc.EncodeS16(0, bytes, error, {});
        } else if (format == SpriteFormatC16) {
            ok = EncodeC16(Sprite(), 0, bytes, error, {});
        } else {
            ok = EncodeS32(Sprite(), bytes, error, {});
        }
        if (!ok)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    SetRate(state);
}

void BM_S16Decode(benchmark::State& state) { Decode(state, SpriteFormatS16); }
void BM_C16Decode(benchmark::State& state) { Decode(state, SpriteFormatC16); }
void BM_S32Decode(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EncodedAs(SpriteFormatS32);
    for (auto _ : state) {
        SpriteLoadResult result;
        DecodeBudget budget;
        DecodeS32(result, bytes.data(), bytes.size(), {}, budget);
        if (!result.ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(result.frames.data());
    }
    SetRate(state);
}
void BM_S16Encode(benchmark::State& state) { Encode(state, SpriteFormatS16); }
void BM_C16Encode(benchmark::State& state) { Encode(state, SpriteFormatC16); }
void BM_S32Encode(benchmark::State& state) { Encode(state, SpriteFormatS32); }

// Bound of the 16-bit loads: copying the decoded frames' RGB and alpha.
void BM_MemcpyDecodedBytes(benchmark::State& state)
{
    const std::vector<wxImage>& frames = Sprite();
    const size_t rgbBytes = size_t(kSide) * kSide * 3, alphaBytes = size_t(kSide) * kSide;
    std::vector<std::vector<unsigned char>> rgb(kFrames, std::vector<unsigned char>(rgbBytes));
    std::vector<std::vector<unsigned char>> alpha(kFrames, std::vector<unsigned char>(alphaBytes));
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            std::memcpy(rgb[f].data(), frames[f].GetData(), rgbBytes);
            std::memcpy(alpha[f].data(), frames[f].GetAlpha(), alphaBytes);
        }
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

// Bounds of the S32 load and save: wxImage's PNG codec on the same frames.
void BM_WxPngDecode(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> pngs;
    for (const wxImage& frame : Sprite()) {
        wxMemoryOutputStream out;
        frame.SaveFile(out, wxBITMAP_TYPE_PNG);
        std::vector<uint8_t> png(size_t(out.GetLength()));
        out.CopyTo(png.data(), png.size());
        pngs.push_back(std::move(png));
    }
    for (auto _ : state) {
        // The frames are kept, as any load must keep them.
        std::vector<wxImage> frames;
        frames.reserve(pngs.size());
        for (const std::vector<uint8_t>& png : pngs) {
            wxMemoryInputStream in(png.data(), png.size());
            frames.emplace_back();
            frames.back().LoadFile(in, wxBITMAP_TYPE_PNG, -1);
        }
        benchmark::DoNotOptimize(frames.data());
    }
    SetRate(state);
}

void BM_WxPngEncode(benchmark::State& state)
{
    for (auto _ : state) {
        for (const wxImage& frame : Sprite()) {
            wxMemoryOutputStream out;
            frame.SaveFile(out, wxBITMAP_TYPE_PNG);
            benchmark::DoNotOptimize(out.GetLength());
        }
    }
    SetRate(state);
}

// The run coder against its plain twin, over the sprite's 16-bit data.
void BM_RowRuns(benchmark::State& state, bool fast)
{
    const std::vector<uint16_t> values = PackPixels16(Sprite()[0], 0);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        for (int y = 0; y < kSide; ++y) {
            if (fast)
                s16::AppendRowRuns(values.data() + size_t(y) * kSide, kSide, out);
            else
                s16::AppendRowRunsScalar(values.data() + size_t(y) * kSide, kSide, out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels"] =
        benchmark::Counter(double(values.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MemcpyDecodedBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_S16Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C16Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_S16Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_C16Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WxPngDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_S32Decode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WxPngEncode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_S32Encode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RowRuns, fast, true);
BENCHMARK_CAPTURE(BM_RowRuns, scalar, false);

// Console output as usual, then each figure as a multiple of its bound.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name().substr(0, run.benchmark_name().find("/min_time"))] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nAgainst the bounds measured in this run:\n");
        Ratio("S16 decode", "BM_S16Decode", "memcpy of the decoded bytes", "BM_MemcpyDecodedBytes", 3.0);
        Ratio("C16 decode", "BM_C16Decode", "memcpy of the decoded bytes", "BM_MemcpyDecodedBytes", 5.0);
        Ratio("S32 decode", "BM_S32Decode", "wxImage PNG decode", "BM_WxPngDecode", 1.15);
        Ratio("S32 encode", "BM_S32Encode", "wxImage PNG encode", "BM_WxPngEncode", 1.15);
        Ratio("row runs, fast", "BM_RowRuns/fast", "scalar", "BM_RowRuns/scalar", 1.0);
    }

private:
    void Ratio(const char* what, const std::string& name, const char* bound, const std::string& boundName,
               double goal)
    {
        if (!times_.count(name) || !times_.count(boundName))
            return;
        std::printf("  %-16s %6.2fx %s (goal: within %.2fx)\n", what, times_[name] / times_[boundName], bound, goal);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
