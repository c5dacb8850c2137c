// Load and save of a 300-frame 128 x 128 sprite as S16, C16 and S32, each
// beside its bound measured in the same run: for the 16-bit loads a memcpy
// of the decoded bytes into memory allocated for the copy, as a decoder's
// frames are; for S32 wxImage's own PNG codec on the same frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/decode_budget.h"
#include "document/pixel16.h"
#include "document/c16_format.h"
#include "document/s16_format.h"
#include "document/s32_format.h"
#include "document/sprite_loader.h"
#include "support/fresh_copies.h"
#include "support/goal_reporter.h"

namespace {

constexpr int kFrames = 300;
constexpr int kSide = 128;
// One pass over the sprite is 300 x 128 x 128 = 4,915,200 pixels. SetRate counts this many per
// iteration, so it fits only benchmarks that handle the whole sprite in each pass.
constexpr double kPixels = double(kFrames) * kSide * kSide;

// A sprite as artists draw them: a shaded round body with some texture and
// a gap between its legs on a transparent ground, a little different in
// every frame; about 30% of its pixels are transparent.
std::vector<wxImage> MakeSprite()
{
    // The fixed seed gives the same texture in every run, so encoded sizes and timings can be
    // compared between runs.
    std::mt19937 rng(42);
    std::vector<wxImage> frames;
    for (int f = 0; f < kFrames; ++f) {
        // Cleared to black because the transparent pixels below are skipped before their colour is
        // written; without the clear they would hold whatever the allocation contained.
        wxImage image(kSide, kSide, true);
        image.InitAlpha();
        unsigned char* rgb = image.GetData();
        unsigned char* alpha = image.GetAlpha();
        // The centre wanders over x 60 to 68 and y 60 to 64. Frame 0 has it at (60, 60), frame 8
        // at (68, 63), and the same pair comes back after 45 frames.
        const int cx = 64 + f % 9 - 4, cy = 62 + f % 5 - 2;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const size_t i = size_t(y) * kSide + x;
                const int dx = x - cx, dy = y - cy;
                const int d2 = dx * dx + dy * dy;
                // Clear outside radius 60, and in the seven columns with dx from -3 to 3 once y is
                // more than 24 below the centre.
                if (d2 > 60 * 60 || (dy > 24 && std::abs(dx) < 4)) {
                    alpha[i] = 0;
                    continue;
                }
                // Shade falls from 255 at the centre to 30 at the rim, where d2 is 3600 and 3600 /
                // 16 = 225. Red then stays at 7 or more and blue at 90 or more, so no visible
                // pixel is black and could be mistaken for a transparent one in 16-bit data.
                const int shade = 255 - d2 / 16;
                rgb[3 * i] = uint8_t(std::max(0, shade - int(rng() % 24)));
                rgb[3 * i + 1] = uint8_t(std::max(0, shade / 2 + (x ^ y) % 16));
                rgb[3 * i + 2] = uint8_t(std::max(0, 90 + (y * 3 + f) % 64));
                alpha[i] = 255;
            }
        frames.push_back(image);
    }
    return frames;
}

// Counts alpha below 128 as transparent. Each frame needs an alpha channel, and the list must hold
// at least one pixel or the division is 0 / 0.
double TransparentShare(const std::vector<wxImage>& frames)
{
    size_t clear = 0, all = 0;
    for (const wxImage& frame : frames) {
        const size_t n = size_t(frame.GetWidth()) * size_t(frame.GetHeight());
        clear += size_t(std::count_if(frame.GetAlpha(), frame.GetAlpha() + n, [](unsigned char a) { return a < 128; }));
        all += n;
    }
    return double(clear) / double(all);
}

// Built on the first call and shared from then on, so the codecs and their bounds work on
// identical pixels. The benchmarks must not modify it.
const std::vector<wxImage>& Sprite()
{
    static const std::vector<wxImage> frames = MakeSprite();
    return frames;
}

// Encodes the shared sprite; a format other than S16 or C16 is taken as S32. A failure is printed
// and the run goes on with whatever the encoder left in bytes.
std::vector<uint8_t> EncodedAs(int format)
{
    std::vector<uint8_t> bytes;
    wxString error;
    bool ok = false;
    if (format == SpriteFormatS16)
        ok = EncodeS16(Sprite(), 0, bytes, error, {});
    else if (format == SpriteFormatC16)
        ok = EncodeC16(Sprite(), 0, bytes, error, {});
    else
        ok = EncodeS32(Sprite(), bytes, error, {});
    if (!ok)
        std::fprintf(stderr, "encoding failed: %s\n", error.utf8_str().data());
    return bytes;
}

// Encodes each format once and keeps the result. Map entries do not move when others are added, so
// a returned reference stays valid for the rest of the run.
const std::vector<uint8_t>& Encoded(int format)
{
    static std::map<int, std::vector<uint8_t>> files;
    // Looked up first because the argument of emplace is evaluated even when the key exists, which
    // would encode the sprite again on every call.
    auto it = files.find(format);
    if (it == files.end())
        it = files.emplace(format, EncodedAs(format)).first;
    return it->second;
}

// The encoded files on disk, for the loads through LoadSpriteFile.
const std::string& FileOf(int format)
{
    static std::map<int, std::string> paths;
    auto it = paths.find(format);
    if (it == paths.end()) {
        const char* extension = format == SpriteFormatS16 ? "s16" : format == SpriteFormatC16 ? "c16" : "s32";
        // The process id keeps two benches running at once from overwriting each other's files.
        const std::string path = "/tmp/quorvel_sprite_bench_" + std::to_string(getpid()) + "." + extension;
        const std::vector<uint8_t>& bytes = Encoded(format);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to a load.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        it = paths.emplace(format, path).first;
    }
    return it->second;
}

void SetRate(benchmark::State& state)
{
    // Call this after the timing loop, when the iteration count is final. As a rate the total is
    // divided by the elapsed time: 10 iterations in 0.5 s give 49,152,000 / 0.5, about 98 million
    // pixels per second.
    state.counters["pixels"] = benchmark::Counter(kPixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Decode(benchmark::State& state, int format)
{
    // Fetched before the loop, so a first-time encode is not timed.
    const std::vector<uint8_t>& bytes = Encoded(format);
    for (auto _ : state) {
        SpriteLoadResult result;
        DecodeBudget budget;
        // S16 and C16 share DecodeS16, which is given no format and has only the bytes to tell
        // them apart.
        if (format == SpriteFormatS32)
            DecodeS32(result, bytes.data(), bytes.size(), {}, budget);
        else
            DecodeS16(result, bytes.data(), bytes.size(), {}, budget);
        if (!result.ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(result.frames.data());
        // Freeing stays off the clock, and ReturnFreedMemory follows it as in
        // BM_MemcpyDecodedBytesFresh. Decode and bound thus start each pass with memory in the
        // same state; dropping the step from one of them would skew their ratio.
        state.PauseTiming();
        result = SpriteLoadResult();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    SetRate(state);
}

// What opening the file costs: reading it and decoding it.
void Load(benchmark::State& state, int format)
{
    // Asking for the path writes the file if needed, so that has to happen ahead of the loop.
    const wxString path = wxString::FromUTF8(FileOf(format));
    for (auto _ : state) {
        SpriteLoadResult result = LoadSpriteFile(path, {});
        if (!result.ok)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.frames.data());
        state.PauseTiming();
        result = SpriteLoadResult();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    SetRate(state);
}

void Encode(benchmark::State& state, int format)
{
    for (auto _ : state) {
        // A new vector in each pass makes the growth of the output, and its release, part of the
        // measured time.
        std::vector<uint8_t> bytes;
        wxString error;
        bool ok = false;
        if (format == SpriteFormatS16) {
            ok = EncodeS16(Sprite(), 0, bytes, error, {});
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

// BENCHMARK registers these under their function names, and main looks the results up by the same
// names as strings, so a rename has to be made in both places.
void BM_S16Load(benchmark::State& state) { Load(state, SpriteFormatS16); }
void BM_C16Load(benchmark::State& state) { Load(state, SpriteFormatC16); }
void BM_S16Decode(benchmark::State& state) { Decode(state, SpriteFormatS16); }
void BM_C16Decode(benchmark::State& state) { Decode(state, SpriteFormatC16); }
void BM_S32Decode(benchmark::State& state) { Decode(state, SpriteFormatS32); }
void BM_S16Encode(benchmark::State& state) { Encode(state, SpriteFormatS16); }
void BM_C16Encode(benchmark::State& state) { Encode(state, SpriteFormatC16); }
void BM_S32Encode(benchmark::State& state) { Encode(state, SpriteFormatS32); }

// Bound of the 16-bit loads: the decoded frames' RGB and alpha copied into
// memory allocated for each frame, as a load allocates its frames.
void BM_MemcpyDecodedBytesFresh(benchmark::State& state)
{
    const std::vector<wxImage>& frames = Sprite();
    // 49,152 bytes of RGB and 16,384 of alpha make 65,536 per frame, or 19,660,800 for the 300
    // frames of a pass. They are copied separately because wxImage keeps them in two buffers.
    const size_t rgbBytes = size_t(kSide) * kSide * 3, alphaBytes = size_t(kSide) * kSide;
    FreshCopies copies;
    for (auto _ : state) {
        for (const wxImage& frame : frames) {
            copies.Copy(frame.GetData(), rgbBytes);
            copies.Copy(frame.GetAlpha(), alphaBytes);
        }
        state.PauseTiming();
        copies.FreeAll();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    SetRate(state);
}

// For reading: the same copy into buffers already written once.
void BM_MemcpyDecodedBytesWarm(benchmark::State& state)
{
    const std::vector<wxImage>& frames = Sprite();
    const size_t rgbBytes = size_t(kSide) * kSide * 3, alphaBytes = size_t(kSide) * kSide;
    // Filling the vectors with zeros touches their memory before timing starts, so the gap to the
    // fresh variant shows what obtaining new memory costs.
    std::vector<std::vector<unsigned char>> rgb(kFrames, std::vector<unsigned char>(rgbBytes));
    std::vector<std::vector<unsigned char>> alpha(kFrames, std::vector<unsigned char>(alphaBytes));
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            std::memcpy(rgb[f].data(), frames[f].GetData(), rgbBytes);
            std::memcpy(alpha[f].data(), frames[f].GetAlpha(), alphaBytes);
        }
        // Makes the compiler assume the buffers are read; otherwise it could drop copies whose
        // result is never used.
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

// Bounds of the S32 load and save: wxImage's PNG codec on the same frames.
void BM_WxPngDecode(benchmark::State& state)
{
    // The PNGs are made once, untimed. Saving and loading them needs the image handlers that main
    // registers before the benchmarks run.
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
            // The stream reads straight from the vector without copying it, so png has to outlive
            // it.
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
            // The stream is local to the loop body, so using its length gives the compiler a
            // result it must produce.
            benchmark::DoNotOptimize(out.GetLength());
        }
    }
    SetRate(state);
}

// The run coder against its plain twin, over the sprite's 16-bit data.
void BM_RowRuns(benchmark::State& state, bool fast)
{
    // Only the first frame is packed, which is why this benchmark sets its own pixel counter
    // instead of calling SetRate.
    const std::vector<uint16_t> values = PackPixels16(Sprite()[0], 0);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // clear keeps the capacity, so once the vector has grown in the first pass the coders are
        // timed without its allocations.
        out.clear();
        // Each row is coded by its own call, so no run crosses a row end. Row 2, for example,
        // starts at value 256.
        for (int y = 0; y < kSide; ++y) {
            if (fast)
                c16::AppendRowRuns(values.data() + size_t(y) * kSide, kSide, out);
            else
                c16::AppendRowRunsScalar(values.data() + size_t(y) * kSide, kSide, out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels"] =
        benchmark::Counter(double(values.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Repeated(benchmark::internal::Benchmark* b)
{
    // Five repetitions reported only as aggregates supply the medians main compares. Wall-clock
    // time is used, so waiting and work on other threads count too.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_MemcpyDecodedBytesFresh)->Apply(Repeated);
BENCHMARK(BM_MemcpyDecodedBytesWarm)->Apply(Repeated);
BENCHMARK(BM_S16Load)->Apply(Repeated);
BENCHMARK(BM_C16Load)->Apply(Repeated);
BENCHMARK(BM_S16Decode)->Apply(Repeated);
BENCHMARK(BM_C16Decode)->Apply(Repeated);
BENCHMARK(BM_S16Encode)->Apply(Repeated);
BENCHMARK(BM_C16Encode)->Apply(Repeated);
BENCHMARK(BM_WxPngDecode)->Apply(Repeated);
BENCHMARK(BM_S32Decode)->Apply(Repeated);
BENCHMARK(BM_WxPngEncode)->Apply(Repeated);
BENCHMARK(BM_S32Encode)->Apply(Repeated);
// The second argument becomes part of the name, giving BM_RowRuns/fast and BM_RowRuns/scalar as
// main expects. Unit comes after Apply so that microseconds replace the milliseconds set by
// Repeated.
BENCHMARK_CAPTURE(BM_RowRuns, fast, true)->Apply(Repeated)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RowRuns, scalar, false)->Apply(Repeated)->Unit(benchmark::kMicrosecond);

}  // namespace

// wx has to be up, with its image handlers registered, before a benchmark touches an image. The
// comparisons come after the run because they read the results the reporter has gathered.
int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    // Besides describing the input, this builds the sprite and its S16 and C16 encodings before
    // anything is timed. The S32 bytes are made when BM_S32Decode first asks for them, ahead of
    // its loop.
    std::printf("sprite: %d frames of %d x %d, %.0f%% of the pixels transparent; S16 %zu bytes, C16 %zu bytes\n",
                kFrames, kSide, kSide, 100 * TransparentShare(Sprite()), Encoded(SpriteFormatS16).size(),
                Encoded(SpriteFormatC16).size());
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const char* fresh = "memcpy of the decoded bytes into fresh memory";
    const std::string bound = "BM_MemcpyDecodedBytesFresh";
    std::printf("\nMedians against the bounds measured in this run:\n");
    // The frames are plain allocations, as the bound's copies are; a decode
    // from memory is part of a load, so it is held to the load's goal.
    reporter.Ratio("S16 LoadSpriteFile", "BM_S16Load", fresh, bound, 1.2);
    reporter.Ratio("C16 LoadSpriteFile", "BM_C16Load", fresh, bound, 1.2);
    reporter.Ratio("S16 decode from memory", "BM_S16Decode", fresh, bound, 1.2);
    reporter.Ratio("C16 decode from memory", "BM_C16Decode", fresh, bound, 1.2);
    // The ForScale lines pass no goal; they give figures for judging the ratios around them.
    reporter.ForScale("fresh memcpy", bound, "the same memcpy into warm buffers", "BM_MemcpyDecodedBytesWarm");
    reporter.ForScale("S16 encode", "BM_S16Encode", fresh, bound);
    reporter.ForScale("C16 encode", "BM_C16Encode", fresh, bound);
    reporter.Ratio("S32 decode", "BM_S32Decode", "wxImage PNG decode", "BM_WxPngDecode", 1.15);
    reporter.Ratio("S32 encode", "BM_S32Encode", "wxImage PNG encode", "BM_WxPngEncode", 1.15);
    // A goal of 1.0 asks the vector coder to be no slower than the scalar one.
    reporter.Ratio("C16 row runs, vector", "BM_RowRuns/fast", "its scalar twin", "BM_RowRuns/scalar", 1.0);
    benchmark::Shutdown();
    // Only these two formats are loaded from disk. If a filter skipped their loads, FileOf writes
    // the file here and it is removed at once.
    for (int format : {SpriteFormatS16, SpriteFormatC16})
        std::remove(FileOf(format).c_str());
    return 0;
}
