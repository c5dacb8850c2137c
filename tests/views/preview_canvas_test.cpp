/*
 * Puts a PreviewCanvas in a real top-level window and checks the pixels it paints and the way its
 * zoom answers to resizing and the mouse wheel. Tests set image, zoom and fitToWindow directly,
 * then either paint into a bitmap at a scroll offset of their choosing or scroll the window and
 * capture it. The later tests compare the whole view with a reference picture from
 * ComposePreviewScalar, so that a view kept from an earlier paint cannot go stale unnoticed. Code
 * that relies on window scrolling must call UpdateVirtualSize after changing image or zoom. The
 * appearance flag is global, so tests change it under a ScopedDark guard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "support/gui_harness.h"
#include "views/preview_canvas.h"
#include "app/main_frame.h"
#include "views/preview_panel.h"
#include "views/theme_palette.h"

namespace {

// A canvas alone in a top-level window, so its client size is the window's.
struct CanvasWindow {
    wxFrame* frame = nullptr;
    PreviewCanvas* canvas = nullptr;

    // Shows the frame before sizing it, because Resize waits for the canvas to really reach the
    // requested size. The assertion sits in Resize because gtest's ASSERT macros cannot be used in
    // a constructor.
    explicit CanvasWindow(const wxSize& client)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas");
        canvas = new PreviewCanvas(frame);
        frame->Show();
        Resize(client);
    }
    // Destroying a top-level window is deferred, so events are pumped until the frame has left
    // wxTopLevelWindows. Without the wait a dying window could reach into the next test. After
    // deletion the pointer serves only as a value to search for.
    ~CanvasWindow()
    {
        frame->Destroy();
        gui::PumpUntil([this] { return !wxTopLevelWindows.Find(frame); });
    }
    void Resize(const wxSize& client)
    {
        // The canvas fills the frame; its own client area loses the room of
        // any scrollbar the virtual size calls for.
        frame->SetClientSize(client);
        // The window system may apply a new size later, so events are pumped until the canvas has
        // it. A failed assertion after that leaves only Resize, and the calling test goes on.
        gui::PumpUntil([&] { return canvas->GetSize() == client; });
        ASSERT_EQ(canvas->GetSize(), client);
    }
    // The order matters: FitZoom needs the new image, and the virtual size needs the new zoom.
    // fitToWindow is left as it was, so a later resize still recomputes the zoom if fit mode is
    // on.
    void Show(const wxImage& image)
    {
        canvas->image = image;
        canvas->zoom = canvas->FitZoom();
        canvas->UpdateVirtualSize();
    }
};

// Paints a view of the given size without using the window's own scroll position. The scroll
// argument is the image position, in zoomed pixels, that lands at the bitmap's top left.
wxImage Paint(PreviewCanvas* canvas, const wxSize& size, const wxPoint& scroll = wxPoint(0, 0))
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the memory DC's life before the conversion, so the bitmap is no
        // longer selected into a DC when its pixels are read.
        wxMemoryDC dc(bitmap);
        canvas->PaintTo(dc, wxRect(wxPoint(0, 0), size), scroll);
    }
    return bitmap.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Source pixel colours that encode their own coordinates.
wxImage CoordinateFrame(int w, int h, unsigned char alpha = 255)
{
    // The pixel data starts uninitialised, and SetAlpha without arguments only allocates the alpha
    // channel. The loops must therefore write the colour and alpha of every pixel.
    wxImage image(w, h, false);
    image.SetAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red and green hold the low eight bits of x and y, blue their next four bits each.
            // Pixel (1279, 1099) becomes red 255, green 75, blue 4 + 4 * 16 = 68. Colours stay
            // unique up to 4096 pixels a side, so a wrong source pixel cannot pass by chance.
            image.SetRGB(x, y, static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                         static_cast<unsigned char>(((x >> 8) & 15) | ((y >> 8) << 4)));
            image.SetAlpha(x, y, alpha);
        }
    return image;
}

// Builds a wheel event by filling its fields directly. With a delta of 120, a rotation of 120 is
// one full notch and smaller values are the partial steps a touchpad sends.
wxMouseEvent Wheel(int rotation, int modifiers, wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL)
{
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_wheelAxis = axis;
    event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    event.m_altDown = (modifiers & wxMOD_ALT) != 0;
    return event;
}

// Sets the global appearance for one scope. The member initialiser reads the old value before the
// constructor body overwrites it, and the destructor puts it back even when an ASSERT leaves the
// test early.
struct ScopedDark {
    bool saved = darkAppearance;
    explicit ScopedDark(bool dark) { darkAppearance = dark; }
    ~ScopedDark() { darkAppearance = saved; }
};

}  // namespace

TEST(PreviewCanvas, StartsEmptyInFitModeAndPaintsOnlyTheBackground)
{
    CanvasWindow window({200, 100});
    PreviewCanvas* canvas = window.canvas;
    EXPECT_FALSE(canvas->image.IsOk());
    EXPECT_EQ(canvas->zoom, 4);
    EXPECT_TRUE(canvas->fitToWindow);
    EXPECT_EQ(canvas->GetName(), "panel");
    EXPECT_EQ(canvas->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_EQ(canvas->GetBackgroundColour(), ThemeBackground());
    EXPECT_EQ(canvas->FitZoom(), 4) << "no image keeps the zoom";
    canvas->UpdateVirtualSize();
    EXPECT_EQ(canvas->GetVirtualSize(), canvas->GetClientSize()) << "0 x 0 virtual size shows no scrollbars";
    const wxImage painted = Paint(canvas, {200, 100});
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(100, 50), wxPoint(199, 99)})
        EXPECT_EQ(At(painted, p.x, p.y), ThemeBackground());
}

TEST(PreviewCanvas, FitZoomFollowsTheClientSize)
{
    struct Case {
        wxSize frame, client;
        int zoom;
    };
    // The zoom is the largest whole factor at which both sides fit, held between 1 and 32. For 32
    // x 32 in 300 x 200 the height decides: 200 / 32 gives 6. For 60 x 20 the width does: 300 / 60
    // gives 5. A 4 x 4 frame would reach 250 and stops at 32, and 500 x 400 does not fit at all
    // and stays at 1.
    const Case cases[] = {
        {{32, 32}, {300, 200}, 6},
        {{4, 4}, {1000, 1000}, 32},
        {{500, 400}, {300, 200}, 1},
        {{60, 20}, {300, 200}, 5},
    };
    CanvasWindow window({300, 200});
    for (const auto& c : cases) {
        window.Show(wxImage());  // no scrollbars left over from the case before
        window.Resize(c.client);
        window.Show(gui::SolidFrame(c.frame.x, c.frame.y, *wxRED));
        EXPECT_EQ(window.canvas->zoom, c.zoom) << c.frame.x << "x" << c.frame.y;
        EXPECT_EQ(window.canvas->GetVirtualSize().x >= c.frame.x * c.zoom, true);
    }
    // In fit mode a resize recomputes the zoom; in manual mode it does not.
    window.Show(wxImage());
    window.Resize({300, 200});
    window.Show(gui::SolidFrame(32, 32, *wxRED));
    ASSERT_EQ(window.canvas->zoom, 6);
    // 130 / 32 gives 4, so the width now decides instead of the height. The same zoom of 4 must
    // then survive growing back to 300 once fit mode is off, where fitting would give 6.
    window.Resize({130, 200});
    EXPECT_EQ(window.canvas->zoom, 4);
    window.canvas->fitToWindow = false;
    window.Resize({300, 200});
    EXPECT_EQ(window.canvas->zoom, 4);
}

TEST(PreviewCanvas, CtrlWheelZoomsWithinLimitsAndOtherWheelsScroll)
{
    CanvasWindow window({200, 200});
    PreviewCanvas* canvas = window.canvas;
    window.Show(gui::SolidFrame(20, 20, *wxBLUE));
    ASSERT_EQ(canvas->zoom, 10);

    struct Case {
        const char* name;
        int startZoom;
        std::vector<wxMouseEvent> events;
        int zoom;
        bool fit, skipped;
    };
    // A skipped event is left to normal scrolling; one that is not skipped was consumed as a zoom
    // gesture even if the zoom stayed the same. Fit mode ends only when a full step was asked for,
    // including one stopped at a limit. Twelve rotations of 10 add up to 120 and make one step,
    // while 40 + 40 = 80 makes none. In the case past the top, a remembered 60 would turn the
    // following -120 into -60 and leave the zoom at 32 instead of 31.
    const Case cases[] = {
        {"ctrl up", 10, {Wheel(120, wxMOD_CONTROL)}, 11, false, false},
        {"ctrl down", 10, {Wheel(-120, wxMOD_CONTROL)}, 9, false, false},
        {"top stays", 32, {Wheel(120, wxMOD_CONTROL)}, 32, false, false},
        {"bottom stays", 1, {Wheel(-120, wxMOD_CONTROL)}, 1, false, false},
        // Half a notch past the top is dropped, not owed before zooming back.
        {"rotation past the top is dropped",
         32,
         {Wheel(180, wxMOD_CONTROL), Wheel(-120, wxMOD_CONTROL)},
         31,
         false,
         false},
        {"zero rotation is not a step out", 10, {Wheel(0, wxMOD_CONTROL)}, 10, true, false},
        {"touchpad swipe is one step",
         10,
         std::vector<wxMouseEvent>(12, Wheel(10, wxMOD_CONTROL)),
         11,
         false,
         false},
        {"partial swipe waits", 10, {Wheel(40, wxMOD_CONTROL), Wheel(40, wxMOD_CONTROL)}, 10, true, false},
        {"sideways swipe scrolls", 10, {Wheel(120, wxMOD_CONTROL, wxMOUSE_WHEEL_HORIZONTAL)}, 10, true, true},
        {"plain wheel scrolls", 10, {Wheel(120, 0)}, 10, true, true},
        {"ctrl+shift scrolls", 10, {Wheel(120, wxMOD_CONTROL | wxMOD_SHIFT)}, 10, true, true},
        {"ctrl+alt scrolls", 10, {Wheel(-120, wxMOD_CONTROL | wxMOD_ALT)}, 10, true, true},
    };
    for (const auto& c : cases) {
        // A fresh canvas state: leftover rotation belongs to the previous case.
        CanvasWindow fresh({200, 200});
        fresh.Show(gui::SolidFrame(20, 20, *wxBLUE));
        // Sets the zoom behind the canvas's back, without updating the virtual size. The width
        // check below therefore expects the wheel handler to do that even at a limit: starting and
        // staying at 32 must give 20 * 32 = 640.
        fresh.canvas->zoom = c.startZoom;
        bool skipped = false;
        // Each event is copied because the cases are const and the handler may mark the event as
        // skipped. After the loop, skipped holds the answer for the last event.
        for (auto event : c.events) {
            fresh.canvas->OnMouseWheel(event);
            skipped = event.GetSkipped();
        }
        EXPECT_EQ(fresh.canvas->zoom, c.zoom) << c.name;
        EXPECT_EQ(fresh.canvas->fitToWindow, c.fit) << c.name;
        EXPECT_EQ(skipped, c.skipped) << c.name;
        if (!c.skipped) {
            // The virtual size is never smaller than the client area: at zoom 9 the image is 180
            // wide but 200 is reported, and at zoom 11 it is 220.
            EXPECT_EQ(fresh.canvas->GetVirtualSize().x, std::max(200, 20 * c.zoom)) << c.name;
        }
    }

    // Through the event table, and turning fit mode off so a resize keeps it.
    wxMouseEvent up = Wheel(120, wxMOD_CONTROL);
    up.SetEventObject(canvas);
    // Goes through the event handler, so the test also fails if OnMouseWheel is no longer bound to
    // the wheel event. The direct calls elsewhere would not notice that.
    canvas->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(canvas->zoom, 11);
    window.Resize({100, 100});
    EXPECT_EQ(canvas->zoom, 11);
    // Piling up past the limit does not have to be unwound first.
    for (int i = 0; i < 40; ++i) {
        wxMouseEvent more = Wheel(120, wxMOD_CONTROL);
        canvas->OnMouseWheel(more);
    }
    // From 11, 21 notches reach 32 and the other 19 must leave nothing behind, so a single notch
    // down gives 31 at once.
    EXPECT_EQ(canvas->zoom, 32);
    wxMouseEvent down = Wheel(-120, wxMOD_CONTROL);
    canvas->OnMouseWheel(down);
    EXPECT_EQ(canvas->zoom, 31);
}

TEST(PreviewCanvas, CheckerboardShowsThroughTransparencyInBothAppearances)
{
    for (bool dark : {false, true}) {
        // Declared before the window, so the canvas is created with this appearance already in
        // force and is gone before the old one returns.
        ScopedDark scoped(dark);
        CanvasWindow window({64, 48});
        PreviewCanvas* canvas = window.canvas;
        // 5 x 3 frame at zoom 4: 20 x 12 pixels, clear except one opaque pixel
        // and one half-covered one.
        wxImage frame = gui::SolidFrame(5, 3, *wxBLACK, 0);
        frame.SetRGB(4, 2, 200, 10, 20);
        frame.SetAlpha(4, 2, 255);
        frame.SetAlpha(1, 2, 128);
        canvas->image = frame;
        canvas->zoom = 4;
        canvas->fitToWindow = false;
        canvas->UpdateVirtualSize();
        const wxImage painted = Paint(canvas, {64, 48});
        SCOPED_TRACE(dark ? "dark" : "light");
        // A square has the first colour when x / 8 + y / 8 is even. (8, 0) gives 1, the second
        // colour; (19, 7) gives 2 + 0, the first.
        EXPECT_EQ(At(painted, 0, 0), ThemeChecker1());
        EXPECT_EQ(At(painted, 7, 7), ThemeChecker1());
        EXPECT_EQ(At(painted, 8, 0), ThemeChecker2()) << "squares are 8 screen pixels, not zoomed";
        EXPECT_EQ(At(painted, 0, 8), ThemeChecker2());
        EXPECT_EQ(At(painted, 8, 8), ThemeChecker1());
        EXPECT_EQ(At(painted, 19, 7), ThemeChecker1());
        EXPECT_EQ(At(painted, 16, 0), ThemeChecker1());
        // Frame pixel (4, 2) covers x 16 to 19 and y 8 to 11 at zoom 4, so (18, 10) lies inside
        // it.
        EXPECT_EQ(At(painted, 18, 10), wxColour(200, 10, 20)) << "opaque pixel covers the checker";
        // Frame pixel (1, 2) covers x 4 to 7 and y 8 to 11. It is black with alpha 128, so about
        // half of the checker's red remains; the tolerance of 3 allows for rounding.
        const wxColour half = At(painted, 5, 9);  // over a second-colour square
        EXPECT_NEAR(half.Red(), ThemeChecker2().Red() / 2, 3) << "half alpha blends";
        EXPECT_EQ(At(painted, 20, 0), ThemeBackground()) << "checker stops at the image";
        EXPECT_EQ(At(painted, 0, 12), ThemeBackground());
        EXPECT_EQ(At(painted, 63, 47), ThemeBackground());
    }
}

TEST(PreviewCanvas, ScrolledPaintUsesTheCheckerGridOfTheWholeImage)
{
    CanvasWindow window({40, 40});
    PreviewCanvas* canvas = window.canvas;
    canvas->image = gui::SolidFrame(10, 10, *wxBLACK, 0);
    canvas->zoom = 10;
    canvas->UpdateVirtualSize();
    // Scrolled by (3, 13): client (0, 0) is image pixel (3, 13), inside the
    // square at (0, 8), which has the second colour.
    const wxImage painted = Paint(canvas, {40, 40}, {3, 13});
    EXPECT_EQ(At(painted, 0, 0), ThemeChecker2());
    EXPECT_EQ(At(painted, 4, 0), ThemeChecker2());
    EXPECT_EQ(At(painted, 5, 0), ThemeChecker1()) << "square (8, 8) starts at client x 5";
    EXPECT_EQ(At(painted, 5, 3), ThemeChecker2()) << "row (8, 16) starts at client y 3";
}

TEST(PreviewCanvas, LargeFrameAtZoom32PaintsTheVisiblePartOnly)
{
    // Scaling the whole 1280 x 1100 frame 32 times would need 4.3 GB and
    // exceed the drawing surface's 32767-pixel limit.
    CanvasWindow window({400, 300});
    PreviewCanvas* canvas = window.canvas;
    canvas->image = CoordinateFrame(1280, 1100);
    canvas->zoom = 32;
    canvas->fitToWindow = false;
    canvas->UpdateVirtualSize();
    EXPECT_EQ(canvas->GetVirtualSize(), wxSize(40960, 35200));

    struct Case {
        wxPoint scroll;
    };
    // The two ends of the scroll range, and a position that starts inside a zoomed pixel: 20007 is
    // 7 screen pixels into column 625, and 17003 is 11 into row 531.
    const Case cases[] = {{{0, 0}}, {{40960 - 400, 35200 - 300}}, {{20000 + 7, 17000 + 3}}};
    for (const auto& c : cases) {
        const wxImage painted = Paint(canvas, {400, 300}, c.scroll);
        for (const wxPoint p : {wxPoint(0, 0), wxPoint(399, 0), wxPoint(0, 299), wxPoint(399, 299), wxPoint(200, 150)}) {
            // Integer division by the zoom maps a position in the zoomed image back to its source
            // pixel, whose colour encodes its own coordinates.
            const int sx = (c.scroll.x + p.x) / 32, sy = (c.scroll.y + p.y) / 32;
            EXPECT_EQ(At(painted, p.x, p.y), wxColour(canvas->image.GetRed(sx, sy), canvas->image.GetGreen(sx, sy),
                                                      canvas->image.GetBlue(sx, sy)))
                << "scroll " << c.scroll.x << "," << c.scroll.y << " at " << p.x << "," << p.y;
        }
    }

    // The real paint handler, scrolled to the far corner, as the screen shows it.
    canvas->Scroll(canvas->GetVirtualSize().x, canvas->GetVirtualSize().y);
    gui::Pump(50);
    const wxPoint origin = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
    ASSERT_GT(origin.x, 32767) << "scrolled beyond what a drawing surface can hold";
    const wxImage screen = gui::RenderToImage(canvas);
    ASSERT_TRUE(screen.IsOk());
    const wxSize client = canvas->GetClientSize();
    // Points clear of the scrollbars that GTK lays over the edges.
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(client.x - 20, client.y - 20), wxPoint(client.x / 2, client.y / 2)}) {
        const int sx = (origin.x + p.x) / 32, sy = (origin.y + p.y) / 32;
        // The toolkit may let the view run a little past the image's end.
        const wxColour expected = sx < 1280 && sy < 1100 ? wxColour(canvas->image.GetRed(sx, sy),
                                                                     canvas->image.GetGreen(sx, sy),
                                                                     canvas->image.GetBlue(sx, sy))
                                                           : ThemeBackground();
        EXPECT_EQ(At(screen, p.x, p.y), expected)
            << p.x << "," << p.y;
    }
}

TEST(PreviewCanvas, ScreenshotsAtFitAndHighZoom)
{
    // A round sprite with a soft edge over transparency. Set
    // QUORVEL_SCREENSHOT_DIR to a folder to keep the pictures.
    wxImage sprite = gui::SolidFrame(40, 30, wxColour(30, 140, 60), 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int dx = x - 20, dy = y - 15, d2 = dx * dx + dy * dy;
            // Opaque inside radius 12, alpha 120 up to radius 14 and clear beyond, compared as
            // squared distances. The stripes run through the centre pixel (20, 15), since 35 is
            // divisible by 7, so the checks below expect the stripe colour there.
            sprite.SetAlpha(x, y, d2 < 144 ? 255 : d2 < 196 ? 120 : 0);
            if ((x + y) % 7 == 0)
                sprite.SetRGB(x, y, 230, 200, 40);
        }
    gui::MainFrameFixture frame;
    PreviewPanel* preview = frame->preview;
    // The frame must be in the document before the panel is told to show index 0.
    frame->document.frames = {sprite};
    preview->current = 0;
    preview->ShowCurrentFrame(true);
    preview->UpdateControls();
    gui::Pump(100);
    PreviewCanvas* canvas = preview->canvas;
    const int fit = canvas->zoom;
    EXPECT_EQ(fit, FitZoomFor(true, sprite.GetSize(), canvas->GetClientSize(), 4));
    EXPECT_GT(fit, 1);

    const char* folder = std::getenv("QUORVEL_SCREENSHOT_DIR");
    // Captures by reference, so each call reads the zoom and scroll position of that moment. A
    // failed ASSERT leaves only this lambda, and the test goes on.
    auto check = [&](const char* name) {
        const wxImage screen = gui::RenderToImage(canvas);
        ASSERT_TRUE(screen.IsOk());
        const wxPoint origin = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        // The sprite's centre pixel, wherever it lands in the view.
        const int cx = 20 * canvas->zoom + canvas->zoom / 2 - origin.x;
        const int cy = 15 * canvas->zoom + canvas->zoom / 2 - origin.y;
        // The colour is checked only when the centre lies inside the view. Otherwise the capture
        // must still succeed, but no pixel is compared.
        if (cx >= 0 && cy >= 0 && cx < screen.GetWidth() && cy < screen.GetHeight()) {
            EXPECT_EQ(At(screen, cx, cy), wxColour(sprite.GetRed(20, 15), sprite.GetGreen(20, 15), sprite.GetBlue(20, 15)))
                << name;
        }
        if (folder) {
            EXPECT_TRUE(gui::SaveScreenshot(frame.get(), wxString(folder) + "/" + name + ".png"));
        }
    };
    check("preview-fit");
    // Fit mode goes off first, because a resize handled while events are pumped would otherwise
    // replace the zoom of 24.
    canvas->fitToWindow = false;
    canvas->zoom = 24;
    canvas->UpdateVirtualSize();
    // The division treats one scroll unit as 16 pixels: 30 - 5 = 25 units across and 22 - 5 = 17
    // down. If the view can scroll that far, its origin is (400, 272) and the sprite's centre
    // appears near (92, 100), clear of the top left corner.
    canvas->Scroll(20 * 24 / 16 - 5, 15 * 24 / 16 - 5);
    canvas->Refresh();
    gui::Pump(100);
    check("preview-zoom24");
}

TEST(PreviewCanvas, RepaintFollowsEveryChangeOfWhatIsShown)
{
    CanvasWindow window({64, 48});
    PreviewCanvas* canvas = window.canvas;
    wxImage red = gui::SolidFrame(8, 8, *wxRED);
    red.SetAlpha(0, 0, 0);  // one clear pixel, so the checker shows there
    canvas->image = red;
    canvas->zoom = 4;
    canvas->fitToWindow = false;
    canvas->UpdateVirtualSize();
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 10, 10), *wxRED);
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 10, 10), *wxRED) << "an unchanged repaint";
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 1, 1), ThemeChecker1());

    canvas->image = gui::SolidFrame(8, 8, *wxBLUE);
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 10, 10), *wxBLUE) << "another frame";
    canvas->image = red;
    canvas->zoom = 8;
    // At zoom 8 the image is 64 wide, so x 40 shows frame column 5. Back at zoom 4 it is only 32
    // wide, and the same point must return to the background.
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 40, 10), *wxRED) << "a new zoom";
    canvas->zoom = 4;
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 40, 10), ThemeBackground());
    // Client (1, 1) is image position (3, 1), still within the clear pixel's 4 x 4 block. With a
    // scroll of 4 it is (5, 1), in the red pixel beside it.
    EXPECT_EQ(At(Paint(canvas, {64, 48}, {2, 0}), 1, 1), ThemeChecker1()) << "scrolled over the clear pixel";
    EXPECT_EQ(At(Paint(canvas, {64, 48}, {4, 0}), 1, 1), *wxRED) << "scrolled past it";
    {
        ScopedDark dark(true);
        EXPECT_EQ(At(Paint(canvas, {64, 48}), 1, 1), ThemeChecker1()) << "the dark checker";
        EXPECT_EQ(ThemeChecker1(), ThemePalette::CheckerDark1);
    }
    canvas->SetBackgroundColour(*wxGREEN);
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 50, 40), *wxGREEN) << "a new background colour";
    EXPECT_EQ(At(Paint(canvas, {32, 16}), 31, 15), *wxRED) << "a smaller area";
    canvas->image = wxImage();
    EXPECT_EQ(At(Paint(canvas, {64, 48}), 10, 10), *wxGREEN) << "no image";
}

TEST(PreviewCanvas, MaskColourShowsTheCheckerboard)
{
    CanvasWindow window({32, 32});
    wxImage masked(4, 4);
    masked.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 255);
    masked.SetRGB(3, 3, 10, 20, 30);
    masked.SetMaskColour(255, 0, 255);
    window.canvas->image = masked;
    // No virtual size update is needed, as PaintTo is given its area and offset. The only unmasked
    // pixel, (3, 3), covers 12 to 15 both ways, so (14, 14) shows its colour.
    window.canvas->zoom = 4;
    const wxImage painted = Paint(window.canvas, {32, 32});
    EXPECT_EQ(At(painted, 1, 1), ThemeChecker1());
    EXPECT_EQ(At(painted, 14, 14), wxColour(10, 20, 30));
}

namespace {

// What the canvas must show for the view of size at origin, from the plain
// reference composer.
wxImage Expected(PreviewCanvas* canvas, const wxSize& size, const wxPoint& origin)
{
    wxImage shown = canvas->image;
    if (shown.IsOk() && shown.HasMask() && !shown.HasAlpha()) {
        // InitAlpha turns the mask into alpha and drops the mask. Working on a copy keeps the
        // canvas's own image unchanged, so computing the expected picture cannot affect later
        // paints.
        shown = shown.Copy();
        shown.InitAlpha();
    }
    ZoomSource source;
    // The source borrows the buffers of shown, which must stay alive and unmodified until the
    // composer returns. Without an image it keeps its default state, and the result should be
    // plain background.
    if (shown.IsOk())
        source = ZoomSource{shown.GetData(), shown.GetAlpha(), shown.GetWidth(), shown.GetHeight()};
    auto rgb = [](const wxColour& c, unsigned char* out) {
        out[0] = c.Red();
        out[1] = c.Green();
        out[2] = c.Blue();
    };
    PreviewColours colours;
    rgb(canvas->GetBackgroundColour(), colours.background);
    rgb(ThemeChecker1(), colours.checker1);
    rgb(ThemeChecker2(), colours.checker2);
    // The buffer is not cleared, so the composer has to write every pixel for the comparison to
    // mean anything.
    wxImage out(size.x, size.y, false);
    EXPECT_TRUE(ComposePreviewScalar(source, ClampPreviewZoom(canvas->zoom), origin.x, origin.y, size.x, size.y,
                                     colours, out.GetData()));
    return out;
}

// The first pixel where two pictures differ, as text; empty when they match.
std::string Difference(const wxImage& a, const wxImage& b)
{
    // Comparing sizes first keeps the loops from reading outside the smaller picture.
    if (a.GetSize() != b.GetSize())
        return "sizes differ";
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (At(a, x, y) != At(b, x, y))
                return wxString::Format("at %d,%d: %s instead of %s", x, y, At(a, x, y).GetAsString(wxC2S_HTML_SYNTAX),
                                        At(b, x, y).GetAsString(wxC2S_HTML_SYNTAX))
                    .utf8_string();
    return {};
}

// A frame with clear, half-covered and opaque pixels that all differ.
wxImage PatternFrame(int w, int h, int seed)
{
    wxImage image(w, h, false);
    image.SetAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            image.SetRGB(x, y, static_cast<unsigned char>(x * 13 + seed), static_cast<unsigned char>(y * 7 + seed),
                         static_cast<unsigned char>((x ^ y) * 5));
            // The clear test comes first and wins over the others. With seed 0, (0, 0) is clear,
            // (1, 0) is half covered because 1 * 0 is divisible by 3, and (1, 1) is opaque. The
            // seed shifts the clear pixels as well as red and green.
            image.SetAlpha(x, y, (x + y + seed) % 5 == 0 ? 0 : (x * y) % 3 == 0 ? 128 : 255);
        }
    return image;
}

}  // namespace

// The kept view is used again only while everything it shows is unchanged;
// each change below must show on the very next paint.
TEST(PreviewCanvas, KeptViewFollowsEveryChangeOfWhatItShows)
{
    CanvasWindow window({90, 70});
    PreviewCanvas* canvas = window.canvas;
    canvas->fitToWindow = false;
    struct Change {
        const char* name;
        std::function<void(PreviewCanvas*, wxSize&, wxPoint&)> apply;
    };
    // The changes add up: each starts from the state the one before it left, so their order
    // matters. The alpha edits need a frame that has alpha, and the mask follows a frame without
    // it, which makes Expected take its mask branch. The edits in place assign no new image, so
    // noticing assignments alone would not be enough.
    const Change changes[] = {
        {"unchanged", [](PreviewCanvas*, wxSize&, wxPoint&) {}},
        {"another frame of the same size", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image = PatternFrame(20, 15, 9); }},
        {"the shown frame edited through its own methods",
         [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image.SetRGB(wxRect(0, 0, 20, 15), 1, 2, 3); }},
        {"its alpha edited", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image.SetAlpha(3, 3, 255); }},
        {"its alpha dropped", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image.ClearAlpha(); }},
        {"another frame without alpha",
         [](PreviewCanvas* c, wxSize&, wxPoint&) {
             wxImage other = PatternFrame(20, 15, 5);
             other.ClearAlpha();
             c->image = other;
         }},
        {"a mask colour set",
         [](PreviewCanvas* c, wxSize&, wxPoint&) {
             // Gives a 4 x 4 block the mask colour first, so that the mask has pixels to hide.
             c->image.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 255);
             c->image.SetMaskColour(255, 0, 255);
         }},
        {"a frame of another size", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image = PatternFrame(30, 11, 4); }},
        {"zoom", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->zoom = 3; }},
        {"scroll", [](PreviewCanvas*, wxSize&, wxPoint& scroll) { scroll = wxPoint(5, 2); }},
        {"background colour", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->SetBackgroundColour(wxColour(1, 200, 3)); }},
        {"dark appearance", [](PreviewCanvas*, wxSize&, wxPoint&) { darkAppearance = !darkAppearance; }},
        {"client size", [](PreviewCanvas*, wxSize& size, wxPoint&) { size = wxSize(61, 83); }},
        {"no image", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image = wxImage(); }},
        {"an image again", [](PreviewCanvas* c, wxSize&, wxPoint&) { c->image = PatternFrame(20, 15, 2); }},
    };
    // Changes nothing by itself; it restores the appearance after the list flips the global flag.
    ScopedDark restore(darkAppearance);
    canvas->image = PatternFrame(20, 15, 0);
    canvas->zoom = 4;
    wxSize size(90, 70);
    wxPoint scroll(0, 0);
    // Besides checking the start, this paint gives the canvas a view to keep, so that the first
    // change already has something that could go stale.
    EXPECT_EQ(Difference(Paint(canvas, size, scroll), Expected(canvas, size, scroll)), "");
    for (const Change& change : changes) {
        change.apply(canvas, size, scroll);
        const wxImage first = Paint(canvas, size, scroll);
        EXPECT_EQ(Difference(first, Expected(canvas, size, scroll)), "") << change.name;
        // The second paint has identical inputs and may come from the kept view, so it must match
        // the first pixel for pixel.
        EXPECT_EQ(Difference(Paint(canvas, size, scroll), first), "") << change.name << ", painted again";
    }
}

// A new frame whose data could sit where a released frame's was must not
// bring back the released frame's picture.
TEST(PreviewCanvas, KeptViewNeverOutlivesItsFrame)
{
    CanvasWindow window({40, 40});
    PreviewCanvas* canvas = window.canvas;
    canvas->fitToWindow = false;
    canvas->zoom = 4;
    // Frames of equal size alternate between blue and red, so a released buffer may well be handed
    // out again for the next one. A view recognised by its address alone would then show the wrong
    // colour.
    for (int round = 0; round < 8; ++round) {
        canvas->image = gui::SolidFrame(8, 8, round % 2 ? *wxRED : *wxBLUE);
        EXPECT_EQ(At(Paint(canvas, {40, 40}), 10, 10), round % 2 ? *wxRED : *wxBLUE) << round;
        canvas->image = wxImage();  // the canvas held the only other reference
    }
}

// Scrolling moves the kept pixels and composes what came into view; every
// step must look exactly like a view composed from nothing.
TEST(PreviewCanvas, ScrolledViewMatchesAFreshlyComposedOne)
{
    CanvasWindow window({96, 64});
    PreviewCanvas* canvas = window.canvas;
    canvas->fitToWindow = false;
    canvas->image = PatternFrame(50, 40, 1);
    canvas->zoom = 5;
    const wxSize size(96, 64);
    // The zoomed image is 250 x 200. The path has one-pixel and long moves in both directions.
    // From (0, 63) to (95, 0) only a single pixel of the old view can be reused, and from (95, 0)
    // to (96, 64) none, as the move equals the height. (154, 136) is the last position filled by
    // the image; (200, 140) runs past it and shows background on the right and below.
    const wxPoint path[] = {{0, 0},    {0, 16},  {0, 17},   {16, 17}, {15, 17}, {15, 1},  {40, 30}, {1, 30},
                            {47, 31},  {47, 0},  {0, 63},   {95, 0},  {96, 64}, {200, 140}, {154, 136}, {150, 100},
                            {152, 10}, {10, 10}, {11, 9},   {0, 0}};
    for (const wxPoint& scroll : path) {
        const wxImage painted = Paint(canvas, size, scroll);
        EXPECT_EQ(Difference(painted, Expected(canvas, size, scroll)), "") << "scroll " << scroll.x << "," << scroll.y;
    }
}

// The same through the window's own scrolling and the screen.
TEST(PreviewCanvas, WindowScrolledStepByStepShowsTheRightPixels)
{
    CanvasWindow window({160, 120});
    PreviewCanvas* canvas = window.canvas;
    canvas->fitToWindow = false;
    canvas->image = PatternFrame(60, 50, 3);
    canvas->zoom = 6;
    canvas->UpdateVirtualSize();
    const wxPoint units[] = {{0, 0}, {0, 1}, {1, 1}, {3, 2}, {2, 2}, {2, 9}, {0, 0}};
    for (const wxPoint& u : units) {
        canvas->Scroll(u);
        const wxImage screen = gui::RenderToImage(canvas);
        ASSERT_TRUE(screen.IsOk());
        const wxSize client = canvas->GetClientSize();
        // Uses the position the window really reached rather than the requested units, so a scroll
        // stopped at the end of the range is still compared correctly. The client size is read
        // after scrolling for the same reason.
        const wxImage expected = Expected(canvas, client, canvas->CalcUnscrolledPosition(wxPoint(0, 0)));
        // Clear of the scrollbars that GTK lays over the right and bottom edges.
        const wxRect inner(0, 0, client.x - 20, client.y - 20);
        EXPECT_EQ(Difference(screen.GetSubImage(inner), expected.GetSubImage(inner)), "")
            << "scrolled to units " << u.x << "," << u.y;
    }
}
