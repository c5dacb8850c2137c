// Frame commands at scale: import of many files, deleting every other frame
// of a long sprite, slicing a big sheet. Each has a linear bound measured in
// the same run: import of half the files, a plain copy of the frame handles,
// a memcpy of the sheet's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/main_frame.h"
#include "document/frame_edits.h"
#include "document/sheet_slicing.h"
#include "support/gui_bench_session.h"

namespace {

std::vector<wxString>& ImportFilesOnDisk()
{
    static std::vector<wxString> files = [] {
        std::string dir = (wxFileName::GetTempDir() + "/quorvel-bench-XXXXXX").ToStdString();
        std::vector<wxString> paths;
        if (!mkdtemp(dir.data()))
            return paths;
        wxImage image(16, 16);
        image.InitAlpha();
        for (int i = 0; i < 2000; ++i) {
            const wxString path = wxString::Format("%s/f%04d.png", dir, i);
            image.SetRGB(wxRect(0, 0, 16, 16), i & 255, 0, 0);
            image.SaveFile(path, wxBITMAP_TYPE_PNG);
            paths.push_back(path);
        }
        return paths;
    }();
    return files;
}

void BM_ImportFiles(benchmark::State& state)
{
    const auto& all = ImportFilesOnDisk();
    const std::vector<wxString> files(all.begin(), all.begin() + state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new MainFrame();
        state.ResumeTiming();
        frame->ImportFiles(files, 0);
        state.PauseTiming();
        benchmark::DoNotOptimize(frame->document.frames.size());
        frame->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    state.counters["files/s"] = benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportFiles)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

std::vector<wxImage> LongSprite()
{
    std::vector<wxImage> frames;
    frames.reserve(65535);
    wxImage image(2, 2);
    for (int i = 0; i < 65535; ++i)
        frames.push_back(image);
    return frames;
}

void BM_DeleteEveryOtherFrame(benchmark::State& state)
{
    const auto frames = LongSprite();
    std::vector<size_t> odd;
    for (size_t i = 1; i < frames.size(); i += 2)
        odd.push_back(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(FramesWithout(frames, odd));
}
BENCHMARK(BM_DeleteEveryOtherFrame)->Unit(benchmark::kMicrosecond);

void BM_BoundCopyFrameHandles(benchmark::State& state)
{
    const auto frames = LongSprite();
    for (auto _ : state) {
        std::vector<wxImage> copy(frames);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_BoundCopyFrameHandles)->Unit(benchmark::kMicrosecond);

const wxImage& BigSheet()
{
    static wxImage sheet = [] {
        wxImage image(4096, 4096);
        image.InitAlpha();
        return image;
    }();
    return sheet;
}

void BM_Slice4096Into4096(benchmark::State& state)
{
    for (auto _ : state) {
        bool cancelled = false;
        benchmark::DoNotOptimize(SliceSheet(BigSheet(), 64, 64, 4096, ProgressCallback(), cancelled));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4096 * 4096 * 4);
}
BENCHMARK(BM_Slice4096Into4096)->Unit(benchmark::kMillisecond);

void BM_BoundMemcpySheet(benchmark::State& state)
{
    const size_t bytes = size_t(4096) * 4096 * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_BoundMemcpySheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    GuiBenchSession session(argc, argv);
    if (!session.Started())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
