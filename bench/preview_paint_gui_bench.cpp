// Preview painting and playback. A 2048 x 2048 frame is painted at zoom 1, 8
// and 32 in a 1280 x 800 canvas, beside the bound of drawing a ready bitmap
// of the canvas's size into the same kind of device context. Playback runs
// the real timer at every speed with a 1000-frame grid shown and reports the
// rate reached against the nominal one, and the repaints per step.
#include <benchmark/benchmark.h>

#include <gdk/gdk.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/main_frame.h"
#include "document/sprite_document.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

namespace {

const wxSize kClient(1280, 800);

void Pump(int ms)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (auto* gui = dynamic_cast<wxEventLoop*>(loop))
            gui->DispatchTimeout(2);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// 2048 x 2048 with a colour ramp; transparent outside a disc when asked.
wxImage BigFrame(bool transparent)
{
    const int n = 2048;
    wxImage image(n, n, false);
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x, rgb += 3, ++alpha) {
            rgb[0] = static_cast<unsigned char>(x);
            rgb[1] = static_cast<unsigned char>(y);
            rgb[2] = static_cast<unsigned char>(x ^ y);
            const int dx = x - n / 2, dy = y - n / 2;
            *alpha = !transparent || dx * dx + dy * dy < 700 * 700 ? 255 : (dx + dy) & 1 ? 0 : 128;
        }
    return image;
}

struct CanvasRig {
    wxFrame* frame = nullptr;
    PreviewCanvas* canvas = nullptr;
    wxImage opaque = BigFrame(false), transparent = BigFrame(true);

    CanvasRig()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench");
        canvas = new PreviewCanvas(frame);
        frame->SetClientSize(kClient);
        frame->Show();
        Pump(300);
    }
};

CanvasRig& Rig()
{
    static CanvasRig rig;
    return rig;
}

long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// Shows the frame at zoom with the view centred on the enlarged image.
wxPoint Prepare(CanvasRig& rig, int zoom, bool transparent)
{
    rig.canvas->image = transparent ? rig.transparent : rig.opaque;
    rig.canvas->zoom = zoom;
    rig.canvas->fitToWindow = false;
    rig.canvas->UpdateVirtualSize();
    const int w = 2048 * zoom, h = 2048 * zoom;
    return wxPoint(std::max(0, (w - kClient.x) / 2), std::max(0, (h - kClient.y) / 2));
}

// Paint into a memory DC of the canvas's size: what the paint handler draws.
void BM_PaintToMemory(benchmark::State& state)
{
    CanvasRig& rig = Rig();
    const wxPoint scroll = Prepare(rig, int(state.range(0)), state.range(1) != 0);
    wxBitmap target(kClient.x, kClient.y, 24);
    wxMemoryDC dc(target);
    const long before = ResidentKilobytes();
    for (auto _ : state)
        rig.canvas->PaintTo(dc, wxRect(wxPoint(0, 0), kClient), scroll);
    state.counters["rss_growth_MB"] = double(ResidentKilobytes() - before) / 1024.0;
    state.SetLabel(state.range(1) ? "with transparency" : "opaque");
}
BENCHMARK(BM_PaintToMemory)
    ->ArgsProduct({{1, 8, 32}, {0, 1}})
    ->ArgNames({"zoom", "transparent"})
    ->Unit(benchmark::kMillisecond);

void BM_BoundReadyBitmapToMemory(benchmark::State& state)
{
    wxImage image = Rig().opaque.GetSubImage(wxRect(wxPoint(0, 0), kClient));
    if (state.range(0))
        image = Rig().transparent.GetSubImage(wxRect(wxPoint(384, 624), kClient));
    else
        image.ClearAlpha();
    const wxBitmap ready(image);
    wxBitmap target(kClient.x, kClient.y, 24);
    wxMemoryDC dc(target);
    for (auto _ : state)
        dc.DrawBitmap(ready, 0, 0, true);
    state.SetLabel(state.range(0) ? "with alpha" : "opaque");
}
BENCHMARK(BM_BoundReadyBitmapToMemory)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond);

// The same on the window itself, waiting for the X server each time.
void BM_PaintOnScreen(benchmark::State& state)
{
    CanvasRig& rig = Rig();
    const wxPoint scroll = Prepare(rig, int(state.range(0)), state.range(1) != 0);
    GdkDisplay* display = gdk_display_get_default();
    for (auto _ : state) {
        wxClientDC dc(rig.canvas);
        rig.canvas->PaintTo(dc, wxRect(wxPoint(0, 0), rig.canvas->GetClientSize()), scroll);
        gdk_display_sync(display);
    }
    state.SetLabel(state.range(1) ? "with transparency" : "opaque");
}
BENCHMARK(BM_PaintOnScreen)
    ->ArgsProduct({{1, 8, 32}, {0, 1}})
    ->ArgNames({"zoom", "transparent"})
    ->Unit(benchmark::kMillisecond);

void BM_BoundReadyBitmapOnScreen(benchmark::State& state)
{
    wxImage image = Rig().opaque.GetSubImage(wxRect(wxPoint(0, 0), kClient));
    image.ClearAlpha();
    const wxBitmap ready(image);
    GdkDisplay* display = gdk_display_get_default();
    for (auto _ : state) {
        wxClientDC dc(Rig().canvas);
        dc.DrawBitmap(ready, 0, 0, true);
        gdk_display_sync(display);
    }
}
BENCHMARK(BM_BoundReadyBitmapOnScreen)->Unit(benchmark::kMillisecond);

// Real playback in the main window: 1000 frames in the grid, 5 s per speed.
void BM_PlaybackRate(benchmark::State& state)
{
    const int step = int(state.range(0));
    auto* main = new MainFrame();
    main->SetClientSize(1600, 900);
    main->Show();
    main->document.frames.assign(1000, wxImage());
    for (size_t i = 0; i < main->document.frames.size(); ++i) {
        wxImage frame(64, 64, false);
        frame.SetRGB(wxRect(0, 0, 64, 64), static_cast<unsigned char>(i * 7), static_cast<unsigned char>(i), 90);
        frame.InitAlpha();
        main->document.frames[i] = frame;
    }
    main->grid->Reload(false);
    Pump(500);

    PreviewPanel* preview = main->preview;
    int ticks = 0, canvasPaints = 0, gridPaints = 0;
    double gridArea = 0;
    const auto previous = preview->frameChanged;
    preview->frameChanged = [&](int index) {
        ++ticks;
        if (previous)
            previous(index);
    };
    preview->canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++canvasPaints;
        event.Skip();
    });
    main->grid->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++gridPaints;
        const wxRect box = main->grid->GetUpdateRegion().GetBox();
        gridArea += double(box.width) * box.height;
        event.Skip();
    });
    preview->fpsStep = step;
    preview->UpdateControls();

    for (auto _ : state) {
        wxCommandEvent play(wxEVT_BUTTON, PreviewPanel::ID_PLAY);
        preview->GetEventHandler()->ProcessEvent(play);
        Pump(200);  // settle into the rhythm before counting
        ticks = canvasPaints = gridPaints = 0;
        gridArea = 0;
        const auto start = std::chrono::steady_clock::now();
        Pump(5000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        preview->GetEventHandler()->ProcessEvent(play);
        const double nominal = PreviewFpsSteps[step];
        const double fps = ticks / seconds;
        state.counters["fps"] = fps;
        state.counters["nominal"] = nominal;
        state.counters["deviation_pct"] = 100.0 * (fps - nominal) / nominal;
        state.counters["canvas_paints_per_tick"] = ticks ? double(canvasPaints) / ticks : 0;
        state.counters["grid_paints_per_tick"] = ticks ? double(gridPaints) / ticks : 0;
        const double cell = double(main->grid->cellWidth) * main->grid->cellHeight;
        state.counters["grid_cells_painted_per_tick"] = ticks ? gridArea / cell / ticks : 0;
    }
    main->Destroy();
    Pump(200);
}
BENCHMARK(BM_PlaybackRate)->DenseRange(0, 7)->ArgName("step")->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Rig().frame)
        Rig().frame->Destroy();
    Pump(100);
    wxEventLoopBase::SetActive(nullptr);
    wxEntryCleanup();
    return 0;
}
