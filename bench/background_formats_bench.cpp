// Load and save of a 58 x 8 tile background (7424 x 1024) as BLK and BLK32,
// each beside its bound from the same run: a memcpy of the image's bytes for
// BLK, wx's PNG codec on the same tiles for BLK32. Then the peak memory of
// loading a 100 x 40 tile BLK against the image's own bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/background_format.h"
#include "document/sprite_document.h"
#include "document/sprite_loader.h"

namespace {

constexpr int kWidth = 58 * 128, kHeight = 8 * 128;
constexpr double kPixels = double(kWidth) * kHeight;

wxImage PatternFrame(int width, int height)
{
    wxImage image(width, height);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    uint32_t state = 12345;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        state = state * 1664525u + 1013904223u;
        const size_t x = i % size_t(width), y = i / size_t(width);
        // Smooth gradients with some noise, so PNG has something to do.
        rgb[3 * i] = uint8_t(x / 29);
        rgb[3 * i + 1] = uint8_t(y / 4 + (state >> 30));
        rgb[3 * i + 2] = uint8_t((x + y) / 32);
        alpha[i] = (state >> 24) < 16 ? 0 : 255;
    }
    return image;
}

const SpriteDocument& Document()
{
    static const SpriteDocument doc = [] {
        SpriteDocument d;
        d.frames = {PatternFrame(kWidth, kHeight)};
        return d;
    }();
    return doc;
}

std::vector<uint8_t> EncodeOrDie(const SpriteDocument& doc, bool blk32)
{
    std::vector<uint8_t> bytes;
    wxString error;
    bool padded = false;
    if (!doc.EncodeBackground(blk32, 0, padded, bytes, error, {})) {
        std::fprintf(stderr, "encoding failed: %s\n", error.utf8_string().c_str());
        std::exit(1);
    }
    return bytes;
}

const std::vector<uint8_t>& BlkBytes()
{
    static const std::vector<uint8_t> bytes = EncodeOrDie(Document(), false);
    return bytes;
}

const std::vector<uint8_t>& Blk32Bytes()
{
    static const std::vector<uint8_t> bytes = EncodeOrDie(Document(), true);
    return bytes;
}

void SetPixelRate(benchmark::State& state)
{
    state.counters["Mpixel/s"] = benchmark::Counter(kPixels * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void LoadEach(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    for (auto _ : state) {
        DecodeBudget budget;
        SpriteLoadResult result;
        DecodeBackground(result, bytes.data(), bytes.size(), {}, budget);
        if (!result.ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(result.frames);
    }
    SetPixelRate(state);
}

void BM_BlkLoad(benchmark::State& state)
{
    LoadEach(state, BlkBytes());
}

// The bound: copying the decoded image's RGB and alpha bytes once.
void BM_MemcpyImageBytes(benchmark::State& state)
{
    const size_t size = size_t(kPixels) * 4;
    std::vector<unsigned char> source(size, 7), target(size, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    SetPixelRate(state);
}

void BM_BlkSave(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeOrDie(Document(), false));
    SetPixelRate(state);
}

void BM_Blk32Load(benchmark::State& state)
{
    LoadEach(state, Blk32Bytes());
}

// The bound: wx decoding the same PNG tiles, nothing else.
void BM_PngDecodeTiles(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Blk32Bytes();
    const size_t count = size_t(bytes[8] | bytes[9] << 8);
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < count; ++i) {
        auto offsetOf = [&](size_t k) {
            const uint8_t* p = bytes.data() + 10 + 8 * k;
            return size_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
        };
        ranges.emplace_back(offsetOf(i), i + 1 < count ? offsetOf(i + 1) : bytes.size());
    }
    for (auto _ : state)
        for (const auto& [start, end] : ranges) {
            wxMemoryInputStream stream(bytes.data() + start, end - start);
            wxImage tile;
            tile.LoadFile(stream, wxBITMAP_TYPE_PNG, -1);
            benchmark::DoNotOptimize(tile.GetData());
        }
    SetPixelRate(state);
}

void BM_Blk32Save(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeOrDie(Document(), true));
    SetPixelRate(state);
}

// The bound: wx encoding the same tiles, already cut.
void BM_PngEncodeTiles(benchmark::State& state)
{
    const wxImage& frame = Document().frames[0];
    std::vector<wxImage> tiles;
    for (int x = 0; x < kWidth; x += 128)
        for (int y = 0; y < kHeight; y += 128)
            tiles.push_back(frame.GetSubImage(wxRect(x, y, 128, 128)));
    for (auto _ : state)
        for (const wxImage& tile : tiles) {
            wxMemoryOutputStream stream;
            tile.SaveFile(stream, wxBITMAP_TYPE_PNG);
            benchmark::DoNotOptimize(stream.GetLength());
        }
    SetPixelRate(state);
}

BENCHMARK(BM_BlkLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyImageBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlkSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blk32Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngDecodeTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blk32Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngEncodeTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Remembers each benchmark's time so the ratios to the bounds can be printed.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Resident-set figures of this process, in bytes; the peak is reset first.
long StatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0)
            return std::stol(line.substr(length + 1)) * 1024;
    return -1;
}

bool ResetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

void ReportPeakMemory()
{
    SpriteDocument doc;
    doc.frames = {PatternFrame(100 * 128, 40 * 128)};
    std::vector<uint8_t> bytes = EncodeOrDie(doc, false);
    const double imageBytes = double(100 * 128) * double(40 * 128) * 4;
    doc.frames.clear();

    if (!ResetPeak()) {
        std::printf("peak memory: cannot reset the peak resident size here, not measured\n");
        return;
    }
    {
        const long before = StatusBytes("VmRSS:");
        DecodeBudget budget;
        SpriteLoadResult result;
        DecodeBackground(result, bytes.data(), bytes.size(), {}, budget);
        const long peak = StatusBytes("VmHWM:");
        std::printf("peak memory, 100 x 40 tile BLK decoded from memory: %.3f x the image's %.0f MB (goal <= 1.5)\n",
                    double(peak - before) / imageBytes, imageBytes / 1e6);
    }

    // Through the loader, which also holds the whole file while decoding.
    const std::string path = "/tmp/quorvel_bench_" + std::to_string(getpid()) + ".blk";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const double fileBytes = double(bytes.size());
    std::vector<uint8_t>().swap(bytes);
    ResetPeak();
    {
        const long before = StatusBytes("VmRSS:");
        SpriteLoadResult result = LoadSpriteFile(path, {});
        const long peak = StatusBytes("VmHWM:");
        std::printf("peak memory, same file through LoadSpriteFile: %.3f x the image (its file alone is %.3f x)%s\n",
                    double(peak - before) / imageBytes, fileBytes / imageBytes, result.ok ? "" : " [load failed]");
    }
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto ratio = [&](const char* name, const char* bound) {
        const auto a = reporter.seconds.find(name), b = reporter.seconds.find(bound);
        return a == reporter.seconds.end() || b == reporter.seconds.end() ? -1.0 : a->second / b->second;
    };
    std::printf("\nBLK load    / memcpy of the image bytes: %.2f x (goal <= 3)\n", ratio("BM_BlkLoad/real_time", "BM_MemcpyImageBytes/real_time"));
    std::printf("BLK save    / memcpy of the image bytes: %.2f x\n", ratio("BM_BlkSave/real_time", "BM_MemcpyImageBytes/real_time"));
    std::printf("BLK32 load  / wx PNG decode of the tiles: %.3f x (goal <= 1.15)\n", ratio("BM_Blk32Load/real_time", "BM_PngDecodeTiles/real_time"));
    std::printf("BLK32 save  / wx PNG encode of the tiles: %.3f x (goal <= 1.15)\n", ratio("BM_Blk32Save/real_time", "BM_PngEncodeTiles/real_time"));
    ReportPeakMemory();
    benchmark::Shutdown();
    return 0;
}
