#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include <wx/progdlg.h>
#include <wx/utils.h>

#include "app/main_frame.h"
#include "app/progress_reporter.h"
#include "document/file_io.h"
#include "document/s16_format.h"
#include "document/sprite_document.h"
#include "document/sprite_loader.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"

namespace {

// The progress dialog among the top-level windows, or null.
wxGenericProgressDialog* FindProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            return dialog;
    return nullptr;
}

// The reporter's time, moved by hand: no test depends on how fast it runs.
struct FakeClock {
    long long now = 0;
    ProgressReporter::Clock Reading()
    {
        return [this] { return now; };
    }
};

// A reporter on a fake clock that stands at its 200 ms mark.
std::unique_ptr<ProgressReporter> WaitedReporter(wxWindow* parent, const wxString& title, FakeClock& clock)
{
    clock.now = 200000;
    return std::make_unique<ProgressReporter>(parent, title, clock.Reading());
}

}  // namespace

TEST(ProgressReporterTest, ShowsNothingDuringTheFirst200Ms)
{
    gui::MainFrameFixture frame;
    FakeClock clock;
    ProgressReporter reporter(frame.get(), "Opening", clock.Reading());
    bool allTrue = true;
    for (int i = 0; i < 5000; ++i) {
        clock.now = i * 39;  // up to 199961 microseconds
        allTrue = reporter(i, 5000, "Reading") && reporter(i, 0, "Counting") && allTrue;
    }
    clock.now = 199999;
    allTrue = reporter(4999, 5000, "Reading") && allTrue;
    EXPECT_TRUE(allTrue);
    EXPECT_EQ(reporter.dialog, nullptr);
    EXPECT_FALSE(reporter.EnsureDialog());
    EXPECT_EQ(FindProgressDialog(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());

    // The first call at 200 ms makes the dialog, even as the last step.
    clock.now = 200000;
    EXPECT_TRUE(reporter(5000, 5000, "Reading"));
    ASSERT_NE(reporter.dialog, nullptr);
    EXPECT_EQ(FindProgressDialog(), reporter.dialog.get());
}

TEST(ProgressReporterTest, ShowsAfter200MsBelowItsMaximumUntilDestroyed)
{
    gui::MainFrameFixture frame;
    FakeClock clock;
    auto reporter = WaitedReporter(frame.get(), "Opening", clock);
    ASSERT_TRUE((*reporter)(3, 7, "Reading frames"));
    wxGenericProgressDialog* dialog = FindProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, reporter->dialog.get());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Opening");
    EXPECT_EQ(dialog->GetValue(), 428);
    EXPECT_EQ(dialog->GetMessage(), "Reading frames");
    EXPECT_FALSE(frame->IsEnabled());  // application-modal

    struct Step {
        int value, total, shown;
    };
    const Step steps[] = {{7, 7, 999}, {-5, 10, 0}, {9, 7, 999}, {1, INT_MAX, 0}, {INT_MAX, 1, 999}, {500, 1000, 500}};
    for (const Step& step : steps) {
        clock.now += 50000;  // past the redraw interval, so every step shows
        EXPECT_TRUE((*reporter)(step.value, step.total, "Step"));
        EXPECT_EQ(dialog->GetValue(), step.shown) << step.value << "/" << step.total;
        gui::Pump(20);
        // Reaching the end must not hide the dialog nor give the windows back
        // while the operation may still be running.
        EXPECT_TRUE(dialog->IsShown()) << step.value << "/" << step.total;
        EXPECT_FALSE(frame->IsEnabled()) << step.value << "/" << step.total;
    }
    clock.now += 50000;
    EXPECT_TRUE((*reporter)(0, 0, "Finishing"));
    EXPECT_EQ(dialog->GetMessage(), "Finishing");

    reporter.reset();
    EXPECT_TRUE(gui::PumpUntil([] { return FindProgressDialog() == nullptr; }));
    EXPECT_TRUE(frame->IsEnabled());
}

TEST(ProgressReporterTest, PulsesOnlyAfter200Ms)
{
    gui::MainFrameFixture frame;
    FakeClock clock;
    ProgressReporter reporter(frame.get(), "Importing", clock.Reading());
    clock.now = 199999;
    EXPECT_TRUE(reporter(0, 0, "Loading image"));
    EXPECT_EQ(reporter.dialog, nullptr);
    clock.now = 200000;
    EXPECT_TRUE(reporter(0, -1, "Loading image"));
    ASSERT_NE(reporter.dialog, nullptr);
    EXPECT_EQ(reporter.dialog->GetMessage(), "Loading image");
    EXPECT_TRUE(reporter.dialog->IsShown());
}

TEST(ProgressReporterTest, CancelStopsThisAndEveryLaterCall)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    FakeClock clock;
    auto reporter = WaitedReporter(frame.get(), "Importing", clock);
    // The operation holds the reporter through a callback, as the commands pass it.
    const ProgressCallback progress = std::ref(*reporter);
    ASSERT_TRUE(progress(1, 10, "a.s16"));
    wxGenericProgressDialog* dialog = FindProgressDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(gui::PressProgressCancel());

    EXPECT_FALSE(progress(1, 10, "a.s16"));  // even a call the dialog would not redraw for
    EXPECT_TRUE(reporter->cancelled);
    clock.now += 60000;
    EXPECT_FALSE(progress(5, 10, "b.s16"));
    EXPECT_FALSE(progress(0, 0, "c.s16"));
    EXPECT_FALSE((*reporter)(3, 4, "d.s16"));
    EXPECT_EQ(dialog->GetMessage(), "a.s16");  // later calls don't touch the dialog

    reporter.reset();
    EXPECT_TRUE(gui::PumpUntil([] { return FindProgressDialog() == nullptr; }));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(prompts.messages.empty());
}

// Importing several images: the next file's name shows as soon as it is
// reported, though the last redraw was under 50 ms ago, since its decode may
// report nothing more; the bar waits for 50 ms, the end shows at once.
TEST(ProgressReporterTest, AChangedMessageShowsAtOnceAndTheEndToo)
{
    gui::MainFrameFixture frame;
    FakeClock clock;
    auto reporter = WaitedReporter(frame.get(), "Importing", clock);
    ASSERT_TRUE((*reporter)(0, 0, "File 1 of 2: a.png - Loading image"));
    ASSERT_NE(reporter->dialog, nullptr);
    clock.now += 1000;
    EXPECT_TRUE((*reporter)(0, 0, "File 2 of 2: b.png - Loading image"));
    EXPECT_EQ(reporter->dialog->GetMessage(), "File 2 of 2: b.png - Loading image");
    clock.now += 1000;
    EXPECT_TRUE((*reporter)(0, 1000, "File 2 of 2: b.png - Reading frames"));
    EXPECT_EQ(reporter->dialog->GetMessage(), "File 2 of 2: b.png - Reading frames");
    EXPECT_EQ(reporter->dialog->GetValue(), 0);

    clock.now += 10;
    EXPECT_TRUE((*reporter)(500, 1000, "File 2 of 2: b.png - Reading frames"));
    EXPECT_EQ(reporter->dialog->GetValue(), 0);
    clock.now += 10;
    EXPECT_TRUE((*reporter)(1000, 1000, "File 2 of 2: b.png - Reading frames"));
    EXPECT_EQ(reporter->dialog->GetValue(), 999);
}

// Cancel pressed while a sprite loads: the load ends with "Cancelled.", no
// message box is shown, and the window is usable again afterwards.
TEST(ProgressReporterTest, CancelEndsALoadWithCancelledAndNoMessage)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    ScratchFolder dir;
    SpriteDocument sprite;
    sprite.frames.assign(400, gui::SolidFrame(8, 8, *wxRED));
    std::vector<uint8_t> bytes;
    wxString error;
    ASSERT_TRUE(EncodeS16(sprite.frames, 0, bytes, error, ProgressCallback())) << error;
    const wxString path = dir.File("walk.s16");
    ASSERT_TRUE(WriteFileBytes(path, bytes, error)) << error;

    SpriteLoadResult result;
    bool cancelled = false;
    {
        ProgressReporter reporter(frame.get(), "Opening");
        bool pressed = false;
        // Each step takes a little while, so the dialog gets its chance.
        ProgressCallback slow = [&](int value, int total, const wxString& message) {
            wxMilliSleep(2);
            const bool go = reporter(value, total, message);
            if (!pressed)
                pressed = gui::PressProgressCancel();
            return go;
        };
        result = LoadSpriteFile(path, slow);
        cancelled = reporter.cancelled;
        ASSERT_TRUE(pressed) << "the progress dialog never showed";
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Cancelled.");
    EXPECT_TRUE(prompts.messages.empty());
    gui::Pump(50);
    EXPECT_EQ(FindProgressDialog(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
}
