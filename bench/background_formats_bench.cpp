// Load and save of a 58 x 8 tile background (7424 x 1024) as BLK and BLK32,
// each beside its bound from the same run: for BLK a memcpy of the decoded
// image's bytes into memory allocated for the copy, as the loaded image is;
// for BLK32 wx's PNG codec on the same tiles. Then the peak memory of loading
// a 100 x 40 tile BLK against the image's own bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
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
#include "support/fresh_copies.h"
#include "support/goal_reporter.h"
#include "support/interleaved_runs.h"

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
    if (!EncodeBackground(doc.frames, blk32, 0, padded, bytes, error, {})) {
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

const std::string& BlkFile()
{
    static const std::string path = [] {
        const std::string p = "/tmp/quorvel_background_bench_" + std::to_string(getpid()) + ".blk";
        const std::vector<uint8_t>& bytes = BlkBytes();
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }();
    return path;
}

// Each pass ends, untimed, by dropping the image and handing its memory
// back, so every pass decodes into fresh pages as an open does.
void DecodeEach(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    for (auto _ : state) {
        DecodeBudget budget;
        SpriteLoadResult result;
        DecodeBackground(result, bytes.data(), bytes.size(), {}, budget);
        if (!result.ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(result.frames);
        state.PauseTiming();
        result = SpriteLoadResult();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    SetPixelRate(state);
}

// Reading the file and decoding it, as an open does.
void BM_BlkLoad(benchmark::State& state)
{
    const wxString path = wxString::FromUTF8(BlkFile());
    for (auto _ : state) {
        SpriteLoadResult result = LoadSpriteFile(path, {});
        if (!result.ok)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.frames);
        state.PauseTiming();
        result = SpriteLoadResult();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    SetPixelRate(state);
}

void BM_BlkDecode(benchmark::State& state)
{
    DecodeEach(state, BlkBytes());
}

// The bound: the decoded image's RGB and alpha bytes copied once into
// buffers allocated for the copy, as the decoder's image is.
void MemcpyImageBytesFresh(benchmark::State& state, bool hugePages)
{
    const wxImage& image = Document().frames[0];
    FreshCopies copies(hugePages);
    for (auto _ : state) {
        copies.Copy(image.GetData(), size_t(kPixels) * 3);
        copies.Copy(image.GetAlpha(), size_t(kPixels));
        state.PauseTiming();
        copies.FreeAll();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    SetPixelRate(state);
}

void BM_MemcpyImageBytesFresh(benchmark::State& state)
{
    MemcpyImageBytesFresh(state, false);
}

// For reading: the same into fresh memory advised as huge pages, as the
// reader advises its image, and into buffers already written once.
void BM_MemcpyImageBytesFreshHuge(benchmark::State& state)
{
    MemcpyImageBytesFresh(state, true);
}


void BM_MemcpyImageBytesWarm(benchmark::State& state)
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
    DecodeEach(state, Blk32Bytes());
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

void Repeated(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_MemcpyImageBytesFresh)->Apply(Repeated);
BENCHMARK(BM_MemcpyImageBytesFreshHuge)->Apply(Repeated);
BENCHMARK(BM_MemcpyImageBytesWarm)->Apply(Repeated);
BENCHMARK(BM_BlkLoad)->Apply(Repeated);
BENCHMARK(BM_BlkDecode)->Apply(Repeated);
BENCHMARK(BM_BlkSave)->Apply(Repeated);
BENCHMARK(BM_Blk32Load)->Apply(Repeated);
BENCHMARK(BM_PngDecodeTiles)->Apply(Repeated);
BENCHMARK(BM_Blk32Save)->Apply(Repeated)->Repetitions(3);
BENCHMARK(BM_PngEncodeTiles)->Apply(Repeated)->Repetitions(3);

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
        GoalReporter::NotMeasured("peak memory (the peak resident size can't be reset here)");
        return;
    }
    {
        const long before = StatusBytes("VmRSS:");
        DecodeBudget budget;
        SpriteLoadResult result;
        DecodeBackground(result, bytes.data(), bytes.size(), {}, budget);
        const long peak = StatusBytes("VmHWM:");
        const double ratio = double(peak - before) / imageBytes;
        GoalReporter::Within("peak memory, 100 x 40 tile BLK decoded from memory", ratio, "x",
                             "the image's " + GoalReporter::Figure(imageBytes / 1e6, " MB"), 1.5);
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
        // Resident pages of the mapped file count here, though they are the
        // page cache's and the system may take them back at any time.
        GoalReporter::ForScaleLine("peak resident memory, same file through LoadSpriteFile",
                                   GoalReporter::Figure(double(peak - before) / imageBytes, "x",
                                                        "the image, the file's mapped pages included (the file alone "
                                                        "is " + GoalReporter::Figure(fileBytes / imageBytes, "x") + ")") +
                                       (result.ok ? "" : " [load failed]"));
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
    InitializeInterleaved(argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The reader advises its image as huge pages; its bound's copy gets the
    // same advice, or the bound would pay page faults the reader doesn't.
    const char* advised = "memcpy of the decoded bytes into fresh memory advised as huge pages";
    const std::string bound = "BM_MemcpyImageBytesFreshHuge";
    std::printf("\n7424 x 1024 background, medians against the bounds measured in this run:\n");
    reporter.Ratio("BLK LoadSpriteFile", "BM_BlkLoad", advised, bound, 2.0);
    reporter.Ratio("BLK decode from memory", "BM_BlkDecode", advised, bound, 2.0);
    reporter.ForScale("BLK LoadSpriteFile", "BM_BlkLoad", "the memcpy into plain fresh memory",
                      "BM_MemcpyImageBytesFresh");
    reporter.ForScale("advised fresh memcpy", bound, "the same memcpy into warm buffers", "BM_MemcpyImageBytesWarm");
    reporter.ForScale("plain fresh memcpy", "BM_MemcpyImageBytesFresh", "the advised one", bound);
    reporter.ForScale("BLK save", "BM_BlkSave", advised, bound);
    reporter.Ratio("BLK32 load", "BM_Blk32Load", "wx PNG decode of the tiles", "BM_PngDecodeTiles", 1.15);
    reporter.Ratio("BLK32 save", "BM_Blk32Save", "wx PNG encode of the tiles", "BM_PngEncodeTiles", 1.15);
    ReportPeakMemory();
    std::remove(BlkFile().c_str());
    benchmark::Shutdown();
    return 0;
}
