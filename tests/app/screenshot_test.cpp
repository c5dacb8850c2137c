/*
 * Drives the real main window and judges it by the pixels of captured images. Frames are put
 * straight into the document, so the grid has to be reloaded before a capture can show them. The
 * first test switches theme through menu commands and looks for the theme's background colour; the
 * second polls captures until the highlight has moved between cells. Both set the global
 * ThemeChoice before building the window and finish by going back to the system setting or 0.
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

bool HasColour(const wxImage& image, const wxColour& colour)
{
    // Looks at one pixel in nine and wants an exact match, so a patch under 3 pixels wide or high
    // can be missed.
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
    // If the variable is unset, keep stays empty and nothing is saved.
    wxGetEnv("QUORVEL_SCREENSHOT_DIR", &keep);
    ThemeChoice = 0;
    gui::MainFrameFixture frame;
    const wxColour colours[] = {*wxRED, wxColour(0, 160, 0), *wxBLUE, wxColour(250, 200, 0)};
    // Widths run from 24 to 112, and each of the four colours gets the 0 argument once (i = 0, 3,
    // 6, 9).
    for (int i = 0; i < 12; ++i)
        frame->document.frames.push_back(gui::SolidFrame(24 + 8 * i, 32, colours[i % 4], i % 3 ? 255 : 0));
    frame->grid->Reload(false);
    frame->preview->ShowCurrentFrame(true);

    const std::pair<int, const char*> looks[] = {{ID_THEME_LIGHT, "light"}, {ID_THEME_DARK, "dark"}};
    for (const auto& [id, name] : looks) {
        gui::SendCommand(frame.get(), id);
        gui::Pump(300);
        const wxImage shot = gui::CaptureWindow(frame.get());
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(HasColour(shot, ThemeBackground())) << name;
        if (!keep.empty())
            shot.SaveFile(keep + "/main-window-" + name + ".png", wxBITMAP_TYPE_PNG);
    }
    gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
}

// Moving the selection repaints only the cells involved; on screen the old
// cell loses its highlight and the new one gains it.
TEST(Screenshot, SelectionMovesOnScreen)
{
    ThemeChoice = 1;
    darkAppearance = false;
    gui::MainFrameFixture frame;
    for (int i = 0; i < 8; ++i)
        frame->document.frames.push_back(gui::SolidFrame(16, 16, *wxRED));
    frame->grid->Reload(false);
    gui::Pump(200);
    // With 4 columns, cell 5 starts at x = 540 % 432 = 108, y = 1 * 128.
    auto highlighted = [&](int cell) {
        const wxImage shot = gui::CaptureWindow(frame->grid);
        const wxPoint origin = frame->grid->GetScreenPosition() - frame->GetScreenPosition();
        // The caption strip of a selected cell is filled with the selection colour family.
        const wxRect rect = wxRect(frame->grid->CalcScrolledPosition(wxPoint(cell * 108 % (108 * frame->grid->columns),
                                                                             cell / frame->grid->columns * 128)),
                                   wxSize(108, 128));
        // Counts bluish pixels in an 18 by 18 patch; the red sprites can't add to it.
        int blue = 0;
        for (int y = rect.y + 104; y < rect.y + 122; ++y)
            for (int x = rect.x + 2; x < rect.x + 20; ++x) {
                const int sx = origin.x + x, sy = origin.y + y;
                if (sx >= 0 && sy >= 0 && sx < shot.GetWidth() && sy < shot.GetHeight())
                    blue += shot.GetBlue(sx, sy) > shot.GetRed(sx, sy) + 20;
            }
        return blue > 20;
    };
    // Cell 0 must be seen highlighted first, or its missing highlight later would prove nothing.
    ASSERT_TRUE(gui::PumpUntil([&] { return highlighted(0); }, 2000));
    frame->grid->SelectOnly(5, false);
    EXPECT_TRUE(gui::PumpUntil([&] { return highlighted(5) && !highlighted(0); }, 2000));
    ThemeChoice = 0;
}
