// A tooltip shown when a dialog or file chooser opens would stay on top of
// it, covering its buttons: opening one hides it.
#include <gtest/gtest.h>

#include <functional>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/msgdlg.h>

#include "app/main_frame.h"
#include "app/prompts.h"
#include "app/settings_scope.h"
#include "support/gui_harness.h"
#include "views/preview_panel.h"

namespace {

// Asks GTK for its toplevel windows, since tooltips are not wxWindow objects. A tooltip window can
// stay in the list while hidden, so it counts only when mapped.
bool TooltipShown()
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        shown |= gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP &&
                 gtk_widget_get_mapped(GTK_WIDGET(window));
    }
    // Only the list belongs to the caller; the windows in it do not.
    g_list_free(windows);
    return shown;
}

// Takes screen coordinates, and runs events afterwards so that GTK notices the move.
void MovePointer(int x, int y)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), x, y);
    gui::Pump(40);
}

// Rests the pointer on the window, as a user does, until its tooltip shows.
bool Hover(wxWindow* window)
{
    const wxPoint centre = window->GetScreenPosition() + window->GetSize() / 2;
    MovePointer(centre.x - 30, centre.y - 60);
    // An earlier tooltip must be gone first, or the last wait would succeed on the old one.
    gui::PumpUntil([] { return !TooltipShown(); }, 2000);
    MovePointer(centre.x, centre.y);
    // One more pixel gives a motion inside the window after the pointer has entered it.
    MovePointer(centre.x + 1, centre.y);
    return gui::PumpUntil(TooltipShown, 5000);
}

}  // namespace

TEST(TooltipHiding, OpeningADialogOrChooserHidesTheShownTooltip)
{
    const gui::NoSettingsScope noSettings;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    // Each opener supplies the answer it needs, so nothing waits for a user.
    const struct {
        const char* name;
        std::function<void()> open;
    } openers[] = {
        {"file chooser", [&] {
             prompts.openAnswers.push_back({});
             gui::SendCommand(frame.get(), wxID_OPEN);
         }},
        {"modal dialog", [&] {
             prompts.modalAnswers.push_back([](wxDialog&) { return wxID_OK; });
             gui::SendCommand(frame.get(), wxID_ABOUT);
         }},
        {"message box", [&] { AppPrompts().Message(frame.get(), "Text.", "Caption", wxOK | wxICON_INFORMATION); }},
    };
    for (const auto& opener : openers) {
        ASSERT_TRUE(Hover(frame->preview->fasterButton)) << opener.name << ": no tooltip to start with";
        // The starting values are the failing ones: if whileOpen never runs, both checks below
        // fail.
        bool asked = false, shownWhileOpen = true;
        prompts.whileOpen = [&] {
            asked = true;
            shownWhileOpen = TooltipShown();
        };
        opener.open();
        EXPECT_TRUE(asked) << opener.name;
        EXPECT_FALSE(shownWhileOpen) << opener.name;
    }
}
