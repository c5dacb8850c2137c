#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include <wx/progdlg.h>
#include <wx/utils.h>

#include "app/main_frame.h"
#include "app/progress_reporter.h"
#include "document/byte_buffer.h"
#include "document/sprite_document.h"
#include "document/sprite_loader.h"
#include "support/gui_harness.h"

namespace {

// The progress dialog among the top-level windows, or null.
wxGenericProgressDialog* FindProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            return dialog;
    return nullptr;
}

// A reporter past its 200 ms wait.
std::unique_ptr<ProgressReporter> WaitedReporter(wxWindow* parent, const wxString& title)
{
    auto reporter = std::make_unique<ProgressReporter>(parent, title);
    wxMilliSleep(220);
    return reporter;
}

}  // namespace

TEST(ProgressReporterTest, ShowsNothingDuringTheFirst200Ms)
{
    gui::MainFrameFixture frame;
    ProgressReporter reporter(frame.get(), "Opening");
    bool allTrue = true;
    for (int i = 0; i < 5000; ++i)
        allTrue = reporter(i, 5000, "Reading") && reporter(i, 0, "Counting") && allTrue;
    if (reporter.stopWatch.TimeInMicro() < 200000) {  // the promise only holds inside the window
        EXPECT_TRUE(allTrue);
        EXPECT_EQ(reporter.dialog, nullptr);
        EXPECT_FALSE(reporter.EnsureDialog());
        EXPECT_EQ(FindProgressDialog(), nullptr);
        EXPECT_TRUE(frame->IsEnabled());
    }
}

TEST(ProgressReporterTest, ShowsAfter200MsBelowItsMaximumUntilDestroyed)
{
    gui::MainFrameFixture frame;
    auto reporter = WaitedReporter(frame.get(), "Opening");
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
        wxMilliSleep(55);  // past the redraw interval, so every step shows
        EXPECT_TRUE((*reporter)(step.value, step.total, "Step"));
        EXPECT_EQ(dialog->GetValue(), step.shown) << step.value << "/" << step.total;
        gui::Pump(20);
        // Reaching the end must not hide the dialog nor give the windows back
        // while the operation may still be running.
        EXPECT_TRUE(dialog->IsShown()) << step.value << "/" << step.total;
        EXPECT_FALSE(frame->IsEnabled()) << step.value << "/" << step.total;
    }
    wxMilliSleep(60);
    EXPECT_TRUE((*reporter)(0, 0, "Finishing"));
    EXPECT_EQ(dialog->GetMessage(), "Finishing");

    reporter.reset();
    EXPECT_TRUE(gui::PumpUntil([] { return FindProgressDialog() == nullptr; }));
    EXPECT_TRUE(frame->IsEnabled());
}

TEST(ProgressReporterTest, PulsesOnlyAfter200Ms)
{
    gui::MainFrameFixture frame;
    ProgressReporter reporter(frame.get(), "Importing");
    EXPECT_TRUE(reporter(0, 0, "Loading image"));
    if (reporter.stopWatch.TimeInMicro() < 200000) {
        EXPECT_EQ(reporter.dialog, nullptr);
    }
    wxMilliSleep(220);
    EXPECT_TRUE(reporter(0, -1, "Loading image"));
    ASSERT_NE(reporter.dialog, nullptr);
    EXPECT_EQ(reporter.dialog->GetMessage(), "Loading image");
    EXPECT_TRUE(reporter.dialog->IsShown());
}

TEST(ProgressReporterTest, CancelStopsThisAndEveryLaterCall)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    auto reporter = WaitedReporter(frame.get(), "Importing");
    // The operation holds the reporter through a callback, as the commands pass it.
    const ProgressCallback progress = std::ref(*reporter);
    ASSERT_TRUE(progress(1, 10, "a.s16"));
    wxGenericProgressDialog* dialog = FindProgressDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(gui::PressProgressCancel());

    EXPECT_FALSE(progress(1, 10, "a.s16"));  // even a call the dialog would not redraw for
    EXPECT_TRUE(reporter->cancelled);
    wxMilliSleep(60);
    EXPECT_FALSE(progress(5, 10, "b.s16"));
    EXPECT_FALSE(progress(0, 0, "c.s16"));
    EXPECT_FALSE((*reporter)(3, 4, "d.s16"));
    EXPECT_EQ(dialog->GetMessage(), "a.s16");  // later calls don't touch the dialog

    reporter.reset();
    EXPECT_TRUE(gui::PumpUntil([] { return FindProgressDialog() == nullptr; }));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(prompts.messages.empty());
}

// Steps are not drawn until 50 ms have passed since the last redraw, even
// when they move the bar.
TEST(ProgressReporterTest, RedrawsAtMostEvery50Ms)
{
    gui::MainFrameFixture frame;
    auto reporter = WaitedReporter(frame.get(), "Saving");
    ASSERT_TRUE((*reporter)(0, 1000000, "first"));
    ASSERT_NE(reporter->dialog, nullptr);
    wxStopWatch watch;
    EXPECT_TRUE((*reporter)(1, 1000000, "second"));
    EXPECT_TRUE((*reporter)(5000, 1000000, "third"));
    if (watch.Time() < 40) {
        EXPECT_EQ(reporter->dialog->GetMessage(), "first");
        EXPECT_EQ(reporter->dialog->GetValue(), 0);
    }
    wxMilliSleep(60);
    EXPECT_TRUE((*reporter)(5001, 1000000, "fourth"));
    EXPECT_EQ(reporter->dialog->GetValue(), 5);
    EXPECT_EQ(reporter->dialog->GetMessage(), "fourth");
    // Pulsing after steps is a change of kind and shows at once.
    EXPECT_TRUE((*reporter)(0, 0, "counting"));
    EXPECT_EQ(reporter->dialog->GetMessage(), "counting");
}

// Cancel pressed while a sprite loads: the load ends with "Cancelled.", no
// message box is shown, and the window is usable again afterwards.
TEST(ProgressReporterTest, CancelEndsALoadWithCancelledAndNoMessage)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    gui::TempDir dir;
    SpriteDocument sprite;
    sprite.frames.assign(400, gui::SolidFrame(8, 8, *wxRED));
    std::vector<uint8_t> bytes;
    wxString error;
    ASSERT_TRUE(sprite.EncodeS16(0, bytes, error, ProgressCallback())) << error;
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
