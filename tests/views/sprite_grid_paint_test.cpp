// The grid's painting, checked by pixels rendered into a memory DC in the
// light and the dark palette, and a screenshot for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "views/sprite_grid_fixture.h"
#include "support/scratch_folder.h"
#include "views/theme_palette.h"

using gridtest::GridWindow;

namespace {

// Renders what the grid would paint with its view scrolled to y0.
wxImage Render(SpriteGridPanel* grid, int y0 = 0)
{
    const wxSize size = grid->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetDeviceOrigin(0, -y0);
        grid->Draw(dc, wxRect(0, y0, size.x, size.y));
    }
    return bitmap.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 2)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

std::string Str(const wxColour& c)
{
    return c.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

wxColour Blend(const wxColour& under, const wxColour& over, int alpha)
{
    auto mix = [alpha](int u, int o) { return (o * alpha + u * (255 - alpha) + 127) / 255; };
    return wxColour(mix(under.Red(), over.Red()), mix(under.Green(), over.Green()), mix(under.Blue(), over.Blue()));
}

wxColour CheckerAt(int x, int y)
{
    return (x / 8 + y / 8) % 2 == 0 ? ThemeChecker1() : ThemeChecker2();
}

// Switches the palette for one test and back.
struct Appearance {
    explicit Appearance(bool dark) : saved(darkAppearance) { darkAppearance = dark; }
    ~Appearance() { darkAppearance = saved; }
    bool saved;
};

// Whether some pixel of a column range at row y has the colour.
bool ColumnHas(const wxImage& image, int x0, int x1, int y, const wxColour& colour, int tolerance = 2)
{
    for (int x = x0; x <= x1; ++x)
        if (Near(At(image, x, y), colour, tolerance))
            return true;
    return false;
}

class SpriteGridPaint : public testing::TestWithParam<bool> {};

}  // namespace

TEST_P(SpriteGridPaint, CellsSelectionOutlineAndDropMarker)
{
    Appearance appearance(GetParam());
    GridWindow w(10, wxSize(600, 420));  // 5 columns, 2 rows
    w.grid->SetBackgroundColour(ThemeBackground());
    ASSERT_EQ(w.grid->columns, 5);
    // Frame 1 fully transparent (the whole checkerboard shows), frame 3 an
    // invalid image.
    w.doc.frames[1] = gui::SolidFrame(16, 16, *wxRED, 0);
    w.doc.frames[3] = wxImage();
    w.grid->Reload(true);
    w.grid->selection = {1, 2};
    w.grid->current = 4;

    const wxImage image = Render(w.grid);
    const wxColour bg = ThemeBackground();
    EXPECT_TRUE(Near(At(image, 590, 10), bg)) << Str(At(image, 590, 10));   // right of the columns
    EXPECT_TRUE(Near(At(image, 10, 300), bg)) << Str(At(image, 10, 300));  // below the rows

    // Checkerboard anchored to the canvas: every pixel of cell 1's area,
    // and the phase shift of cell 3's area, whose thumbnail is missing.
    for (int index : {1, 3}) {
        const int tx = index * 108 + 6, ty = 6;
        int wrong = 0;
        for (int y = ty; y < ty + 96; ++y)
            for (int x = tx; x < tx + 96; ++x)
                wrong += !Near(At(image, x, y), CheckerAt(x, y), 0);
        EXPECT_EQ(wrong, 0) << "cell " << index;
    }

    // Frame 0: its thumbnail (16x16 grown 5 times) centred in the area.
    EXPECT_EQ(At(image, 6 + 48, 6 + 48), gridtest::FrameColour(0));
    EXPECT_EQ(At(image, 6 + 8, 6 + 8), gridtest::FrameColour(0));
    EXPECT_EQ(At(image, 6 + 7, 6 + 8), CheckerAt(6 + 7, 6 + 8));

    // Selection fill around the thumbnail area of selected frames only.
    const wxColour fill = Blend(bg, ThemeSelection(), 60);
    EXPECT_TRUE(Near(At(image, 2 * 108 + 2, 60), fill, 3)) << Str(At(image, 2 * 108 + 2, 60));
    EXPECT_TRUE(Near(At(image, 2, 60), bg)) << Str(At(image, 2, 60));
    EXPECT_TRUE(Near(At(image, 4 * 108 + 2, 60), bg)) << Str(At(image, 4 * 108 + 2, 60));  // current, unselected

    // Outlines: 2 pixels for the current frame, 1 for the other selected.
    auto outlineWidth = [&](int index) {
        const int tx = index * 108 + 6;
        int n = 0;
        for (int x = tx - 5; x < tx; ++x)
            n += Near(At(image, x, 60), ThemeSelection(), 8);
        return n;
    };
    EXPECT_EQ(outlineWidth(4), 2);
    EXPECT_EQ(outlineWidth(2), 1);
    EXPECT_EQ(outlineWidth(0), 0);

    // Captions in the label colour, centred under the thumbnails.
    auto captionInk = [&](int index) {
        int left = 1 << 20, right = -1;
        for (int y = 103; y < 123; ++y)
            for (int x = index * 108; x < index * 108 + 108; ++x)
                if (Near(At(image, x, y), ThemeLabelText(), 40)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::make_pair(left, right);
    };
    const auto ink0 = captionInk(0);
    ASSERT_GE(ink0.second, 0) << "no caption text";
    EXPECT_LE(std::abs((ink0.first + ink0.second) / 2 - 54), 3);
    EXPECT_GE(captionInk(3).second, 0);  // "3  0x0" still has a caption

    // The insertion line, inside a row and after a full last row.
    w.grid->dragging = true;
    w.grid->dropIndex = 7;
    wxImage marked = Render(w.grid);
    EXPECT_TRUE(Near(At(marked, 2 * 108, 128 + 64), ThemeDropMarker())) << Str(At(marked, 2 * 108, 128 + 64));
    w.grid->dropIndex = 10;
    marked = Render(w.grid);
    EXPECT_TRUE(ColumnHas(marked, 5 * 108 - 4, 5 * 108 - 1, 128 + 64, ThemeDropMarker()));
    EXPECT_TRUE(Near(At(marked, 1, 256 + 64), bg));
    w.grid->dragging = false;
    marked = Render(w.grid);
    EXPECT_FALSE(ColumnHas(marked, 5 * 108 - 4, 5 * 108 - 1, 128 + 64, ThemeDropMarker()));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, SpriteGridPaint, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

TEST(SpriteGridPainting, ScrolledViewPaintsTheRowsItShows)
{
    Appearance light(false);
    GridWindow w(60, wxSize(560, 300));
    const int columns = w.grid->columns;
    // Row 4 at the top of the view: its first frame's thumbnail is there.
    const wxImage image = Render(w.grid, 4 * 128);
    EXPECT_EQ(At(image, 6 + 48, 6 + 48), gridtest::FrameColour(4 * columns));
    // The checkerboard phase follows the canvas, not the view.
    EXPECT_EQ(At(image, 6, 6), CheckerAt(6, 4 * 128 + 6));
}

TEST(SpriteGridPainting, ThumbnailsAreMadeOnceForVisibleCellsOnly)
{
    GridWindow w(0, wxSize(560, 300));
    w.doc.frames = gridtest::Frames(10000, 128);
    w.grid->Reload(false);
    const int columns = w.grid->columns;
    const size_t visibleRows = 300 / 128 + 1;
    Render(w.grid);
    const size_t first = w.grid->ThumbnailBuilds();
    EXPECT_GT(first, 0u);
    EXPECT_LE(first, visibleRows * size_t(columns));

    // A reload with the same frames, and one after a reorder, reuse them.
    w.grid->Reload(true);
    Render(w.grid);
    w.grid->selection = {0};
    w.grid->MoveSelectionTo(2);
    Render(w.grid);
    EXPECT_EQ(w.grid->ThumbnailBuilds(), first);

    // A replaced frame is made again, and only that one.
    w.doc.frames[3] = gui::SolidFrame(40, 30, *wxGREEN);
    w.grid->Reload(true);
    const wxImage image = Render(w.grid);
    EXPECT_EQ(w.grid->ThumbnailBuilds(), first + 1);
    // 40x30 grows to 80x60 at (tx + 8, ty + 18).
    const int tx = 3 * 108 + 6, ty = 6;
    EXPECT_EQ(At(image, tx + 8, ty + 18), *wxGREEN);
    EXPECT_NE(At(image, tx + 8, ty + 17), *wxGREEN);
    EXPECT_NE(At(image, tx + 7, ty + 18), *wxGREEN);
    EXPECT_EQ(At(image, tx + 87, ty + 77), *wxGREEN);
    EXPECT_NE(At(image, tx + 88, ty + 77), *wxGREEN);
}

// A repaint draws the cells the invalidated rectangles meet, not every cell
// of their bounding box, and leaves the cells between them on screen.
TEST(SpriteGridPainting, RepaintDrawsOnlyTheInvalidatedCells)
{
    Appearance light(false);
    GridWindow w(20, wxSize(600, 560));  // 5 columns, 4 rows, all in view
    ASSERT_EQ(w.grid->columns, 5);
    ASSERT_TRUE(gui::PumpUntil([&] { return w.grid->CellsDrawn() >= 20; }));
    gui::Pump(100);

    struct Part {
        int cell;
        wxRect within;  // relative to the cell
    };
    const wxRect whole(0, 0, 108, 128);
    const struct {
        const char* name;
        std::vector<Part> parts;
        size_t drawn;
    } cases[] = {
        {"across a row boundary", {{4, whole}, {5, whole}}, 2},
        {"last frame to first", {{19, whole}, {0, whole}}, 2},
        {"two corners of one cell", {{7, wxRect(0, 0, 10, 10)}, {7, wxRect(98, 118, 10, 10)}}, 1},
    };
    for (const auto& c : cases) {
        const size_t before = w.grid->CellsDrawn();
        for (const Part& part : c.parts) {
            const wxPoint at = w.grid->Layout().CellRect(part.cell).GetTopLeft() + part.within.GetTopLeft();
            w.grid->RefreshRect(wxRect(w.grid->CalcScrolledPosition(at), part.within.GetSize()));
        }
        EXPECT_TRUE(gui::PumpUntil([&] { return w.grid->CellsDrawn() > before; })) << c.name;
        gui::Pump(50);
        EXPECT_EQ(w.grid->CellsDrawn() - before, c.drawn) << c.name;
    }

    // Playback wrapping from the last frame to the first: two cells, and the
    // thumbnails between them are still on screen.
    const size_t start = w.grid->CellsDrawn();
    w.grid->SelectOnly(19, false);
    ASSERT_TRUE(gui::PumpUntil([&] { return w.grid->CellsDrawn() > start; }));
    gui::Pump(50);
    const size_t before = w.grid->CellsDrawn();
    w.grid->SelectOnly(0, false);
    EXPECT_TRUE(gui::PumpUntil([&] { return w.grid->CellsDrawn() > before; }));
    gui::Pump(50);
    EXPECT_EQ(w.grid->CellsDrawn() - before, 2u);
    const wxImage shot = gui::CaptureWindow(w.grid);
    ASSERT_TRUE(shot.IsOk());
    const wxPoint origin = w.grid->GetScreenPosition() - w.window->GetScreenPosition();
    for (int index : {1, 5, 10, 18}) {
        const wxRect cell = w.grid->Layout().CellRect(index);
        const wxPoint centre = origin + w.grid->CalcScrolledPosition(cell.GetTopLeft() + wxPoint(54, 54));
        EXPECT_EQ(At(shot, centre.x, centre.y), gridtest::FrameColour(index)) << "cell " << index;
    }
}

TEST(SpriteGridPainting, RealDragAndScreenshot)
{
    Appearance light(false);
    GridWindow w(10, wxSize(600, 420));
    int moved = 0;
    w.grid->framesMoved = [&] { ++moved; };
    gui::Pump(100);

    // Frame 0 dragged onto the right half of cell 3: it lands before frame 4.
    wxUIActionSimulator sim;
    const wxPoint from = w.grid->ClientToScreen(w.Centre(0));
    const wxPoint to = w.grid->ClientToScreen(w.Centre(3) + wxPoint(30, 0));
    sim.MouseMove(from);
    gui::Pump(50);
    sim.MouseDown();
    gui::Pump(50);
    for (int step = 1; step <= 10; ++step) {
        sim.MouseMove(from + (to - from) * step / 10);
        gui::Pump(20);
    }
    ASSERT_TRUE(gui::PumpUntil([&] { return w.grid->dragging; }));
    EXPECT_EQ(w.grid->dropIndex, 4);
    // Look at the drag in progress: insertion line between frames 3 and 4.
    const char* dir = std::getenv("QUORVEL_SCREENSHOT_DIR");
    ScratchFolder temp;
    const wxString shot = (dir ? wxString(dir) : temp.path()) + "/grid-drag.png";
    w.grid->Refresh();
    w.grid->Update();
    gui::Pump(50);
    EXPECT_TRUE(gui::SaveScreenshot(w.window, shot));

    sim.MouseUp();
    ASSERT_TRUE(gui::PumpUntil([&] { return moved == 1; }));
    EXPECT_EQ(w.Order(), (std::vector<int>{1, 2, 3, 0, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.grid->selection, (std::vector<size_t>{3}));
    EXPECT_FALSE(w.grid->dragging);
    EXPECT_FALSE(w.grid->HasCapture());
}

TEST(SpriteGridPainting, MainWindowScreenshotInBothAppearances)
{
    const char* dir = std::getenv("QUORVEL_SCREENSHOT_DIR");
    ScratchFolder temp;
    for (bool dark : {false, true}) {
        gui::MainFrameFixture frame;
        // The whole window's appearance, not just the palette, so the
        // picture shows what a user in that appearance sees.
        gui::SendCommand(frame.get(), dark ? ID_THEME_DARK : ID_THEME_LIGHT);
        gui::Pump(300);
        frame->document.frames.clear();
        for (int i = 0; i < 14; ++i) {
            wxImage f = gui::SolidFrame(24 + i * 9, 40 + (i % 4) * 30, gridtest::FrameColour(i * 3));
            // A transparent hole shows the checkerboard through.
            for (int y = f.GetHeight() / 4; y < f.GetHeight() / 2; ++y)
                for (int x = f.GetWidth() / 4; x < f.GetWidth() / 2; ++x)
                    f.SetAlpha(x, y, 0);
            frame->document.frames.push_back(f);
        }
        frame->document.frames.push_back(wxImage());
        frame->grid->Reload(false);
        frame->grid->ClickSelect(2, false, true);
        frame->grid->ClickSelect(5, true, false);
        frame->grid->ClickSelect(5, true, false);
        frame->grid->Refresh();
        gui::Pump(200);
        const wxString name = dark ? "/main-dark.png" : "/main-light.png";
        EXPECT_TRUE(gui::SaveScreenshot(frame.get(), (dir ? wxString(dir) : temp.path()) + name));
        // The grid in the window paints what Draw paints.
        const wxImage shown = gui::RenderToImage(frame->grid);
        ASSERT_TRUE(shown.IsOk());
        EXPECT_TRUE(Near(At(shown, 6 + 48, 6 + 10), ThemeChecker1(), 0) ||
                    Near(At(shown, 6 + 48, 6 + 10), ThemeChecker2(), 0) ||
                    Near(At(shown, 6 + 48, 6 + 10), gridtest::FrameColour(0), 0));
        gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
    }
}
