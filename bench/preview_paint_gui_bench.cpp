// Preview painting and playback. A 2048 x 2048 frame is painted at zoom 1, 8
// and 32 in a 1280 x 800 canvas, repainted unchanged and scrolled a step at a
// time, beside the bound of drawing a ready bitmap of the canvas's size into
// the same kind of device context; the goals (an unchanged repaint within
// 1.5x and a scroll step within 3x of that bound, into a memory DC and
// through the paint event) are printed at the end, each on the medians of
// repetitions run in turns with its bound's. Playback runs the real
// timer at every speed with a 1000-frame grid shown and reports the rate
// reached against the nominal one, and the repaints per step.
#include <benchmark/benchmark.h>

#include <gdk/gdk.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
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
#include "support/goal_reporter.h"
#include "support/interleaved_runs.h"
#include "support/gui_bench_session.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

namespace {

// One size for the canvas, each memory target and the bound's bitmap, so the bounds move as many
// pixels as the paints they are compared with. It has to fit inside the 2048 x 2048 frame, because
// both bounds cut their bitmap out of that frame.
const wxSize kClient(1280, 800);

// Runs the event loop for about ms milliseconds of wall time, for waits with no single event to
// wait for. Idle processing matters as much as dispatching: wxWidgets deletes destroyed top-level
// windows there, so a Pump after Destroy() is what really frees the window.
void Pump(int ms)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // With no active GUI loop the cast gives null, and the function only handles pending and
        // idle work until the deadline. The 2 ms limit returns control often enough to check the
        // time when no events arrive.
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
    // Allocates the alpha plane without giving it values, just as the false above leaves the RGB
    // bytes unset. The loop therefore has to write every byte of both planes.
    image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x, rgb += 3, ++alpha) {
            // The casts keep the low eight bits, so the ramps repeat every 256 pixels: x = 300
            // gives 44.
            rgb[0] = static_cast<unsigned char>(x);
            rgb[1] = static_cast<unsigned char>(y);
            rgb[2] = static_cast<unsigned char>(x ^ y);
            // Offsets from the centre pixel (1024, 1024). Outside the 700-pixel disc, alpha
            // alternates between 0 and 128 like a chessboard: at (0, 0) the sum is -2048, even, so
            // 128; at (1, 0) it is -2047, odd, so 0. Blending thus meets both fully and half
            // transparent pixels.
            const int dx = x - n / 2, dy = y - n / 2;
            *alpha = !transparent || dx * dx + dy * dy < 700 * 700 ? 255 : (dx + dy) & 1 ? 0 : 128;
        }
    return image;
}

// The one canvas window shared by the canvas benchmarks, with the two source frames. The pointers
// do not own: the canvas is a child of the frame, and main() destroys the frame. Each image holds
// 2048 x 2048 x 4 bytes, 16 MB, and both are built before the constructor body runs.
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
        // Lets the window be mapped, laid out and painted for the first time before anything is
        // timed. As the frame's only child, the canvas is stretched to the client size set above.
        Pump(300);
    }
};

// Builds the rig on the first call rather than at program start, since windows can be created only
// once the toolkit is running. Every later call returns the same canvas, still holding whatever
// image, zoom and scroll position the last benchmark left, so callers run Prepare first.
CanvasRig& Rig()
{
    static CanvasRig rig;
    return rig;
}

// Reads the second field of statm, the resident page count, and converts it at 4 KB a page: 25600
// pages give 102400. It returns 0 when the file cannot be opened or parsed, so callers use only
// the difference of two readings.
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
wxPoint Prepare(CanvasRig& rig, const wxImage& frame, int zoom)
{
    // wxImage shares its pixels by reference count, so this assignment copies no pixel data.
    // UpdateVirtualSize comes after the three assignments so that it runs with the new values.
    rig.canvas->image = frame;
    rig.canvas->zoom = zoom;
    rig.canvas->fitToWindow = false;
    rig.canvas->UpdateVirtualSize();
    // The position is only returned, not applied: callers that paint into a DC pass it to PaintTo,
    // while the paint event benchmarks scroll the window themselves. At zoom 32 the enlarged side
    // is 65536, giving (32128, 32368); at zoom 1 it is (384, 624).
    const int w = 2048 * zoom, h = 2048 * zoom;
    return wxPoint(std::max(0, (w - kClient.x) / 2), std::max(0, (h - kClient.y) / 2));
}

// Arguments: zoom, transparency, and whether each paint shows another frame
// (playback: the view is made anew) or repaints the same one.
void Paint(benchmark::State& state, wxDC& dc, const wxSize& size)
{
    CanvasRig& rig = Rig();
    const bool transparent = state.range(1) != 0, fresh = state.range(2) != 0;
    const wxImage& base = transparent ? rig.transparent : rig.opaque;
    // Two frames with equal pixels but their own data, as two frames of a sprite.
    const wxImage frames[2] = {base, base.Copy()};
    const wxPoint scroll = Prepare(rig, frames[0], int(state.range(0)));
    // Read after the second frame has been copied, so those 16 MB do not count as growth caused by
    // painting.
    const long before = ResidentKilobytes();
    int i = 0;
    for (auto _ : state) {
        // The index runs 1, 0, 1, 0, so even the first timed paint switches away from the frame
        // that Prepare set.
        if (fresh)
            rig.canvas->image = frames[++i & 1];
        rig.canvas->PaintTo(dc, wxRect(wxPoint(0, 0), size), scroll);
    }
    state.counters["rss_growth_MB"] = double(ResidentKilobytes() - before) / 1024.0;
    state.SetLabel(std::string(transparent ? "transparent" : "opaque") + (fresh ? ", new frame" : ", repaint"));
}

// Into a memory DC of the canvas's size: what the paint handler draws.
void BM_PaintToMemory(benchmark::State& state)
{
    // Declared before the DC so that it outlives it: the DC is destroyed first and lets go of the
    // bitmap.
    wxBitmap target(kClient.x, kClient.y, 24);
    wxMemoryDC dc(target);
    Paint(state, dc, kClient);
}
BENCHMARK(BM_PaintToMemory)
    ->ArgsProduct({{1, 8}, {0, 1}, {0, 1}})
    ->ArgNames({"zoom", "transparent", "fresh"})
    ->Unit(benchmark::kMillisecond);
// Zoom 32 is registered apart because the printed goals are set at that zoom and need the median
// of several repetitions. The argument names become part of the benchmark's name, and PrintGoals
// builds the same strings, so a change here has to be made there too.
BENCHMARK(BM_PaintToMemory)
    ->ArgsProduct({{32}, {0, 1}, {0, 1}})
    ->ArgNames({"zoom", "transparent", "fresh"})
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// The scroll position of step i of a walk that goes 20 scroll units (16
// pixels each) down from start and back, so every step is one unit.
wxPoint ScrollStep(const wxPoint& start, int i)
{
    // Step 1 is 16 pixels below start, step 20 is 320, step 21 is back at 304 and step 40 is at
    // start again. Neighbouring steps differ by exactly one unit, also where the walk turns and
    // where it wraps.
    const int k = i % 40;
    return wxPoint(start.x, start.y + (k < 20 ? k : 40 - k) * 16);
}

// Hands each position straight to PaintTo without moving the window, so the toolkit's own
// scrolling is not in the time.
void BM_ScrollToMemory(benchmark::State& state)
{
    CanvasRig& rig = Rig();
    const wxImage& frame = state.range(1) ? rig.transparent : rig.opaque;
    const wxPoint start = Prepare(rig, frame, int(state.range(0)));
    wxBitmap target(kClient.x, kClient.y, 24);
    wxMemoryDC dc(target);
    const long before = ResidentKilobytes();
    int i = 0;
    // i is raised before use, so the first timed paint is already one unit below start.
    for (auto _ : state)
        rig.canvas->PaintTo(dc, wxRect(wxPoint(0, 0), kClient), ScrollStep(start, ++i));
    state.counters["rss_growth_MB"] = double(ResidentKilobytes() - before) / 1024.0;
    state.SetLabel(state.range(1) ? "transparent, 16 px scroll" : "opaque, 16 px scroll");
}
BENCHMARK(BM_ScrollToMemory)
    ->ArgsProduct({{32}, {0, 1}})
    ->ArgNames({"zoom", "transparent"})
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_BoundReadyBitmapToMemory(benchmark::State& state)
{
    // GetSubImage returns an image of its own, so dropping the alpha here leaves the rig's frame
    // as it was. Without alpha the bitmap is drawn as a plain copy, with no blending, and its
    // conversion from wxImage happens before the timed loop.
    wxImage image = Rig().opaque.GetSubImage(wxRect(wxPoint(0, 0), kClient));
    image.ClearAlpha();
    const wxBitmap ready(image);
    wxBitmap target(kClient.x, kClient.y, 24);
    wxMemoryDC dc(target);
    for (auto _ : state)
        dc.DrawBitmap(ready, 0, 0, false);
}
BENCHMARK(BM_BoundReadyBitmapToMemory)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Through the real paint event on the shown window: refresh, let the
// toolkit paint, wait for the X server. The bound is a window of the same
// size whose paint handler draws a ready bitmap (new_bitmap:1 makes that
// bitmap from a ready image each time: the floor for showing new pixels).
bool PaintOnce(wxWindow* window, int& paints, const std::function<void()>& invalidate = {})
{
    // The caller's paint handler raises paints, which is how this function learns that the window
    // was painted. A given invalidate replaces the plain Refresh, as the scrolling benchmark
    // needs.
    const int before = paints;
    if (invalidate)
        invalidate();
    else
        window->Refresh(false);
    window->Update();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Update() may return before the paint event has been delivered, so events are dispatched
    // until the counter moves. The two-second limit turns a window that never paints, such as a
    // hidden one, into a false result instead of a hang.
    while (paints == before && std::chrono::steady_clock::now() < deadline) {
        if (auto* loop = dynamic_cast<wxEventLoop*>(wxEventLoopBase::GetActive()))
            loop->DispatchTimeout(1);
    }
    // Drawing requests are only queued for the X server; waiting until it has processed them
    // brings its work into the measured time.
    gdk_display_sync(gdk_display_get_default());
    return paints != before;
}

void BM_PaintEvent(benchmark::State& state)
{
    CanvasRig& rig = Rig();
    const bool fresh = state.range(2) != 0;
    const wxImage& base = state.range(1) ? rig.transparent : rig.opaque;
    const wxImage frames[2] = {base, base.Copy()};
    Prepare(rig, frames[0], int(state.range(0)));
    // Half the virtual size, turned from pixels into 16-pixel scroll units in one division: 65536
    // pixels give unit 2048, which is pixel 32768.
    rig.canvas->Scroll(rig.canvas->GetVirtualSize().x / 32, rig.canvas->GetVirtualSize().y / 32);
    int paints = 0;
    // Skip() passes the event on to the canvas's own paint handler; without it the event would be
    // counted but nothing drawn. The lambda has a name because Unbind finds a functor by its
    // address and must be given the same object.
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    rig.canvas->Bind(wxEVT_PAINT, count);
    // Uses up the paints still due from Prepare and Scroll, so that they are not taken for the
    // first timed one.
    Pump(100);
    const long before = ResidentKilobytes();
    int i = 0;
    for (auto _ : state) {
        if (fresh)
            rig.canvas->image = frames[++i & 1];
        if (!PaintOnce(rig.canvas, paints)) {
            // Leaves the loop with break, not return, so that the Unbind below still runs.
            state.SkipWithError("no paint event");
            break;
        }
    }
    // The canvas outlives this function while the handler refers to the local paints, so it has to
    // be removed before returning.
    rig.canvas->Unbind(wxEVT_PAINT, count);
    state.counters["rss_growth_MB"] = double(ResidentKilobytes() - before) / 1024.0;
    state.SetLabel(std::string(state.range(1) ? "transparent" : "opaque") + (fresh ? ", new frame" : ", repaint"));
}
BENCHMARK(BM_PaintEvent)
    ->ArgsProduct({{1, 8}, {0, 1}, {0, 1}})
    ->ArgNames({"zoom", "transparent", "fresh"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEvent)
    ->ArgsProduct({{32}, {0, 1}, {0, 1}})
    ->ArgNames({"zoom", "transparent", "fresh"})
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// One scroll unit per step through the toolkit's own scrolling, each step
// waited for until painted.
void BM_ScrollPaintEvent(benchmark::State& state)
{
    CanvasRig& rig = Rig();
    const wxImage& frame = state.range(1) ? rig.transparent : rig.opaque;
    Prepare(rig, frame, int(state.range(0)));
    const wxSize virtualSize = rig.canvas->GetVirtualSize();
    const wxPoint startUnits(virtualSize.x / 2 / 16, virtualSize.y / 2 / 16);
    rig.canvas->Scroll(startUnits);
    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    rig.canvas->Bind(wxEVT_PAINT, count);
    Pump(100);
    int i = 0;
    for (auto _ : state) {
        // ScrollStep works in pixels and Scroll in units, hence the conversion both ways: start
        // unit 2048 is pixel 32768, step 1 is 32784, which is unit 2049. As each step changes the
        // position, each one gives the toolkit something to paint.
        const wxPoint units = ScrollStep(wxPoint(startUnits.x * 16, startUnits.y * 16), ++i);
        if (!PaintOnce(rig.canvas, paints, [&] { rig.canvas->Scroll(units.x / 16, units.y / 16); })) {
            state.SkipWithError("no paint event");
            break;
        }
    }
    rig.canvas->Unbind(wxEVT_PAINT, count);
    state.SetLabel(state.range(1) ? "transparent, 16 px scroll" : "opaque, 16 px scroll");
}
BENCHMARK(BM_ScrollPaintEvent)
    ->ArgsProduct({{32}, {0, 1}})
    ->ArgNames({"zoom", "transparent"})
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_BoundReadyBitmapPaintEvent(benchmark::State& state)
{
    wxImage image = Rig().opaque.GetSubImage(wxRect(wxPoint(0, 0), kClient));
    image.ClearAlpha();
    const wxBitmap ready(image);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bound");
    auto* window = new wxWindow(frame, wxID_ANY);
    // Keeps the toolkit from erasing the background before the handler runs, which would add a
    // second fill to the bound.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    int paints = 0;
    const bool fresh = state.range(0) != 0;
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(window);
        // The conversion from image to bitmap sits inside the paint here, so new_bitmap:1 times it
        // together with the draw. The goals use new_bitmap:0.
        if (fresh)
            dc.DrawBitmap(wxBitmap(image), 0, 0, false);
        else
            dc.DrawBitmap(ready, 0, 0, false);
        ++paints;
    });
    frame->SetClientSize(kClient);
    frame->Show();
    Pump(300);
    for (auto _ : state)
        if (!PaintOnce(window, paints)) {
            state.SkipWithError("no paint event");
            break;
        }
    // The paint handler holds references to locals of this function. Destroy() only schedules the
    // deletion, so the Pump that follows has to carry it out before those locals go away.
    frame->Destroy();
    Pump(100);
}
BENCHMARK(BM_BoundReadyBitmapPaintEvent)->Arg(0)->Arg(1)->ArgName("new_bitmap")->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// The enlargement alone, fast against the plain reference, for one view.
void BM_ComposeView(benchmark::State& state)
{
    const wxImage& frame = Rig().transparent;
    // Points straight into the rig's image without copying, and both routines get the same source,
    // offsets and colours, so only the routine itself differs. No canvas or DC takes part.
    const ZoomSource source{frame.GetData(), frame.GetAlpha(), frame.GetWidth(), frame.GetHeight()};
    const PreviewColours colours = {{238, 238, 240}, {255, 255, 255}, {190, 190, 192}};
    const int zoom = int(state.range(0));
    // The same centring as in Prepare: at zoom 8 the side is 16384 pixels, giving offsets 7552 and
    // 7792.
    const int ox = std::max(0, (2048 * zoom - kClient.x) / 2), oy = std::max(0, (2048 * zoom - kClient.y) / 2);
    std::vector<unsigned char> out(size_t(kClient.x) * kClient.y * 3);
    for (auto _ : state) {
        if (state.range(1))
            ComposePreviewScalar(source, zoom, ox, oy, kClient.x, kClient.y, colours, out.data());
        else
            ComposePreviewFast(source, zoom, ox, oy, kClient.x, kClient.y, colours, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(state.range(1) ? "scalar" : "fast");
}
BENCHMARK(BM_ComposeView)->ArgsProduct({{1, 8, 32}, {0, 1}})->ArgNames({"zoom", "scalar"})->Unit(benchmark::kMillisecond);

// Real playback in the main window: 1000 frames in the grid, 5 s per speed.
void BM_PlaybackRate(benchmark::State& state)
{
    const int step = int(state.range(0));
    auto* main = new MainFrame();
    main->SetClientSize(1600, 900);
    main->Show();
    // The 1000 entries start as empty images, and the loop gives each its own 64 x 64 pixels. The
    // frames are written directly into the document, so the grid is told to reload only once all
    // are in place.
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
    size_t gridCellsBefore = 0;
    // The callback already installed is kept and called after counting, so playback still does its
    // usual work on each step. The test is needed because calling an empty std::function throws.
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
        event.Skip();
    });
    // An index into PreviewFpsSteps, not a rate; the nominal rate is looked up with the same index
    // below.
    preview->fpsStep = step;
    preview->UpdateControls();

    for (auto _ : state) {
        wxCommandEvent play(wxEVT_BUTTON, ID_PLAY);
        preview->GetEventHandler()->ProcessEvent(play);
        Pump(200);  // settle into the rhythm before counting
        // All counters restart together after the settling time, and the grid's running cell total
        // is noted instead of reset, so every figure covers the same five seconds.
        ticks = canvasPaints = gridPaints = 0;
        gridCellsBefore = main->grid->CellsDrawn();
        const auto start = std::chrono::steady_clock::now();
        Pump(5000);
        // Pump can overrun its time, so rates divide by the time really spent: 150 ticks in 5.01 s
        // are 29.94 fps, which is -0.2% against a nominal 30.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Required by UseManualTime; it also keeps the settling time out of the reported result.
        state.SetIterationTime(seconds);
        preview->GetEventHandler()->ProcessEvent(play);
        const double nominal = PreviewFpsSteps[step];
        const double fps = ticks / seconds;
        state.counters["fps"] = fps;
        state.counters["nominal"] = nominal;
        state.counters["deviation_pct"] = 100.0 * (fps - nominal) / nominal;
        // A run without a single tick reports 0 here instead of dividing by zero.
        state.counters["canvas_paints_per_tick"] = ticks ? double(canvasPaints) / ticks : 0;
        state.counters["grid_paints_per_tick"] = ticks ? double(gridPaints) / ticks : 0;
        const double cells = double(main->grid->CellsDrawn() - gridCellsBefore);
        state.counters["grid_cells_painted_per_tick"] = ticks ? cells / ticks : 0;
    }
    // As the handlers and the callback refer to locals, the window must be gone before this
    // function returns; the Pump below completes the deletion.
    main->Destroy();
    Pump(200);
}
// One iteration is fixed because each already lasts over five seconds. The range 0 to 7 has to
// agree with the loop over steps in PrintGoals.
BENCHMARK(BM_PlaybackRate)->DenseRange(0, 7)->ArgName("step")->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

// Finds results by name, so it must run after the benchmarks, and each string has to match a
// registered name and its arguments. The kind, zoom and fresh values are kept as text because they
// go straight into those names.
void PrintGoals(const GoalReporter& r)
{
    const std::string memoryBound = "BM_BoundReadyBitmapToMemory", eventBound = "BM_BoundReadyBitmapPaintEvent/new_bitmap:0";
    const std::string ready = "drawing a ready bitmap";
    std::printf("\nGoals, zoom 32, 2048 x 2048 frame, 1280 x 800 view, medians, against drawing a ready bitmap:\n");
    for (const char* kind : {"0", "1"}) {
        const std::string t = kind[0] == '1' ? " (transparent)" : " (opaque)";
        const std::string paint = std::string("zoom:32/transparent:") + kind + "/fresh:0";
        const std::string scroll = std::string("zoom:32/transparent:") + kind;
        r.Ratio("repaint unchanged, memory DC" + t, "BM_PaintToMemory/" + paint, ready, memoryBound, 1.5);
        r.Ratio("scroll step, memory DC" + t, "BM_ScrollToMemory/" + scroll, ready, memoryBound, 3.0);
        r.Ratio("repaint unchanged, paint event, wall" + t, "BM_PaintEvent/" + paint, ready, eventBound, 1.5);
        // The final true makes this the CPU time comparison; the line before it compares wall time
        // for the same pair.
        r.Ratio("repaint unchanged, paint event, CPU" + t, "BM_PaintEvent/" + paint, ready, eventBound, 1.5, true);
        r.Ratio("scroll step, paint event, wall" + t, "BM_ScrollPaintEvent/" + scroll, ready, eventBound, 3.0);
        r.Ratio("scroll step, paint event, CPU" + t, "BM_ScrollPaintEvent/" + scroll, ready, eventBound, 3.0, true);
    }

    std::printf("\nThe other zooms and first paints, against the same bounds:\n");
    for (const char* zoom : {"1", "8", "32"})
        for (const char* kind : {"0", "1"})
            for (const char* fresh : {"0", "1"}) {
                // Only "32" begins with a 3, so the first character is enough. Its fresh:1 runs
                // are still printed here, since the goals cover unchanged repaints alone.
                if (zoom[0] == '3' && fresh[0] == '0')
                    continue;  // the goals above
                const std::string args = std::string("zoom:") + zoom + "/transparent:" + kind + "/fresh:" + fresh;
                const std::string t = std::string(" at zoom ") + zoom + (kind[0] == '1' ? ", transparent" : ", opaque") +
                                      (fresh[0] == '1' ? ", first paint" : ", unchanged");
                r.ForScale("paint, memory DC" + t, "BM_PaintToMemory/" + args, ready, memoryBound);
                r.ForScale("paint event, wall" + t, "BM_PaintEvent/" + args, ready, eventBound);
            }
    for (const char* zoom : {"1", "8", "32"})
        r.ForScale(std::string("composing the view at zoom ") + zoom, std::string("BM_ComposeView/zoom:") + zoom + "/scalar:0",
                   "its scalar twin", std::string("BM_ComposeView/zoom:") + zoom + "/scalar:1");

    std::printf("\nPlayback, 1000 frames in the grid, 5 s per speed:\n");
    for (int step = 0; step < 8; ++step) {
        const std::string name = "BM_PlaybackRate/step:" + std::to_string(step);
        const double fps = r.Counter(name, "fps"), nominal = r.Counter(name, "nominal");
        const std::string what = "playback at " + GoalReporter::Figure(nominal, " fps") + " nominal";
        // A negative fps marks a speed without a result, for instance when a filter left it out.
        // The test on nominal also protects the division below.
        if (fps < 0 || nominal <= 0) {
            GoalReporter::ForScaleLine(what, "not measured in this run");
            continue;
        }
        char figure[160];
        std::snprintf(figure, sizeof figure, "%.2f fps reached (%+.1f%%), %.2f canvas and %.2f grid paints a step", fps,
                      100.0 * (fps - nominal) / nominal, r.Counter(name, "canvas_paints_per_tick"),
                      r.Counter(name, "grid_paints_per_tick"));
        GoalReporter::ForScaleLine(what, figure);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first because every window needs the running toolkit, and stays in scope until the
    // last window is gone. Exit code 2 reports that the session did not start.
    GuiBenchSession session(argc, argv);
    if (!session.Started())
        return 2;
    InitializeInterleaved(argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintGoals(reporter);
    benchmark::Shutdown();
    // If no benchmark used the rig, this call builds it just to destroy it. The closing Pump
    // performs the deletion while the session still exists.
    if (Rig().frame)
        Rig().frame->Destroy();
    Pump(100);
    return 0;
}
