/*
 * Checks the HSL-to-TINT dialog by working on its controls, scheduler and state directly, and then
 * through the main frame's command. In the dialog tests a driver sends hand-made control events,
 * replaces the scheduler's clock and calls the timer handler itself, so the debounce needs no real
 * waiting, while the search still runs in real time and has to be polled. The main-frame tests
 * queue a callback that stands in for the user of the modal dialog, then look at the document,
 * undo stack and status bar after the command returns.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/tint_dialog.h"
#include "app/tint_preview.h"
#include "document/sprite_document.h"
#include "app/sprite_like_frame.h"
#include "support/gui_harness.h"
#include "tint/colour_chart.h"
#include "tint/tint_dialog_state.h"
#include "tint/tint_image.h"
#include "tint/tint_sampling.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

using namespace std::chrono_literals;
using Clock = tint::SearchScheduler::Clock;

namespace {

// Compares pixel bytes, so separately computed images can match. An invalid image equals nothing,
// not even another invalid one, and an image with alpha never equals one without it, even if it is
// fully opaque.
bool SameImage(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha())
        return false;
    const size_t n = size_t(a.GetWidth()) * a.GetHeight();
    return memcmp(a.GetData(), b.GetData(), 3 * n) == 0 &&
           (!a.HasAlpha() || memcmp(a.GetAlpha(), b.GetAlpha(), n) == 0);
}

// Drives the dialog as the controls would, with a clock the test moves.
struct Driver {
    // Held by reference, so the dialog must outlive the driver's use of it.
    TintDialog& d;
    // Moves only when a test adds to it, so a debounce can be stopped just short of its end.
    Clock::time_point t{std::chrono::seconds(5000)};
    explicit Driver(TintDialog& dialog) : d(dialog)
    {
        // The lambda captures this driver, so the driver must be alive whenever the scheduler
        // reads the time. A dialog that goes on after its driver is gone needs another clock
        // first.
        d.scheduler.now = [this] { return t; };
    }
    // Setting the value and sending the event are separate steps, because a slider moved from code
    // does not report it. The handler thus finds the control and the event in agreement.
    void Slide(int i, int value)
    {
        d.hslSliders[i]->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, d.hslSliders[i]->GetId());
        event.SetInt(value);
        event.SetEventObject(d.hslSliders[i]);
        d.hslSliders[i]->GetEventHandler()->ProcessEvent(event);
        wxTheApp->ProcessPendingEvents();  // the queued HSL previews
    }
    // Only the event carries the text; the control itself is left alone. That imitates a spin
    // control whose number has not yet caught up with the typing, so a handler that read the
    // control would see the old value.
    static void Type(wxWindow* control, const wxString& text)
    {
        wxCommandEvent event(wxEVT_TEXT, control->GetId());
        event.SetString(text);
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
        wxTheApp->ProcessPendingEvents();
    }
    // Unlike Type, this sets the control first, as a finished spin step would. It needs no clock
    // and is static, so the modal callbacks can use it without a driver.
    static void Spin(wxSpinCtrl* spin, int value)
    {
        spin->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
        event.SetPosition(value);
        event.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(event);
        wxTheApp->ProcessPendingEvents();
    }
    // Calls the handler directly, so no event loop has to run for the wx timer to fire.
    void Tick()
    {
        wxTimerEvent event(d.timer);
        d.OnTimer(event);
    }
    // Past the debounce, then ticks until the worker has been collected.
    void FinishSearch()
    {
        t += 1s;
        // The worker runs in real time whatever the test clock says, hence the real sleeps: 5000
        // rounds of 2 ms allow at least 10 seconds.
        for (int i = 0; i < 5000; ++i) {
            Tick();
            if (!d.scheduler.NeedsPolling())
                return;
            std::this_thread::sleep_for(2ms);
        }
        // FAIL returns from this helper only; the calling test goes on with its next line.
        FAIL() << "search did not finish";
    }
    bool CopyEnabled() const { return d.copyButton->IsEnabled(); }
    bool ApplyEnabled() const { return d.applyButton->IsEnabled(); }
};

SpriteDocument DocumentOf(std::vector<wxImage> frames)
{
    SpriteDocument document;
    document.frames = std::move(frames);
    return document;
}

const char* const kFailed =
    "Could not find matching TINT values. Enter them manually or change an HSL setting to retry.";

// Recomputes the number from the dialog's present samples, shift and TINT values, so a label left
// over from an earlier state does not match.
wxString DifferenceText(const TintDialog& d, const char* prefix = "")
{
    return wxString::Format("%sColor difference from the HSL preview (%.1f). Lower is closer. Zero is an exact match.",
                            prefix, tint::ColourDifference(d.samples, d.hsl, d.tintValues));
}

}  // namespace

TEST(TintDialog, ConstructionForEveryDocumentShape)
{
    // The spin value is the current frame brought into range: -1 becomes 0, and 7 of 3 frames
    // becomes 2. With nothing selected, entry 1 (all frames) is preselected, otherwise entry 0
    // (selected frames).
    const struct {
        size_t frames;
        int current;
        unsigned long selected;
        int spinValue;
        const char* range;
        int applyTo;
    } cases[] = {
        {0, -1, 0, 0, "(no document frames)", 1},
        {3, -1, 0, 0, "(0 to 2)", 1},
        {3, 7, 2, 2, "(0 to 2)", 0},  // past the end: the last frame
        {3, 1, 1, 1, "(0 to 2)", 0},
    };
    const wxColour colours[] = {*wxRED, wxColour(0, 160, 0), *wxBLUE};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, current " << c.current);
        std::vector<wxImage> frames;
        for (size_t i = 0; i < c.frames; ++i)
            frames.push_back(gui::SolidFrame(8, 6, colours[i]));
        const SpriteDocument document = DocumentOf(frames);
        TintDialog d(nullptr, document, c.current, c.selected);
        Driver drive(d);

        EXPECT_EQ(d.GetTitle(), "HSL to TINT");
        EXPECT_TRUE(d.HasFlag(wxRESIZE_BORDER));
        EXPECT_EQ(d.GetMinSize(), d.GetSize());
        // Without frames the chart is the only source, so it is looked up as the last entry and
        // not at a fixed index.
        ASSERT_EQ(d.sourceChoice->GetCount(), c.frames ? 2u : 1u);
        EXPECT_EQ(d.sourceChoice->GetString(d.sourceChoice->GetCount() - 1), "Color chart");
        EXPECT_EQ(d.sourceChoice->GetSelection(), 0);
        EXPECT_EQ(d.frameSpin->GetValue(), c.spinValue);
        EXPECT_EQ(d.frameSpin->GetMax(), c.frames ? int(c.frames) - 1 : 0);
        EXPECT_EQ(d.frameRangeLabel->GetLabel(), c.range);
        EXPECT_EQ(d.frameSpin->IsEnabled(), c.frames > 0);
        EXPECT_EQ(d.applyToChoice->GetString(0), wxString::Format("Selected frames (%lu)", c.selected));
        EXPECT_EQ(d.applyToChoice->GetString(1), wxString::Format("All frames (%zu)", c.frames));
        EXPECT_EQ(d.applyToChoice->GetSelection(), c.applyTo);
        EXPECT_EQ(d.applyToChoice->IsEnabled(), c.frames > 0);

        // The source is shown, sampled and left neutral; nothing searches.
        EXPECT_EQ(d.sourceKey, c.frames ? c.spinValue : -1);
        const wxImage expected = c.frames ? frames[size_t(c.spinValue)] : tint::ColourChart();
        // With no HSL shift and a neutral TINT the original, HSL and TINT previews must hold the
        // same pixels.
        EXPECT_TRUE(SameImage(d.sourcePreviews[0]->image, expected));
        EXPECT_TRUE(SameImage(d.sourcePreviews[1]->image, expected));
        EXPECT_TRUE(SameImage(d.sourcePreviews[2]->image, expected));
        for (TintPreview* strip : d.stripPreviews)
            EXPECT_TRUE(SameImage(strip->image, tint::HueStrip()));
        EXPECT_EQ(d.tintValues, kNeutralTint);
        EXPECT_EQ(d.commandText->GetValue(), "tint 128 128 128 128 128");
        EXPECT_EQ(d.statusText->GetLabel(),
                  "Color difference from the HSL preview (0.0). Lower is closer. Zero is an exact match.");
        EXPECT_FALSE(d.scheduler.NeedsPolling());
        EXPECT_FALSE(d.timer.IsRunning());
        // The neutral command may be copied, but applying it would change nothing, so Apply starts
        // disabled.
        EXPECT_TRUE(drive.CopyEnabled());
        EXPECT_FALSE(drive.ApplyEnabled());

        // Enter in a field must not end the dialog: no default button.
        EXPECT_NE(d.GetDefaultItem(), d.applyButton);
        // wx and GTK each keep a default of their own, so both are asked.
        GtkWidget* def = gtk_window_get_default_widget(GTK_WINDOW(d.GetHandle()));
        EXPECT_NE(def, d.applyButton->GetHandle());
    }
}

// Slider events arriving in one event-loop pass recompute the HSL previews
// once, for the latest value, when the pass ends.
TEST(TintDialog, SliderEventsInOnePassRecomputeThePreviewsOnceForTheLatestValue)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(90, 120)});
    TintDialog d(nullptr, document, 0, 1);
    // Copies of a wxImage share their data, and IsSameAs compares that shared data, not the
    // pixels. It therefore stops holding as soon as the preview is given a newly computed image,
    // even one that looks the same.
    const wxImage before = d.sourcePreviews[1]->image;
    const wxImage stripBefore = d.stripPreviews[1]->image;
    // The events are sent by hand here because Driver::Slide would run the pending events after
    // each one and so end the pass three times.
    for (int value : {10, 20, 30}) {
        d.hslSliders[0]->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, d.hslSliders[0]->GetId());
        event.SetInt(value);
        event.SetEventObject(d.hslSliders[0]);
        d.hslSliders[0]->GetEventHandler()->ProcessEvent(event);
        // The shift itself is stored at once; only the costly previews wait.
        EXPECT_EQ(d.hsl.hue, value);
        EXPECT_TRUE(d.sourcePreviews[1]->image.IsSameAs(before)) << "recomputed at " << value;
        EXPECT_TRUE(d.stripPreviews[1]->image.IsSameAs(stripBefore)) << "recomputed at " << value;
    }
    EXPECT_TRUE(d.hslPreviewsQueued);
    // Ends the pass. The one queued update must now use 30, the last value, and clear its flag so
    // that a later slider move can queue again.
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(d.hslPreviewsQueued);
    EXPECT_TRUE(SameImage(d.sourcePreviews[1]->image, tint::AdjustImageHsl(document.frames[0], {30, 0, 0})));
    EXPECT_TRUE(SameImage(d.stripPreviews[1]->image, tint::AdjustImageHsl(tint::HueStrip(), {30, 0, 0})));
}

// Follows one change from slider to result: the HSL previews change at once, the old command is
// locked while the search is due, and the TINT previews, fields and status follow when the result
// is collected. Typed values and the reset come after that in the same dialog, so the order of the
// blocks matters.
TEST(TintDialog, HslChangeSearchesAndUpdatesEveryPreview)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(90, 120)});
    TintDialog d(nullptr, document, 0, 1);
    Driver drive(d);
    const wxImage source = document.frames[0];

    drive.Slide(0, 120);
    EXPECT_EQ(d.hslSpins[0]->GetValue(), 120);
    EXPECT_EQ(d.hsl.hue, 120);
    EXPECT_EQ(d.statusText->GetLabel(), "Finding the closest TINT...");
    // The values on show still belong to the shift before this one, so they may be neither copied
    // nor applied until the search ends.
    EXPECT_FALSE(drive.CopyEnabled());
    EXPECT_FALSE(d.commandText->IsEnabled());
    EXPECT_FALSE(drive.ApplyEnabled());
    EXPECT_TRUE(d.timer.IsRunning());
    EXPECT_TRUE(SameImage(d.sourcePreviews[1]->image, tint::AdjustImageHsl(source, {120, 0, 0})));
    EXPECT_TRUE(SameImage(d.stripPreviews[1]->image, tint::AdjustImageHsl(tint::HueStrip(), {120, 0, 0})));

    // Not before the debounce.
    drive.t += 119ms;
    drive.Tick();
    EXPECT_FALSE(d.scheduler.HoldsSearch());
    drive.FinishSearch();
    EXPECT_FALSE(d.timer.IsRunning());
    // Without this check a search that left the neutral values in place could satisfy the
    // comparisons below, since they use the dialog's own values.
    EXPECT_NE(d.tintValues, kNeutralTint);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(d.tintSpins[i]->GetValue(), d.tintValues[i]);
    EXPECT_EQ(d.commandText->GetValue(), TintCommandText(d.tintValues));
    EXPECT_TRUE(SameImage(d.sourcePreviews[2]->image, tint::ApplyToImage(source, d.tintValues, {})));
    EXPECT_TRUE(SameImage(d.stripPreviews[2]->image, tint::ApplyToImage(tint::HueStrip(), d.tintValues, {})));
    EXPECT_EQ(d.statusText->GetLabel(), DifferenceText(d));
    EXPECT_FALSE(d.manualTint);
    EXPECT_TRUE(drive.CopyEnabled());
    EXPECT_TRUE(d.commandText->IsEnabled());
    EXPECT_TRUE(drive.ApplyEnabled());

    // Typed and spun HSL values are clamped; text that is no number is ignored.
    const struct {
        // The rows build on each other: lightness reaches 40 in the third, and the two unreadable
        // texts after it must leave it there. 500 stops at the hue limit of 180, and -300 at the
        // saturation limit of -100.
        int control;
        const char* text;
        int expected;
    } typed[] = {{0, "500", 180}, {1, "-300", -100}, {2, "40", 40}, {2, "4x", 40}, {2, "", 40}};
    for (const auto& t : typed) {
        Driver::Type(d.hslSpins[t.control], t.text);
        EXPECT_EQ(d.hslSliders[t.control]->GetValue(), t.expected) << t.text;
        // Type does not touch the control, so a clamped number here shows that the dialog wrote it
        // back.
        EXPECT_EQ(d.hslSpins[t.control]->GetValue(), t.expected) << t.text;
    }
    Driver::Spin(d.hslSpins[1], 25);
    EXPECT_EQ(d.hslSliders[1]->GetValue(), 25);
    // The spin on saturation must leave the hue and lightness typed before it as they were.
    EXPECT_EQ(d.hsl.hue, 180);
    EXPECT_EQ(d.hsl.saturation, 25);
    EXPECT_EQ(d.hsl.lightness, 40);
    EXPECT_TRUE(SameImage(d.sourcePreviews[1]->image, tint::AdjustImageHsl(source, d.hsl)));

    // Reset goes back to no shift and the neutral TINT at once.
    wxCommandEvent reset(wxEVT_BUTTON);
    // The typed changes above have left a search due. Reset must drop it, since a late result
    // would overwrite the neutral values.
    d.OnResetHsl(reset);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.hslSliders[i]->GetValue(), 0);
        EXPECT_EQ(d.hslSpins[i]->GetValue(), 0);
    }
    EXPECT_TRUE(d.hsl.IsZero());
    EXPECT_EQ(d.tintValues, kNeutralTint);
    EXPECT_EQ(d.tintSpins[3]->GetValue(), 128);
    EXPECT_TRUE(SameImage(d.sourcePreviews[1]->image, source));
    EXPECT_FALSE(d.scheduler.searchPending);
    EXPECT_FALSE(drive.ApplyEnabled());
    // Neutral TINT is the exact answer to no shift, so Copy is open without a search, while Apply
    // has nothing to do.
    EXPECT_TRUE(drive.CopyEnabled());
}

TEST(TintDialog, TypedTintIsManualAndCancelsTheSearch)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(40, 40)});
    TintDialog d(nullptr, document, 0, 0);
    Driver drive(d);
    drive.Slide(0, 60);
    // Makes sure there is a search to cancel; otherwise the check after the typing would prove
    // nothing.
    ASSERT_TRUE(d.scheduler.searchPending);

    Driver::Type(d.tintSpins[0], "300");  // clamped in the values, the text stays
    EXPECT_FALSE(d.scheduler.searchPending);
    EXPECT_FALSE(d.timer.IsRunning());
    EXPECT_EQ(d.tintValues, (TintValues{255, 128, 128, 128, 128}));
    EXPECT_TRUE(d.manualTint);
    EXPECT_EQ(d.commandText->GetValue(), "tint 255 128 128 128 128");
    EXPECT_EQ(d.statusText->GetLabel(), DifferenceText(d, "Manual TINT. "));
    EXPECT_TRUE(drive.CopyEnabled());
    EXPECT_TRUE(drive.ApplyEnabled());  // all frames of a one-frame document

    // The fourth value changes, and the text that is no number leaves the fifth at 128. The first
    // keeps its clamped 255 although its control was never given that number.
    Driver::Spin(d.tintSpins[3], 200);
    Driver::Type(d.tintSpins[4], "abc");
    EXPECT_EQ(d.tintValues, (TintValues{255, 128, 128, 200, 128}));

    // A new HSL change drops the manual state and searches again.
    drive.Slide(0, 90);
    EXPECT_FALSE(d.manualTint);
    EXPECT_TRUE(d.scheduler.searchPending);
}

// After a failed search (or a failed start) the old values must not be
// copied or applied: they belong to an earlier shift.
TEST(TintDialog, FailedSearchKeepsValuesButDisablesCopyAndApply)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(40, 40)});
    TintDialog d(nullptr, document, 0, 1);
    Driver drive(d);
    // One good search comes first, so that the kept values differ from the neutral ones and a
    // reset to neutral cannot pass for keeping them.
    drive.Slide(0, 120);
    drive.FinishSearch();
    const TintValues found = d.tintValues;
    ASSERT_NE(found, kNeutralTint);
    ASSERT_TRUE(drive.ApplyEnabled());

    // The first kind of failure: the search starts, and the exception comes out of the work
    // itself. It must end in the status line and not escape through the timer handler.
    d.scheduler.search = [](const auto&, const auto&, const auto*) -> tint::FitResult { throw std::bad_alloc(); };
    drive.Slide(0, 60);
    drive.FinishSearch();
    EXPECT_EQ(d.statusText->GetLabel(), kFailed);
    EXPECT_EQ(d.tintValues, found);
    EXPECT_FALSE(drive.CopyEnabled());
    EXPECT_FALSE(d.commandText->IsEnabled());
    EXPECT_FALSE(drive.ApplyEnabled());
    wxCommandEvent press(wxEVT_BUTTON);
    // Calls the handler directly, past the disabled button, so the handler's own check is what
    // gets tested. The dialog was never shown, which leaves the return code of 0 as the sign that
    // nothing was accepted.
    d.OnApply(press);  // ignored while disabled
    EXPECT_TRUE(d.IsShown() == false && d.GetReturnCode() == 0);

    // The second kind of failure: no worker can be started, which std::async reports with this
    // same error. There is nothing to wait for, so a single tick past the debounce must already
    // show the failure and stop the timer.
    d.scheduler.launch = [](std::function<tint::FitResult()>) -> std::future<tint::FitResult> {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    drive.Slide(0, 90);
    drive.t += 1s;
    drive.Tick();
    EXPECT_EQ(d.statusText->GetLabel(), kFailed);
    EXPECT_FALSE(d.scheduler.NeedsPolling());
    EXPECT_FALSE(d.timer.IsRunning());
    EXPECT_FALSE(drive.CopyEnabled());
    EXPECT_FALSE(drive.ApplyEnabled());

    // Typing values makes them the user's own: usable again.
    Driver::Spin(d.tintSpins[0], 150);
    EXPECT_TRUE(drive.CopyEnabled());
    EXPECT_TRUE(drive.ApplyEnabled());
}

TEST(TintDialog, SourceFollowsChoiceAndTypedFrameNumber)
{
    // Three plain colours, so that a wrong frame shows up in the pixels as well as in the key.
    const SpriteDocument document =
        DocumentOf({gui::SolidFrame(4, 4, *wxRED), gui::SolidFrame(4, 4, *wxGREEN), gui::SolidFrame(4, 4, *wxBLUE)});
    TintDialog d(nullptr, document, 0, 0);
    ASSERT_EQ(d.sourceKey, 0);

    // The spin control may still hold the old number while the user types.
    Driver::Type(d.frameSpin, "2");
    EXPECT_EQ(d.frameSpin->GetValue(), 0);
    EXPECT_EQ(d.sourceKey, 2);
    EXPECT_TRUE(SameImage(d.sourcePreviews[0]->image, document.frames[2]));
    // With frames 0 to 2, "3" is one too high and "-1" one too low. Out-of-range frame numbers are
    // ignored, not clamped as HSL and TINT values are, so the source stays at 2.
    for (const char* ignored : {"3", "-1", "1x", ""}) {
        Driver::Type(d.frameSpin, ignored);
        EXPECT_EQ(d.sourceKey, 2) << ignored;
    }
    Driver::Spin(d.frameSpin, 1);
    EXPECT_EQ(d.sourceKey, 1);

    // Entry 1 is the chart when the document has frames. Selecting from code sends no event, so
    // one is sent by hand.
    d.sourceChoice->SetSelection(1);
    wxCommandEvent choose(wxEVT_CHOICE, d.sourceChoice->GetId());
    choose.SetEventObject(d.sourceChoice);
    d.sourceChoice->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(d.sourceKey, -1);
    EXPECT_FALSE(d.frameSpin->IsEnabled());
    EXPECT_FALSE(d.frameRangeLabel->IsEnabled());
    EXPECT_TRUE(SameImage(d.sourcePreviews[0]->image, tint::ColourChart()));
    // The chart must yield samples too, or a search on it would have nothing to fit.
    EXPECT_FALSE(d.samples.empty());
}

TEST(TintDialog, LargeOrInvisibleSources)
{
    // The colour is red, but nothing in the frame is visible, so sampling must go by alpha and
    // come back empty.
    wxImage clear = gui::SolidFrame(30, 30, *wxRED, 0);
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(1280, 800), clear});
    TintDialog d(nullptr, document, 0, 2);
    Driver drive(d);
    // The large frame is held at half size, with its proportions kept.
    EXPECT_EQ(d.sourceImage.GetSize(), wxSize(640, 400));

    Driver::Spin(d.frameSpin, 1);
    EXPECT_TRUE(d.samples.empty());
    EXPECT_EQ(d.statusText->GetLabel(), "No visible pixels in this frame. Choose another frame or the color chart.");
    // With no samples there is nothing to fit, so the shift starts no search and the explanation
    // stays in place of the usual progress text.
    drive.Slide(0, 45);
    EXPECT_FALSE(d.scheduler.NeedsPolling());
    EXPECT_EQ(d.tintValues, kNeutralTint);
    EXPECT_EQ(d.statusText->GetLabel(), "No visible pixels in this frame. Choose another frame or the color chart.");
}

TEST(TintDialog, CopyPutsTheCommandOnTheClipboard)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(40, 40)});
    TintDialog d(nullptr, document, 0, 0);
    d.Show();
    Driver drive(d);
    Driver::Spin(d.tintSpins[1], 7);

    auto clipboardText = [] {
        wxString text;
        // An opened clipboard has to be closed again before it can be reopened. If opening fails,
        // the empty text makes the comparison fail and not the helper.
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
            wxTheClipboard->Close();
        }
        return text;
    };
    wxCommandEvent press(wxEVT_BUTTON);
    d.OnCopyCommand(press);
    EXPECT_EQ(clipboardText(), "tint 128 7 128 128 128");
    // Copying also selects the whole command in its field, so the selection is as long as the
    // text.
    long from = 0, to = 0;
    d.commandText->GetSelection(&from, &to);
    EXPECT_EQ(to - from, long(d.commandText->GetValue().length()));

    // While a search is due, Copy does nothing.
    drive.Slide(2, 30);
    // The new shift ended the manual state, so Copy is locked again. The handler is called
    // directly and must leave the earlier command on the clipboard.
    ASSERT_FALSE(drive.CopyEnabled());
    d.OnCopyCommand(press);
    EXPECT_EQ(clipboardText(), "tint 128 7 128 128 128");
    d.Hide();
}

TEST(TintDialog, EnlargingGivesTheRoomToThePreviews)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(64, 64)});
    TintDialog d(nullptr, document, 0, 0);
    d.Show();
    // Sizes are measured only once the window is on screen, because the first layout may still
    // change them.
    gui::PumpUntil([&] { return d.IsShownOnScreen(); });
    const wxSize before = d.sourcePreviews[0]->GetSize();
    const wxSize stripBefore = d.stripPreviews[0]->GetSize();
    d.SetSize(d.GetSize() + wxSize(300, 200));
    // Lays out at once, so the new sizes can be read without waiting for a size event.
    d.Layout();
    const wxSize after = d.sourcePreviews[0]->GetSize();
    // The source previews take the full 200 pixels of added height, and the strips keep theirs.
    // The added width of 300 is split over three columns, 100 each.
    EXPECT_EQ(after.y - before.y, 200);
    EXPECT_EQ(after.x - before.x, 100);  // a third of the width each
    EXPECT_EQ(d.stripPreviews[0]->GetSize().y, stripBefore.y);
    d.Hide();
}

// The longest status lines fit the label, and the label the dialog: nothing
// is cut at the right edge.
TEST(TintDialog, LongestStatusFitsTheDialog)
{
    const SpriteDocument document = DocumentOf({gui::SpriteLikeFrame(40, 40)});
    TintDialog d(nullptr, document, 0, 0);
    d.Show();
    gui::PumpUntil([&] { return d.IsShownOnScreen(); });
    Driver::Type(d.tintSpins[0], "0");  // the manual prefix on a real difference
    ASSERT_TRUE(d.manualTint);
    // The made-up differences have the same number of characters but different digits, since digit
    // widths may differ between fonts.
    const wxString texts[] = {d.statusText->GetLabel(), TintDifferenceStatus(true, 100.0),
                              TintDifferenceStatus(true, 888.8), TintDifferenceStatus(true, 999.9),
                              TintDifferenceStatus(true, 444.4)};
    for (const wxString& text : texts) {
        d.statusText->SetLabelText(text);
        d.Layout();
        gui::Pump(20);
        const wxRect label = d.statusText->GetRect();
        // Two separate limits: the text must fit inside the label, and the label must end inside
        // the dialog. Either one alone would still allow a cut-off line.
        EXPECT_LE(d.statusText->GetTextExtent(text).x, d.statusText->GetClientSize().x) << text;
        EXPECT_LE(label.GetRight(), d.GetClientSize().x) << text;
    }
    d.Hide();
}

namespace {

// Sets up a main frame with three sprite frames 30, 40 and 50 pixels wide. The differing widths
// make a mixed-up frame fail the size check in SameImage. The originals are kept as the reference
// for results, undo and cancelling.
struct TintCommandFixture : testing::Test {
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    std::vector<wxImage> originals;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            originals.push_back(gui::SpriteLikeFrame(30 + 10 * i, 40));
        frame->document.frames = originals;
        // The frames were replaced behind the grid's back, so it has to be told to reload.
        frame->grid->Reload(false);
    }
    wxString Status() const { return frame->GetStatusBar()->GetStatusText(0); }
};

}  // namespace

TEST_F(TintCommandFixture, ApplyRecoloursTheTargetAsOneUndoStep)
{
    const TintValues tint{150, 120, 128, 190, 140};
    const struct {
        std::vector<size_t> selection;
        int applyTo;  // -1 leaves the dialog's choice
        std::vector<size_t> changed;
        const char* status;
    } cases[] = {
        {{1}, -1, {1}, "Applied TINT to 1 frame."},
        {{0, 2}, -1, {0, 2}, "Applied TINT to 2 frames."},
        {{0}, 1, {0, 1, 2}, "Applied TINT to 3 frames."},
        {{}, -1, {0, 1, 2}, "Applied TINT to 3 frames."},  // nothing selected: all frames preselected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        frame->document.frames = originals;
        // Emptied for each case, so that one entry afterwards means that this command added
        // exactly one step, however many frames it changed.
        frame->document.undoStack.clear();
        frame->grid->Reload(false);
        frame->grid->selection = c.selection;
        frame->grid->current = c.selection.empty() ? -1 : int(c.selection.back());
        frame->preview->playing = true;

        // A value no case expects, so a callback that never ran cannot pass as a current frame.
        int seenCurrent = -2;
        // Takes the place of the user: it receives the open dialog, fills it in and returns the
        // button that closes it. It captures locals by reference, so it must run within this
        // round; the empty queue checked after the command shows that it did.
        prompts.modalAnswers.push_back([&](wxDialog& dialog) {
            auto& d = dynamic_cast<TintDialog&>(dialog);
            seenCurrent = d.frameSpin->GetValue();
            if (c.applyTo >= 0)
                d.applyToChoice->SetSelection(c.applyTo);
            for (size_t i = 0; i < 5; ++i)
                Driver::Spin(d.tintSpins[i], tint[i]);
            EXPECT_TRUE(d.applyButton->IsEnabled());
            return int(wxID_OK);
        });
        gui::SendCommand(frame.get(), ID_HSL_TO_TINT);
        EXPECT_TRUE(prompts.modalAnswers.empty());
        // With no selection the current frame is -1, and the dialog falls back to frame 0.
        EXPECT_EQ(seenCurrent, c.selection.empty() ? 0 : int(c.selection.back()));
        // Opening the command on a selection stops the playing preview and moves it to the current
        // frame.
        if (!c.selection.empty()) {
            EXPECT_FALSE(frame->preview->playing);
            EXPECT_EQ(frame->preview->current, int(c.selection.back()));
        }
        for (size_t i = 0; i < originals.size(); ++i) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            // The expected pixels come from the same function the program uses, so this checks
            // which frames were recoloured and with which values, not the colour arithmetic.
            const wxImage expected = changed ? tint::ApplyToImage(originals[i], tint, {}) : originals[i];
            EXPECT_TRUE(SameImage(frame->document.frames[i], expected)) << "frame " << i;
        }
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(frame->document.modified);
        ASSERT_EQ(frame->document.undoStack.size(), 1u);
        // One undo must bring back the whole set, including the case where three frames changed.
        gui::SendCommand(frame.get(), wxID_UNDO);
        for (size_t i = 0; i < originals.size(); ++i)
            EXPECT_TRUE(SameImage(frame->document.frames[i], originals[i])) << "after undo, frame " << i;
    }
}

TEST_F(TintCommandFixture, ClosingChangesNothingEvenWhileASearchRuns)
{
    // Declared outside the callback so that the flag can be examined after the dialog is gone.
    std::shared_ptr<std::atomic<bool>> flag;
    prompts.modalAnswers.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<TintDialog&>(dialog);
        Driver drive(d);
        // A search that only ends when it is told to.
        d.scheduler.search = [](const auto&, const auto&, const std::atomic<bool>* cancel) {
            while (!cancel->load())
                std::this_thread::sleep_for(1ms);
            return tint::FitResult{128, 128, 128, 128, 128, true};
        };
        drive.Slide(0, 150);
        drive.t += 1s;
        drive.Tick();
        // Makes sure the endless search has really begun before the dialog is closed.
        EXPECT_TRUE(d.scheduler.HoldsSearch());
        flag = d.scheduler.cancelFlag;
        // The driver ends with this callback but the dialog does not, so the clock that refers to
        // the driver must be replaced before returning.
        d.scheduler.now = [] { return Clock::now(); };
        return int(wxID_CANCEL);
    });
    gui::SendCommand(frame.get(), ID_HSL_TO_TINT);
    ASSERT_TRUE(flag);
    // The search returns only when this flag is set, so closing has to set it; otherwise waiting
    // for the worker would never end.
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(flag.use_count(), 1);  // the worker has ended and let go of it
    for (size_t i = 0; i < originals.size(); ++i)
        EXPECT_TRUE(SameImage(frame->document.frames[i], originals[i]));
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
}

// Cancel pressed at the first step of the recolouring.
TEST_F(TintCommandFixture, CancelledApplyLeavesTheFramesAndSaysSo)
{
    gui::ImmediateProgress immediate;
    frame->grid->selection = {0, 1, 2};
    // Brings the title up to date first, so the later comparison shows only what the cancelled
    // command did to it.
    frame->UpdateTitle();
    const wxString title = frame->GetTitle();
    // Must live beyond the callback: the recolouring starts after the dialog has closed, and that
    // is when the progress window appears.
    std::unique_ptr<gui::CancelWhenProgressShows> cancel;
    prompts.modalAnswers.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<TintDialog&>(dialog);
        d.applyToChoice->SetSelection(1);
        for (size_t i = 0; i < 5; ++i)
            Driver::Spin(d.tintSpins[i], TintValues{150, 120, 128, 190, 140}[i]);
        cancel = std::make_unique<gui::CancelWhenProgressShows>();
        return int(wxID_OK);
    });
    gui::SendCommand(frame.get(), ID_HSL_TO_TINT);

    // Without this check a recolouring that was never interrupted would be reported only as wrong
    // frames.
    ASSERT_TRUE(cancel && cancel->pressed) << "the progress dialog was not shown";
    EXPECT_EQ(Status(), "TINT cancelled; frames are unchanged.");
    for (size_t i = 0; i < originals.size(); ++i)
        EXPECT_TRUE(SameImage(frame->document.frames[i], originals[i])) << "frame " << i;
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_TRUE(prompts.messages.empty());
    // The main window must take input again once the progress dialog has gone.
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(TintCommandFixture, EmptyDocumentOffersOnlyTheChart)
{
    frame->document.frames.clear();
    frame->grid->Reload(false);
    prompts.modalAnswers.push_back([&](wxDialog& dialog) {
        auto& d = dynamic_cast<TintDialog&>(dialog);
        EXPECT_EQ(d.sourceKey, -1);
        // A changed TINT would normally open Apply; here it stays shut because there is no frame
        // to change.
        Driver::Spin(d.tintSpins[0], 10);
        EXPECT_FALSE(d.applyButton->IsEnabled());
        return int(wxID_CANCEL);
    });
    gui::SendCommand(frame.get(), ID_HSL_TO_TINT);
    EXPECT_TRUE(prompts.modalAnswers.empty());
}

// Pictures of the dialog with a sprite frame, a hue shift and its TINT,
// in light and in dark; kept in QUORVEL_SCREENSHOT_DIR when it is set.
TEST_F(TintCommandFixture, ScreenshotsInLightAndDark)
{
    wxString keep;
    // Leaves the string empty when the variable is not set, and then no picture is written.
    wxGetEnv("QUORVEL_SCREENSHOT_DIR", &keep);
    frame->document.frames = {gui::SpriteLikeFrame(96, 128)};
    const std::pair<int, const char*> looks[] = {{ID_THEME_LIGHT, "light"}, {ID_THEME_DARK, "dark"}};
    for (const auto& [id, name] : looks) {
        gui::SendCommand(frame.get(), id);
        // Gives the theme change time to take effect before the dialog is built.
        gui::Pump(100);
        TintDialog d(frame.get(), frame->document, 0, 1);
        Driver drive(d);
        drive.Slide(0, 150);
        drive.Slide(1, 20);
        drive.FinishSearch();
        d.Show();
        gui::PumpUntil([&] { return d.IsShownOnScreen(); });
        gui::Pump(300);
        const wxImage shot = gui::CaptureWindow(&d);
        ASSERT_TRUE(shot.IsOk()) << name;
        bool background = false;
        // Looks at every second pixel in both directions and stops at the first one in the
        // background colour of the current theme. A capture that came out blank or in the other
        // look should contain none.
        for (int y = 0; y < shot.GetHeight() && !background; y += 2)
            for (int x = 0; x < shot.GetWidth() && !background; x += 2)
                background = wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) == ThemeBackground();
        EXPECT_TRUE(background) << name;
        if (!keep.empty())
            shot.SaveFile(keep + "/tint-dialog-" + name + ".png", wxBITMAP_TYPE_PNG);
        d.Hide();
    }
    // Returns to the system theme, so that the dark look does not carry over into later tests.
    gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
}
