// Frame commands at scale: import of many files, deleting every other frame
// of a long sprite, slicing a big sheet. Each has a linear bound measured in
// the same run: import of half the files (doubled), a plain copy of the frame
// handles, a memcpy of the sheet's bytes into pieces allocated for the copy,
// as the sliced frames are.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/main_frame.h"
#include "document/frame_edits.h"
#include "document/sheet_slicing.h"
#include "support/fresh_copies.h"
#include "support/goal_reporter.h"
#include "support/gui_bench_session.h"
#include "support/scratch_folder.h"

namespace {

std::vector<wxString>& ImportFilesOnDisk()
{
    // Removed with its files when the bench ends.
    static const ScratchFolder folder;
    static std::vector<wxString> files = [] {
        std::vector<wxString> paths;
        if (folder.path().empty())
            return paths;
        wxImage image(16, 16);
        image.InitAlpha();
        for (int i = 0; i < 2000; ++i) {
            const wxString path = folder.File(wxString::Format("f%04d.png", i));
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
BENCHMARK(BM_ImportFiles)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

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
BENCHMARK(BM_DeleteEveryOtherFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BoundCopyFrameHandles(benchmark::State& state)
{
    const auto frames = LongSprite();
    for (auto _ : state) {
        std::vector<wxImage> copy(frames);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_BoundCopyFrameHandles)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

const wxImage& BigSheet()
{
    static wxImage sheet = [] {
        wxImage image(4096, 4096);
        image.InitAlpha();
        return image;
    }();
    return sheet;
}

// The pieces are dropped and their memory handed back untimed, so every pass
// slices into fresh pages as a real slice does.
void BM_Slice4096Into4096(benchmark::State& state)
{
    for (auto _ : state) {
        bool cancelled = false;
        auto pieces = SliceSheet(BigSheet(), 64, 64, 4096, ProgressCallback(), cancelled);
        benchmark::DoNotOptimize(pieces);
        state.PauseTiming();
        pieces = {};
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4096 * 4096 * 4);
}
BENCHMARK(BM_Slice4096Into4096)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The bound: the sheet's RGB and alpha bytes copied into 4,096 pieces of the
// slices' size, each allocated for the copy.
void BM_BoundCopySheetIntoFreshPieces(benchmark::State& state)
{
    const wxImage& sheet = BigSheet();
    const size_t rgbPiece = 64 * 64 * 3, alphaPiece = 64 * 64;
    FreshCopies copies;
    for (auto _ : state) {
        for (size_t i = 0; i < 4096; ++i) {
            copies.Copy(sheet.GetData() + i * rgbPiece, rgbPiece);
            copies.Copy(sheet.GetAlpha() + i * alphaPiece, alphaPiece);
        }
        state.PauseTiming();
        copies.FreeAll();
        ReturnFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4096 * 4096 * 4);
}
BENCHMARK(BM_BoundCopySheetIntoFreshPieces)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    GuiBenchSession session(argc, argv);
    if (!session.Started())
        return 2;
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians against the linear bounds measured in this run:\n");
    const double half = reporter.Seconds("BM_ImportFiles/1000"), all = reporter.Seconds("BM_ImportFiles/2000");
    if (half <= 0 || all < 0)
        GoalReporter::NotMeasured("import of 2,000 files");
    else
        GoalReporter::Within("import of 2,000 files", all / (2 * half), "x", "twice the import of 1,000 (no step that "
                           "grows with the square)", 1.25);
    reporter.Ratio("deleting every other frame of 65,535", "BM_DeleteEveryOtherFrame", "a copy of the frame handles",
                   "BM_BoundCopyFrameHandles", 2.0);
    reporter.Ratio("slicing a 4096 x 4096 sheet into 4,096 frames", "BM_Slice4096Into4096",
                   "a copy of its bytes into fresh pieces", "BM_BoundCopySheetIntoFreshPieces", 2.0);
    benchmark::Shutdown();
    return 0;
}
