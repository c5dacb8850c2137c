// Painting the frame grid in a 1920 x 1080 window: a full paint and a scroll
// step with 10,000 frames of 128 x 128 against the same with 160 frames,
// which also fill the window, so only the count differs; the first paint
// after loading 10,000 frames; and for scale, drawing one finished bitmap of
// the whole window into the same DC.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stopwatch.h>

#include "document/sprite_document.h"
#include "support/goal_reporter.h"
#include "views/sprite_grid_panel.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The clock is read once per round, so a slow event handler or idle pass can make this run longer
// than ms.
void PumpFor(int ms)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
}

// Each frame owns its pixels, so none share data. The colours wrap at 256: frame 3 gets (111, 17,
// 51), and frame 256 repeats frame 0.
std::vector<wxImage> MakeFrames(int count)
{
    std::vector<wxImage> frames;
    frames.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        wxImage f(128, 128);
        f.SetRGB(wxRect(0, 0, 128, 128), (i * 37) & 255, (i * 91) & 255, (i * 17) & 255);
        f.InitAlpha();
        frames.push_back(f);
    }
    return frames;
}

// One window with the grid at the benchmark's size, shared by all cases.
struct Bench {
    SpriteDocument doc;
    wxFrame* frame = nullptr;
    SpriteGridPanel* grid = nullptr;
    // Must stay declared before dc, which selects this bitmap when it is built and is destroyed
    // before it.
    wxBitmap target{kWidth, kHeight, 24};
    wxMemoryDC dc{target};

    Bench()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        grid = new SpriteGridPanel(frame, &doc);
        frame->SetClientSize(kWidth, kHeight);
        frame->Show();
        // Gives the window time to be shown and the grid to be sized to the client area before
        // View() is first read.
        PumpFor(300);
    }
    void Load(int count)
    {
        doc.frames = MakeFrames(count);
        grid->Reload(false);
    }
    wxSize View() const { return grid->GetClientSize(); }
    void Paint(int y0)
    {
        // Moves logical row y0 to the top of the bitmap: with y0 = 160, logical y 160 lands on
        // device y 0. The rectangle passed to Draw stays in logical coordinates.
        dc.SetDeviceOrigin(0, -y0);
        grid->Draw(dc, wxRect(0, y0, View().x, View().y));
    }
};

Bench* bench = nullptr;
// Carries the last pass's count from BM_FirstPaintAfterLoad to the verdict in main.
size_t firstPaintThumbnails = 0;

void BM_FullPaint(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count.
    // Each call loads new images, so the untimed paint below has to follow every load.
    bench->Load(int(state.range(0)));
    bench->Paint(0);  // thumbnails made once
    for (auto _ : state)
        bench->Paint(0);
    state.counters["columns"] = bench->grid->columns;
}

void BM_ScrollStep(benchmark::State& state)
{
    bench->Load(int(state.range(0)));
    // The furthest scroll offset, or 0 when the whole grid fits in the view.
    const int maxY = std::max(0, bench->grid->GetVirtualSize().y - bench->View().y);
    // Warm the rows the loop scrolls through, as scrolling would.
    for (int y = 0; y <= std::min(maxY, 16 * 64); y += 16)
        bench->Paint(y);
    int y = 0;
    for (auto _ : state) {
        // Wraps within the warmed range: with maxY at 1024 or more, y runs 16, 32, up to 1008,
        // then back to 0. The test for 0 also avoids a modulo by zero.
        y = maxY > 0 ? (y + 16) % std::min(maxY, 16 * 64) : 0;
        bench->Paint(y);
    }
}

void BM_FirstPaintAfterLoad(benchmark::State& state)
{
    const std::vector<wxImage> frames = MakeFrames(int(state.range(0)));
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh images each time, so no cached thumbnail can match.
        bench->doc.frames.clear();
        bench->grid->Reload(false);
        // Copy() is needed because a plain wxImage copy shares its pixel data with the source.
        for (const wxImage& f : frames)
            bench->doc.frames.push_back(f.Copy());
        bench->grid->Reload(false);
        // Read after Reload, so the difference counts just the thumbnails built by the timed
        // Paint.
        const size_t before = bench->grid->ThumbnailBuilds();
        state.ResumeTiming();
        bench->Paint(0);
        made = bench->grid->ThumbnailBuilds() - before;
    }
    state.counters["thumbnails_made"] = double(made);
    firstPaintThumbnails = made;
}

void BM_BoundBlitWholeWindow(benchmark::State& state)
{
    const wxBitmap finished(bench->View().x, bench->View().y, 24);
    // The paint cases leave the origin shifted by their last scroll offset, which would push part
    // of the bitmap out of the target.
    bench->dc.SetDeviceOrigin(0, 0);
    for (auto _ : state)
        bench->dc.DrawBitmap(finished, 0, 0, false);
}

BENCHMARK(BM_FullPaint)->Arg(10)->Arg(160)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ScrollStep)->Arg(160)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
// The pass count is fixed because the untimed setup is heavy: 10,000 copies of 128 x 128 x 4 bytes
// are about 655 MB per pass.
BENCHMARK(BM_FirstPaintAfterLoad)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BoundBlitWholeWindow)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    // Takes its own flags out of argv before wx parses the rest.
    benchmark::Initialize(&argc, argv);
    // No application macro is used here, so the GUI app object must be set before wxEntryStart.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    wxInitAllImageHandlers();
    {
        // Lives in an inner block so that its bitmap and DC are gone before wxEntryCleanup.
        Bench b;
        bench = &b;
        std::printf("grid client area %dx%d\n", b.View().x, b.View().y);
        GoalReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const int cellsAcross = b.grid->columns;
        // Rounds up to count a partly shown last row: a 1080 pixel view with 150 pixel cells gives
        // 1229 / 150 = 8.
        const int rowsShown = (b.View().y + b.grid->cellHeight - 1) / b.grid->cellHeight;
        std::printf("\nMedians against the bounds measured in this run (160 frames fill %d x %d cells of the window):\n",
                    cellsAcross, rowsShown);
        reporter.Ratio("full paint, 10,000 frames", "BM_FullPaint/10000", "the same with 160 frames",
                       "BM_FullPaint/160", 1.5);
        reporter.Ratio("scroll step, 10,000 frames", "BM_ScrollStep/10000", "the same with 160 frames",
                       "BM_ScrollStep/160", 1.5);
        const double full = reporter.Seconds("BM_FullPaint/10000");
        if (full < 0)
            GoalReporter::NotMeasured("full paint of the 1920 x 1080 grid, 10,000 frames");
        else
            GoalReporter::Within("full paint of the 1920 x 1080 grid, 10,000 frames", full * 1e3, " ms", "", 4.0);
        reporter.ForScale("full paint, 10 frames in one row", "BM_FullPaint/10", "the same with 160 frames",
                          "BM_FullPaint/160");
        reporter.ForScale("full paint, 10,000 frames", "BM_FullPaint/10000", "one bitmap of the whole window blitted",
                          "BM_BoundBlitWholeWindow");
        const size_t visible = size_t(cellsAcross) * size_t(rowsShown);
        GoalReporter::Verdict("thumbnails made by the first paint after loading 10,000 frames",
                              std::to_string(firstPaintThumbnails) + " of the " + std::to_string(visible) +
                                  " visible cells",
                              "only the visible ones", firstPaintThumbnails <= visible);
        bench = nullptr;
        // Destroy() defers deleting the frame to idle time, so the grid lets go of the document
        // first, and PumpFor then runs the deletion while b still exists.
        b.grid->document = nullptr;
        b.frame->Destroy();
        PumpFor(50);
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
