/*
 * Fills the main window with coloured frames, switches it to the light and then the dark theme by
 * menu command, and captures each look. A capture passes when it contains the background colour of
 * the theme then active, which HasColour searches for. Saving the pictures is optional and does
 * not affect the checks.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "support/gui_harness.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

namespace {

// Samples every third pixel in both directions and wants an exact match. That finds flat areas
// such as a background quickly, but can miss thin lines.
bool HasColour(const wxImage& image, const wxColour& colour)
{
    for (int y = 0; y < image.GetHeight(); y += 3)
        for (int x = 0; x < image.GetWidth(); x += 3)
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                image.GetBlue(x, y) == colour.Blue())
                return true;
    return false;
}

}  // namespace

// Captures the main window in light and dark. With QUORVEL_SCREENSHOT_DIR set
// the pictures are kept there for a person to look at.
TEST(Screenshot, MainWindowInLightAndDark)
{
    wxString keep;
    wxGetEnv("QUORVEL_SCREENSHOT_DIR", &keep);
    ThemeChoice = 0;
    gui::MainFrameFixture frame;
    const wxColour colours[] = {*wxRED, wxColour(0, 160, 0), *wxBLUE, wxColour(250, 200, 0)};
    for (int i = 0; i < 12; ++i)
        frame->document.frames.push_back(gui::SolidFrame(24 + 8 * i, 32, colours[i % 4], i % 3 ? 255 : 0));
    frame->grid->Reload(false);
    frame->preview->ShowCurrentFrame(true);

    const std::pair<int, const char*> looks[] = {{ID_THEME_LIGHT, "light"}, {ID_THEME_DARK, "dark"}};
    for (const auto& [id, name] : looks) {
        gui::SendCommand(frame.get(), id);
        // Gives the window time to repaint, or the capture could still show the previous theme.
        gui::Pump(300);
        const wxImage shot = gui::CaptureWindow(frame.get());
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(HasColour(shot, ThemeBackground())) << name;
        if (!keep.empty())
            shot.SaveFile(keep + "/main-window-" + name + ".png", wxBITMAP_TYPE_PNG);
    }
    gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
}
