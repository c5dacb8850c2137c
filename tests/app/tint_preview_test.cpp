/*
 * Checks where the TINT preview places its image and what it actually paints. The placement rule
 * is tested as plain arithmetic on sizes; the other tests put a preview in a real window, render
 * it to an image and probe single pixels at the edges that the arithmetic predicts. The appearance
 * is a global flag that the checkerboard test switches for a limited scope and then restores.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <wx/frame.h>

#include "app/tint_preview.h"
#include "support/gui_harness.h"
#include "views/theme_palette.h"

namespace {

// A preview filling a shown window with the given client size.
struct PreviewWindow {
    // wx owns the frame, and the frame owns the preview as its child, so neither is deleted here.
    wxFrame* frame;
    TintPreview* preview;
    explicit PreviewWindow(wxSize client, bool stretch = false)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "preview");
        preview = new TintPreview(frame, stretch);
        frame->SetClientSize(client);
        frame->Show();
        Resize(client);
    }
    ~PreviewWindow()
    {
        frame->Destroy();
        // Destroy only schedules the deletion of a top-level window. Pumping until the list is
        // empty keeps this window out of the next test.
        gui::PumpUntil([] { return wxTopLevelWindows.empty(); });
    }
    void Resize(wxSize client)
    {
        frame->SetClientSize(client);
        // A new size reaches the control through the event loop, so a picture taken straight after
        // setting it could still have the old layout.
        gui::PumpUntil([&] { return preview->IsShownOnScreen() && preview->GetClientSize() == client; });
        gui::Pump(30);
    }
};

// Returns text such as #FF0000, so a failed comparison prints readable colours.
wxString At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
}

wxString Html(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

struct DarkScope {
    // Initialised before the constructor body changes the global, so it holds the earlier value.
    bool saved = darkAppearance;
    explicit DarkScope(bool dark) { darkAppearance = dark; }
    ~DarkScope() { darkAppearance = saved; }
};

}  // namespace

TEST(TintPreview, Placement)
{
    const struct {
        // The first row worked out: 300 / 64 = 4.6875 and 170 / 32 = 5.3125, so the width decides
        // and the zoom drops to a whole 4. That gives 256 x 128, centred at (300 - 256) / 2 = 22
        // and (170 - 128) / 2 = 21. Shrinking is not held to whole steps: 1000 x 10 becomes 200 x
        // 2.
        wxSize image, client;
        bool stretch;
        wxRect expected;
    } cases[] = {
        {{64, 32}, {300, 170}, false, {22, 21, 256, 128}},   // zoom 4 of 4.6875
        {{16, 16}, {400, 400}, false, {136, 136, 128, 128}},  // zoom capped at 8
        {{1000, 10}, {200, 170}, false, {0, 84, 200, 2}},     // reduced to fit
        {{5000, 1}, {200, 170}, false, {0, 84, 200, 1}},      // at least one row
        {{200, 170}, {200, 170}, false, {0, 0, 200, 170}},
        {{360, 1}, {200, 14}, true, {0, 0, 200, 14}},         // stretched, any aspect
        {{3, 300}, {250, 20}, true, {0, 0, 250, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TintPreviewPlacement(c.image, c.client, c.stretch), c.expected)
            << c.image.x << "x" << c.image.y << " in " << c.client.x << "x" << c.client.y;
}

TEST(TintPreview, CheckerboardOnlyUnderTheImageInTheCurrentAppearance)
{
    PreviewWindow window({300, 170});
    wxImage clear(64, 32, false);
    clear.InitAlpha();
    // Fully transparent, so inside the image area only the checkerboard can show.
    std::memset(clear.GetAlpha(), 0, 64 * 32);
    window.preview->SetImage(clear);

    // The image is not set again between the two rounds, so the preview has to notice the change
    // of appearance by itself.
    for (const bool dark : {false, true}) {
        DarkScope look(dark);
        const wxImage shot = gui::RenderToImage(window.preview);
        ASSERT_TRUE(shot.IsOk());
        // The image covers (22, 21) to (277, 148); squares start at (16, 16).
        EXPECT_EQ(At(shot, 21, 21), Html(ThemeBackground())) << dark;
        EXPECT_EQ(At(shot, 22, 20), Html(ThemeBackground())) << dark;
        EXPECT_EQ(At(shot, 22, 21), Html(ThemeChecker1())) << dark;   // square (16, 16)
        EXPECT_EQ(At(shot, 24, 21), Html(ThemeChecker2())) << dark;   // square (24, 16)
        EXPECT_EQ(At(shot, 24, 24), Html(ThemeChecker1())) << dark;   // square (24, 24)
        EXPECT_EQ(At(shot, 277, 148), Html(ThemeChecker1())) << dark; // square (272, 144)
        EXPECT_EQ(At(shot, 278, 148), Html(ThemeBackground())) << dark;
        EXPECT_EQ(At(shot, 277, 149), Html(ThemeBackground())) << dark;
    }
}

TEST(TintPreview, NewImageOrSizeNeverShowsTheOldBitmap)
{
    PreviewWindow window({300, 170});
    const wxImage shot0 = gui::RenderToImage(window.preview);
    EXPECT_EQ(At(shot0, 150, 85), Html(ThemeBackground()));  // no image yet

    window.preview->SetImage(gui::SolidFrame(64, 32, *wxRED));
    EXPECT_EQ(At(gui::RenderToImage(window.preview), 30, 30), Html(*wxRED));
    // Same size as the red image, so a bitmap cache that compared only sizes would still show red.
    window.preview->SetImage(gui::SolidFrame(64, 32, *wxBLUE));
    EXPECT_EQ(At(gui::RenderToImage(window.preview), 30, 30), Html(*wxBLUE));

    // Twice the size: zoom 8, the image now starts at (44, 42).
    window.Resize({600, 340});
    const wxImage big = gui::RenderToImage(window.preview);
    EXPECT_EQ(window.preview->cachedBitmap.GetSize(), wxSize(512, 256));
    // This point lay inside the image at the old size; finding background here shows that the old
    // bitmap is gone.
    EXPECT_EQ(At(big, 30, 30), Html(ThemeBackground()));
    EXPECT_EQ(At(big, 44, 42), Html(*wxBLUE));
    EXPECT_EQ(At(big, 555, 297), Html(*wxBLUE));
    EXPECT_EQ(At(big, 556, 297), Html(ThemeBackground()));

    // An invalid image empties the preview; the centre must go back to plain background.
    window.preview->SetImage(wxImage());
    EXPECT_EQ(At(gui::RenderToImage(window.preview), 300, 170), Html(ThemeBackground()));
}

TEST(TintPreview, StretchFillsThePanel)
{
    PreviewWindow window({240, 14}, true);
    EXPECT_EQ(window.preview->GetMinSize(), wxSize(200, 14));
    // Two pixels stretched over 240 give 120 columns to each colour. The probes at 100 and 140
    // keep clear of the border between them.
    wxImage strip(2, 1, false);
    strip.SetRGB(0, 0, 255, 0, 0);
    strip.SetRGB(1, 0, 0, 0, 255);
    window.preview->SetImage(strip);
    const wxImage shot = gui::RenderToImage(window.preview);
    EXPECT_EQ(At(shot, 0, 0), Html(*wxRED));
    EXPECT_EQ(At(shot, 100, 13), Html(*wxRED));
    EXPECT_EQ(At(shot, 140, 0), Html(*wxBLUE));
    EXPECT_EQ(At(shot, 239, 13), Html(*wxBLUE));
    EXPECT_EQ(TintPreview(window.frame, false).GetMinSize(), wxSize(200, 170));
}
