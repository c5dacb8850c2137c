/*
 * Drives a PreviewPanel through hand-made button and timer events and checks its public fields,
 * its child controls and the indices it reports. PanelWindow owns both the frame list and the
 * window, and the panel reads that list through a pointer, so a test can change the list behind
 * the panel's back. Click and Tick feed events straight to the panel's handlers, which makes
 * playback steps exact and independent of the clock. Two later tests let the real timer run
 * instead, to cover closing a window during playback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "support/gui_harness.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"

namespace {

// A panel over its own frame list in a top-level window of its own.
struct PanelWindow {
    // The panel keeps a pointer to this vector, so it has to outlive the panel. Tests resize it
    // directly, and the panel finds out at its next event or UpdateControls call.
    std::vector<wxImage> frames;
    wxFrame* frame = nullptr;
    PreviewPanel* panel = nullptr;
    // Indices received through frameChanged, in order of arrival. An empty list therefore proves
    // that an action reported nothing.
    std::vector<int> reported;

    // Fills the list before the panel is built, since the panel's buttons depend on the frame
    // count. Widths grow with the index, so frame 3 is 19 x 12 and cyan, and the colours repeat
    // from frame 6 on. The closing wait gives the canvas its laid-out height, which the zoom and
    // position checks rely on.
    explicit PanelWindow(int count)
    {
        const wxColour colours[] = {*wxRED, *wxGREEN, *wxBLUE, *wxCYAN, *wxYELLOW, *wxWHITE};
        for (int i = 0; i < count; ++i)
            frames.push_back(gui::SolidFrame(16 + i, 12, colours[i % 6]));
        frame = new wxFrame(nullptr, wxID_ANY, "preview");
        panel = new PreviewPanel(frame, &frames);
        panel->frameChanged = [this](int index) { reported.push_back(index); };
        frame->SetClientSize(480, 360);
        frame->Show();
        gui::PumpUntil([this] { return panel->canvas->GetClientSize().y > 200; });
    }
    // Destroy() on a top-level window defers the deletion to the event loop. Pumping until the
    // window has left wxTopLevelWindows keeps the frame list and the reporting lambda's this alive
    // for as long as the panel exists. Find compares pointers, so a deleted frame is not
    // dereferenced.
    ~PanelWindow()
    {
        if (!frame)
            return;
        frame->Destroy();
        gui::PumpUntil([this] { return !wxTopLevelWindows.Find(frame); });
    }
    // Hands the event to the panel instead of pressing the button, so the handler runs even when
    // the button is disabled. Tests use this to check that the handlers guard themselves, for
    // example Faster at the top speed or Play with a single frame.
    void Click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(panel->FindWindow(id));
        panel->GetEventHandler()->ProcessEvent(event);
    }
    // Injects one timer event synchronously. The timer need not be running, so a test can stop it
    // and still step playback by hand.
    void Tick()
    {
        wxTimerEvent event(panel->timer);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    // IsSameAs compares the shared image data, not the pixels: the canvas must hold the very frame
    // of the list, and an equal copy would fail. The index must lie inside the list.
    bool Shows(int index) const
    {
        return panel->current == index && panel->canvas->image.IsSameAs(frames[size_t(index)]);
    }
};

}  // namespace

TEST(PreviewPanel, BuildsTheBarAndEnablesPlaybackFromTwoFrames)
{
    struct Case {
        int frames;
        bool playable;
    };
    // Two frames are the threshold for stepping and playing. The speed buttons stay enabled even
    // with no frames, because the speed can be chosen before there is anything to play.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{5, true}}) {
        PanelWindow window(c.frames);
        PreviewPanel* panel = window.panel;
        SCOPED_TRACE(testing::Message() << c.frames << " frames");
        EXPECT_EQ(panel->prevButton->IsEnabled(), c.playable);
        EXPECT_EQ(panel->playButton->IsEnabled(), c.playable);
        EXPECT_EQ(panel->nextButton->IsEnabled(), c.playable);
        EXPECT_TRUE(panel->slowerButton->IsEnabled());
        EXPECT_TRUE(panel->fasterButton->IsEnabled());
    }
    PanelWindow window(2);
    PreviewPanel* panel = window.panel;
    EXPECT_EQ(panel->current, -1);
    EXPECT_FALSE(panel->playing);
    // Step 4 is the 50 ms entry of the speed table, hence the "20 fps (engine)" label expected
    // below.
    EXPECT_EQ(panel->fpsStep, 4);
    EXPECT_EQ(panel->timer.GetId(), ID_PLAY_TIMER);
    EXPECT_EQ(panel->timer.GetOwner(), panel);
    struct ButtonCase {
        wxButton* button;
        int id;
        const char* label;
        const char* tip;
    };
    const ButtonCase buttons[] = {
        {panel->prevButton, ID_PREV_FRAME, "Prev", "Previous frame"},
        {panel->playButton, ID_PLAY, "Play", "Play"},
        {panel->nextButton, ID_NEXT_FRAME, "Next", "Next frame"},
        {panel->slowerButton, ID_SLOWER, "Slower", "Decrease playback speed"},
        {panel->fasterButton, ID_FASTER, "Faster", "Increase playback speed"},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->GetId(), b.id);
        EXPECT_EQ(b.button->GetParent(), panel->controls);
        EXPECT_EQ(b.button->GetLabel(), b.label);
        EXPECT_EQ(b.button->GetToolTipText(), b.tip);
    }
    EXPECT_EQ(panel->fpsLabel->GetLabel(), "20 fps (engine)");
    EXPECT_GE(panel->fpsLabel->GetSize().x, 120);
    // The bar sits under the canvas and its controls are centred.
    EXPECT_GT(panel->controls->GetPosition().y, panel->canvas->GetPosition().y);
    const int left = panel->prevButton->GetPosition().x;
    // GetRight() is the last pixel inside the button, so this gap comes out one pixel larger than
    // the true one. A button at x 100, 50 wide, in a bar of 250 gives 250 - 149 = 101 against 100
    // on the left. The tolerance of 8 absorbs that and rounding in the layout.
    const int right = panel->controls->GetClientSize().x - panel->fasterButton->GetRect().GetRight();
    EXPECT_NEAR(left, right, 8);
}

TEST(PreviewPanel, EightSpeedsWithTheirLabelsAndLimits)
{
    struct Speed {
        int interval;
        const char* label;
    };
    // Intervals are 1000 / fps in whole milliseconds, rounded down: 1000 / 15 gives 66 and 1000 /
    // 60 gives 16.
    const Speed speeds[8] = {{500, "2 fps"},  {200, "5 fps"},  {100, "10 fps"}, {66, "15 fps"},
                             {50, "20 fps (engine)"}, {33, "30 fps"}, {25, "40 fps"}, {16, "60 fps"}};
    PanelWindow window(3);
    PreviewPanel* panel = window.panel;
    // Four clicks take the initial step 4 down to 0, the start of the walk through the table.
    for (int i = 0; i < 4; ++i)
        window.Click(ID_SLOWER);
    ASSERT_EQ(panel->fpsStep, 0);
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        EXPECT_EQ(panel->fpsStep, step);
        EXPECT_EQ(PreviewTimerInterval(step), speeds[step].interval);
        EXPECT_EQ(PreviewFpsLabel(step), speeds[step].label);
        EXPECT_EQ(panel->fpsLabel->GetLabel(), speeds[step].label);
        EXPECT_EQ(panel->slowerButton->IsEnabled(), step > 0);
        EXPECT_EQ(panel->fasterButton->IsEnabled(), step < 7);
        // The click at the end of a pass prepares the next one. Skipping it at step 7 leaves the
        // panel at the top speed, where the extra Faster click below has to change nothing.
        if (step < 7)
            window.Click(ID_FASTER);
    }
    window.Click(ID_FASTER);
    EXPECT_EQ(panel->fpsStep, 7) << "Faster at 60 fps does nothing";
    // A step written from outside the table reads as its nearest end.
    EXPECT_EQ(PreviewFpsLabel(12), "60 fps");
    EXPECT_EQ(PreviewTimerInterval(-3), 500);
    EXPECT_FALSE(panel->timer.IsRunning()) << "changing speed while stopped starts nothing";

    // While playing, a new speed restarts the timer and keeps playing.
    window.Click(ID_PLAY);
    ASSERT_TRUE(panel->playing);
    EXPECT_EQ(panel->timer.GetInterval(), 16);
    // One step down from 7 is step 6, 25 ms. Reading the interval from the timer itself shows that
    // the running timer was changed, not just the label.
    window.Click(ID_SLOWER);
    EXPECT_TRUE(panel->playing);
    EXPECT_TRUE(panel->timer.IsRunning());
    EXPECT_EQ(panel->timer.GetInterval(), 25);
    EXPECT_FALSE(panel->timer.IsOneShot());
    window.Click(ID_PLAY);
    EXPECT_FALSE(panel->timer.IsRunning());
    EXPECT_EQ(panel->fpsStep, 6) << "the speed survives stopping";
}

TEST(PreviewPanel, PlaybackLoopsAndReportsEachFrame)
{
    PanelWindow window(3);
    PreviewPanel* panel = window.panel;
    // Setting the field and calling ShowCurrentFrame displays a frame without reporting it, so
    // reported is still empty when playback starts. Starting on the last frame makes the first
    // step cover the wrap from 2 to 0.
    panel->current = 2;
    panel->ShowCurrentFrame(true);
    window.Click(ID_PLAY);
    EXPECT_TRUE(panel->playing);
    EXPECT_TRUE(panel->timer.IsRunning());
    EXPECT_EQ(panel->playButton->GetLabel(), "Pause");
    EXPECT_EQ(panel->playButton->GetToolTipText(), "Pause");
    EXPECT_TRUE(window.Shows(2)) << "Play itself does not move";
    EXPECT_TRUE(window.reported.empty());
    // Stopping the timer leaves playing set, and it is playing that lets a Tick advance. Without
    // the stop, a real timer event could add a step of its own between the injected ones.
    panel->timer.Stop();  // the steps below are injected
    const int expected[] = {0, 1, 2, 0, 1};
    for (int index : expected) {
        window.Tick();
        EXPECT_TRUE(window.Shows(index)) << index;
    }
    EXPECT_EQ(window.reported, std::vector<int>(std::begin(expected), std::end(expected)));
    window.Click(ID_PLAY);
    EXPECT_FALSE(panel->playing);
    EXPECT_EQ(panel->playButton->GetLabel(), "Play");
    EXPECT_EQ(panel->playButton->GetToolTipText(), "Play");

    // From no frame at all the first step shows frame 1.
    PanelWindow fresh(5);
    // Play turns a current index of -1 into 0 without waiting for the timer, so the first tick
    // already moves on to frame 1.
    fresh.Click(ID_PLAY);
    EXPECT_EQ(fresh.panel->current, 0);
    fresh.Tick();
    EXPECT_TRUE(fresh.Shows(1));
}

TEST(PreviewPanel, StepsKeepAManualZoomWhileAFitRequestRefits)
{
    PanelWindow window(3);
    PreviewCanvas* canvas = window.panel->canvas;
    window.panel->current = 0;
    window.panel->ShowCurrentFrame(true);
    const int fit = canvas->zoom;
    EXPECT_TRUE(canvas->fitToWindow);
    EXPECT_EQ(fit, canvas->FitZoom());
    // Frame 0 is 16 pixels wide, so it takes 16 * zoom on the canvas. The virtual size reads as no
    // less than the client size, hence the max.
    EXPECT_EQ(canvas->GetVirtualSize().x, std::max(canvas->GetClientSize().x, 16 * fit));

    // Puts the canvas in the state a manual zoom leaves: fit mode off and a zoom of its own.
    // Playback and Next must both preserve it, while ShowCurrentFrame(true) discards it.
    canvas->fitToWindow = false;
    canvas->zoom = 2;
    window.Click(ID_PLAY);
    window.Tick();
    EXPECT_TRUE(window.Shows(1));
    EXPECT_EQ(canvas->zoom, 2) << "a step keeps the user's zoom";
    EXPECT_FALSE(canvas->fitToWindow);
    window.Click(ID_NEXT_FRAME);
    EXPECT_EQ(canvas->zoom, 2);

    window.panel->ShowCurrentFrame(true);
    EXPECT_TRUE(canvas->fitToWindow);
    EXPECT_EQ(canvas->zoom, canvas->FitZoom());

    // No current frame empties the canvas and returns to fit mode.
    canvas->fitToWindow = false;
    const int zoomBefore = canvas->zoom;
    window.panel->current = -1;
    // The argument is false, yet fit mode comes back, because without an image there is no manual
    // zoom worth keeping. The zoom value itself stays until an image is shown again.
    window.panel->ShowCurrentFrame(false);
    EXPECT_FALSE(canvas->image.IsOk());
    EXPECT_TRUE(canvas->fitToWindow);
    EXPECT_EQ(canvas->zoom, zoomBefore) << "no image keeps the zoom";
    EXPECT_EQ(canvas->GetVirtualSize(), canvas->GetClientSize()) << "virtual size 0 x 0";
    window.panel->current = 7;  // beyond the list
    window.panel->ShowCurrentFrame(true);
    EXPECT_FALSE(canvas->image.IsOk());
}

TEST(PreviewPanel, PrevAndNextWrapStopPlaybackAndReport)
{
    struct Case {
        int frames, current, button, expected;
    };
    // Both directions wrap: Next from 4 of 5 gives 0, Prev from 0 gives 4. In the five-frame rows
    // starting at -1, the Play click below first makes the index 0, so Next yields 1 and Prev
    // yields 4. The last row has one frame and no Play click, so there OnPrev itself receives -1
    // and must land on 0.
    const Case cases[] = {
        {5, 4, ID_NEXT_FRAME, 0}, {5, 0, ID_PREV_FRAME, 4}, {5, 2, ID_NEXT_FRAME, 3},
        {5, 2, ID_PREV_FRAME, 1}, {5, -1, ID_NEXT_FRAME, 1}, {5, -1, ID_PREV_FRAME, 4},
        {1, 0, ID_NEXT_FRAME, 0}, {1, -1, ID_PREV_FRAME, 0},
    };
    for (const auto& c : cases) {
        PanelWindow window(c.frames);
        PreviewPanel* panel = window.panel;
        panel->current = c.current;
        if (c.frames >= 2)
            window.Click(ID_PLAY);
        const wxString name = c.button == ID_NEXT_FRAME ? "Next" : "Prev";
        SCOPED_TRACE(testing::Message() << name << " from " << c.current << " of " << c.frames);
        // Called directly: the buttons are disabled with one frame.
        wxCommandEvent event(wxEVT_BUTTON, c.button);
        if (c.button == ID_NEXT_FRAME)
            panel->OnNext(event);
        else
            panel->OnPrev(event);
        EXPECT_TRUE(window.Shows(c.expected));
        // Exactly one report per step, even when a list of one frame leaves the index at 0.
        EXPECT_EQ(window.reported, std::vector<int>{c.expected});
        EXPECT_FALSE(panel->playing);
        EXPECT_FALSE(panel->timer.IsRunning());
        EXPECT_EQ(panel->playButton->GetLabel(), "Play");
    }
    PanelWindow empty(0);
    empty.Click(ID_NEXT_FRAME);
    empty.Click(ID_PREV_FRAME);
    EXPECT_EQ(empty.panel->current, -1);
    EXPECT_TRUE(empty.reported.empty());
}

TEST(PreviewPanel, PlaybackStopsWhenFramesRunOutOrAreTakenAway)
{
    PanelWindow window(3);
    PreviewPanel* panel = window.panel;
    window.Click(ID_PLAY);
    window.Tick();
    ASSERT_EQ(window.reported.size(), 1u);
    // Shrinks the list without telling the panel, leaving current at 1, past the end. The next
    // tick must notice, stop playback and disable the buttons before it indexes the list.
    window.frames.resize(1);
    window.Tick();
    EXPECT_FALSE(panel->playing);
    EXPECT_FALSE(panel->timer.IsRunning());
    EXPECT_FALSE(panel->playButton->IsEnabled());
    EXPECT_EQ(panel->playButton->GetLabel(), "Play");
    EXPECT_EQ(window.reported.size(), 1u) << "no step with one frame";
    window.Click(ID_PLAY);
    EXPECT_FALSE(panel->playing) << "Play does not start with one frame";

    // What the main window does before its document goes: the panel must
    // cope with no frame list and never report again.
    window.frames.resize(3, gui::SolidFrame(4, 4, *wxRED));
    window.Click(ID_PLAY);
    ASSERT_TRUE(panel->playing);
    // These four assignments detach the panel by hand. With the list and the callback gone, each
    // handler called below has to return without touching either, and current must keep its value.
    panel->timer.Stop();
    panel->playing = false;
    panel->frames = nullptr;
    panel->frameChanged = nullptr;
    const int shown = panel->current;
    window.Tick();
    window.Click(ID_NEXT_FRAME);
    window.Click(ID_PREV_FRAME);
    window.Click(ID_PLAY);
    window.Click(ID_FASTER);
    panel->UpdateControls();
    EXPECT_EQ(panel->current, shown);
    EXPECT_FALSE(panel->playing);
    EXPECT_FALSE(panel->timer.IsRunning());
    EXPECT_FALSE(panel->playButton->IsEnabled());
    panel->ShowCurrentFrame(true);
    EXPECT_FALSE(panel->canvas->image.IsOk());

    // A step that arrives after a stop does not move the preview.
    panel->frames = &window.frames;
    // The list and callback are connected again, so playing being false is the one thing left that
    // holds the tick back.
    panel->frameChanged = [&window](int index) { window.reported.push_back(index); };
    const size_t before = window.reported.size();
    window.Tick();
    EXPECT_EQ(window.reported.size(), before);
}

TEST(PreviewPanel, RealTimerAdvancesAndFallsSilentWhenTheWindowCloses)
{
    auto window = std::make_unique<PanelWindow>(4);
    // The count is shared with the callback, so it stays valid after the window is gone, and a
    // late timer event would show up as a changed number instead of a write to dead memory.
    auto count = std::make_shared<int>(0);
    window->panel->frameChanged = [count](int) { ++*count; };
    for (int i = 0; i < 3; ++i)
        window->Click(ID_FASTER);
    window->Click(ID_PLAY);
    EXPECT_TRUE(gui::PumpUntil([&] { return *count >= 3; }, 5000)) << "the timer advanced";
    EXPECT_TRUE(window->panel->playing);
    window.reset();  // destroyed while playing
    const int atClose = *count;
    // At the 16 ms interval this span would fit about nine more steps, so a timer that survived
    // the window would be noticed.
    gui::Pump(150);
    EXPECT_EQ(*count, atClose);
}

TEST(PreviewPanel, MainWindowShutdownDuringPlaybackIsQuiet)
{
    auto frame = std::make_unique<gui::MainFrameFixture>();
    PreviewPanel* preview = (*frame)->preview;
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->frames, &(*frame)->document.frames);
    (*frame)->document.frames = {gui::SolidFrame(8, 8, *wxRED), gui::SolidFrame(8, 8, *wxBLUE)};
    // The frames were put into the document directly, so the panel must be told to enable its
    // buttons for them.
    preview->UpdateControls();
    preview->fpsStep = 7;
    wxCommandEvent play(wxEVT_BUTTON, ID_PLAY);
    preview->GetEventHandler()->ProcessEvent(play);
    ASSERT_TRUE(preview->playing);
    EXPECT_TRUE(gui::PumpUntil([&] { return preview->current == 1; }, 2000))
        << "the timer drives the main window's preview";
    // Destroys the main window with the timer still running. Pumping afterwards delivers whatever
    // was queued; no expectation follows, so the test passes if that runs through without a crash.
    frame.reset();
    gui::Pump(100);
}

// Play turning into Pause moves nothing in the bar.
TEST(PreviewPanel, ThePlayButtonKeepsItsWidthAsPlayBecomesPause)
{
    PanelWindow window(3);
    PreviewPanel* panel = window.panel;
    // Collects position and size of each item in the bar, so a button that grows or pushes its
    // neighbours is caught. The casts give the list one element type, as buttons and a label are
    // mixed.
    auto rects = [panel] {
        std::vector<wxRect> out;
        for (wxWindow* w : {(wxWindow*)panel->prevButton, (wxWindow*)panel->playButton,
                            (wxWindow*)panel->nextButton, (wxWindow*)panel->slowerButton,
                            (wxWindow*)panel->fpsLabel, (wxWindow*)panel->fasterButton})
            out.push_back(w->GetRect());
        return out;
    };
    const std::vector<wxRect> playing0 = rects();
    window.Click(ID_PLAY);
    ASSERT_EQ(panel->playButton->GetLabel(), "Pause");
    // Lets a pending relayout happen before comparing; checked at once, a late shift would go
    // unseen.
    gui::Pump(20);
    EXPECT_EQ(rects(), playing0);
    // The label fits: the button is no narrower than "Pause" needs.
    EXPECT_GE(panel->playButton->GetSize().x, panel->playButton->GetBestSize().x);
    window.Click(ID_PLAY);
    gui::Pump(20);
    EXPECT_EQ(rects(), playing0);
}
