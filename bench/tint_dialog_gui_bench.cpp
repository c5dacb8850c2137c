// The GUI thread's cost of one HSL slider event in the HSL-to-TINT dialog
// with a 640 x 640 source: the handler, the HSL previews it queues and the
// repaint of the target preview. Bounds measured in the same run: one
// whole-image HSL adjustment of the same source, vectorised and with the
// plain per-pixel loop (what every event used to cost before the previews
// were coalesced, indexed by colour and vectorised), and a memcpy of its
// bytes. Each figure is a median of five repetitions; the summary at the end
// sets the event beside its goal, under 10 ms of the GUI thread's time, and
// beside those bounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/slider.h>

#include "app/tint_dialog.h"
#include "app/tint_preview.h"
#include "document/sprite_document.h"
#include "app/sprite_like_frame.h"
#include "support/goal_reporter.h"
#include "support/gui_bench_session.h"
#include "tint/hsl_adjust.h"
#include "tint/tint_image.h"

namespace {

constexpr int kRepetitions = 5;
constexpr double kEventGoalMs = 10.0;

// Every pixel its own colour: the worst case for the colour index.
wxImage DistinctColours(int side)
{
    wxImage image(side, side, false);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 255, size_t(side) * side);
    unsigned char* p = image.GetData();
    for (int i = 0; i < side * side; ++i, p += 3) {
        const uint32_t key = uint32_t(i) * 2654435761u >> 8;
        p[0] = uint8_t(key >> 16);
        p[1] = uint8_t(key >> 8);
        p[2] = uint8_t(key);
    }
    return image;
}

const wxImage& Source(int which)
{
    static const wxImage sprite = gui::SpriteLikeFrame(640, 640);
    static const wxImage distinct = DistinctColours(640);
    return which == 0 ? sprite : distinct;
}

void BM_SliderEvent(benchmark::State& state)
{
    SpriteDocument document;
    document.frames = {Source(int(state.range(0)))};
    TintDialog dialog(nullptr, document, 0, 1);
    // No search starts: only the GUI thread's own work is measured.
    const auto frozen = tint::SearchScheduler::Clock::now();
    dialog.scheduler.now = [frozen] { return frozen; };
    dialog.Show();
    for (int i = 0; i < 50; ++i)
        wxTheApp->Yield(true);
    wxSlider* slider = dialog.hslSliders[0];
    int value = 0;
    for (auto _ : state) {
        value = value >= 170 ? -170 : value + 7;
        slider->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
        event.SetInt(value);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
        wxTheApp->ProcessPendingEvents();
        dialog.sourcePreviews[1]->Update();
    }
    state.SetLabel(state.range(0) == 0 ? "sprite frame" : "every pixel distinct");
    state.counters["colours"] = double(dialog.sourceColours.ColourCount());
    dialog.Hide();
}
BENCHMARK(BM_SliderEvent)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_BoundWholeImageHsl(benchmark::State& state)
{
    const wxImage& source = Source(int(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        value = value >= 170 ? -170 : value + 7;
        benchmark::DoNotOptimize(tint::AdjustImageHsl(source, {value, 0, 0}));
    }
}
BENCHMARK(BM_BoundWholeImageHsl)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_BoundScalarWholeImageHsl(benchmark::State& state)
{
    const wxImage& source = Source(int(state.range(0)));
    const size_t pixels = size_t(source.GetWidth()) * size_t(source.GetHeight());
    const unsigned char* alpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    std::vector<unsigned char> rgb(pixels * 3);
    int value = 0;
    for (auto _ : state) {
        value = value >= 170 ? -170 : value + 7;
        std::memcpy(rgb.data(), source.GetData(), rgb.size());
        tint::AdjustHslPixelsScalar({value, 0, 0}, rgb.data(), alpha, pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoundScalarWholeImageHsl)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_BoundMemcpySource(benchmark::State& state)
{
    const size_t bytes = size_t(640) * 640 * 3;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_BoundMemcpySource)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void PrintSummary(const GoalReporter& reporter)
{
    std::printf("\nAgainst the bounds measured in this run (medians of %d, 640 x 640 source):\n", kRepetitions);
    const double copy = reporter.Seconds("BM_BoundMemcpySource");
    for (int which : {0, 1}) {
        const std::string arg = which == 0 ? "/0" : "/1";
        const std::string what = std::string("slider event, ") + (which == 0 ? "sprite frame" : "every pixel distinct");
        const double event = reporter.Seconds("BM_SliderEvent" + arg);
        if (event < 0) {
            GoalReporter::NotMeasured(what);
            continue;
        }
        GoalReporter::Verdict(what, GoalReporter::Figure(event * 1e3, " ms"),
                              "under " + GoalReporter::Figure(kEventGoalMs, " ms"), event * 1e3 < kEventGoalMs);
        reporter.ForScale("  the same event", "BM_SliderEvent" + arg, "one whole-image HSL adjustment",
                          "BM_BoundWholeImageHsl" + arg);
        reporter.ForScale("  the same event", "BM_SliderEvent" + arg, "its plain per-pixel loop",
                          "BM_BoundScalarWholeImageHsl" + arg);
        if (copy > 0)
            reporter.ForScale("  the same event", "BM_SliderEvent" + arg, "a memcpy of the source's bytes",
                              "BM_BoundMemcpySource");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    GuiBenchSession session(argc, argv);
    if (!session.Started())
        return 2;
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
