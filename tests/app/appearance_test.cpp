/*
 * Drives the light, dark and system appearance switch at three levels: the GTK properties behind
 * wxCompat::SetAppearance, the frame's theme commands with their stored choice, and the palette
 * functions that pick a colour by the dark flag. The helpers look at results from outside: the
 * settings file is parsed again from disk, GTK is asked for its properties, and glyphs are
 * rendered and their pixels counted. ThemeChoice, darkAppearance, the installed wxConfig and the
 * GTK settings are shared by the whole process, so a test sets what it depends on first, and
 * several put the system choice back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include "app/appearance.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/logic/settings.h"
#include "app/settings_scope.h"
#include "app/wx_compat.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

namespace {

// A settings object on a file of the test's own, installed globally.
class ScopedSettings {
public:
    explicit ScopedSettings(const wxString& path)
    {
        config_ = OpenSettingsFile(path);
        // Set returns the object it replaces, which is kept for the destructor. Nested scopes must
        // therefore end in reverse order of creation, as locals do.
        previous_ = wxConfigBase::Set(config_);
    }
    ~ScopedSettings()
    {
        // The earlier object goes back in before this one is deleted, so the global pointer never
        // refers to a destroyed config.
        wxConfigBase::Set(previous_);
        delete config_;
    }

private:
    wxConfigBase* config_;
    wxConfigBase* previous_;
};

wxString StoredTheme(const wxString& path)
{
    // A second wxFileConfig parses the file afresh, so it sees only what has been flushed. A value
    // still held in memory by the installed config reads as "(none)" or as the older entry.
    wxFileConfig onDisk(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    return onDisk.Read("/Appearance/Theme", "(none)");
}

// Pixels of the glyph drawn over a background that no glyph colour uses.
wxImage RenderGlyph(const wxColour& colour)
{
    wxBitmap bitmap = MakeHelpIcon(colour, wxSize(20, 20)).GetBitmap(wxSize(20, 20));
    wxBitmap canvas(20, 20, 24);
    {
        // The DC has a scope of its own because a bitmap must be released by its wxMemoryDC before
        // it is read; ConvertToImage runs after that.
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0, true);
    }
    return canvas.ConvertToImage();
}

int CountPixels(const wxImage& image, const wxColour& colour)
{
    // Each comparison adds 0 or 1. Only an exact match of red, green and blue counts, so blended
    // edge pixels are left out.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                     image.GetBlue(x, y) == colour.Blue();
    return count;
}

// The two GtkSettings properties the appearance switch works through.
struct GtkLook {
    bool preferDark;
    std::string themeName;
};

GtkLook CurrentGtkLook()
{
    // g_object_get writes a gboolean, which is an int, through this pointer; a C++ bool would be
    // too small for it.
    gboolean preferDark = FALSE;
    gchar* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
                 &name, nullptr);
    // The name is copied into a std::string before g_free releases the string that g_object_get
    // allocated for the caller. A null name becomes an empty string.
    GtkLook look{preferDark != FALSE, name ? name : ""};
    g_free(name);
    return look;
}

// Sets or unsets an environment variable, restoring it at scope end.
class ScopedEnvVar {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does.
    ScopedEnvVar(const char* name, const char* value) : name_(name)
    {
        // The old value is copied, since setenv and unsetenv may invalidate what getenv returned.
        // A variable that was set but empty stays distinct from an unset one, which leaves old_
        // without a value and is unset again at the end.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvVar()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Appearance, SwitchSetsGtkPropertiesAndSystemRestoresThem)
{
    using wxCompat::Appearance;
    using wxCompat::AppearanceResult;
    // SetAppearance fails while the environment forces a theme, as the next test shows, so an
    // inherited GTK_THEME has to be gone for the Ok results below.
    ScopedEnvVar noThemeOverride("GTK_THEME", nullptr);
    // Whatever an earlier test chose, System brings back the desktop's look.
    ASSERT_EQ(wxCompat::SetAppearance(*wxTheApp, Appearance::System), AppearanceResult::Ok);
    const GtkLook original = CurrentGtkLook();
    // With HighContrast as the desktop's theme, the last check could not tell a restored name from
    // the one the loop leaves behind.
    ASSERT_NE(original.themeName, "HighContrast") << "the theme below must differ from the desktop's";

    ASSERT_EQ(wxCompat::SetAppearance(*wxTheApp, Appearance::Dark), AppearanceResult::Ok);
    EXPECT_TRUE(CurrentGtkLook().preferDark);

    // A desktop theme that is itself a dark variant loses its suffix.
    const std::pair<const char*, const char*> names[] = {
        {"HighContrast-dark", "HighContrast"}, {"HighContrast-Dark", "HighContrast"}, {"HighContrast", "HighContrast"}};
    for (const auto& [before, after] : names) {
        // Each round starts from Dark, so the prefer-dark property is on and Light has something
        // to clear. The theme name is set after that, so it is the current one when Light runs.
        ASSERT_EQ(wxCompat::SetAppearance(*wxTheApp, Appearance::Dark), AppearanceResult::Ok);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", before, nullptr);
        ASSERT_EQ(wxCompat::SetAppearance(*wxTheApp, Appearance::Light), AppearanceResult::Ok);
        const GtkLook light = CurrentGtkLook();
        EXPECT_FALSE(light.preferDark) << before;
        EXPECT_EQ(light.themeName, after) << before;
    }

    ASSERT_EQ(wxCompat::SetAppearance(*wxTheApp, Appearance::Dark), AppearanceResult::Ok);
    ASSERT_EQ(wxCompat::SetAppearance(*wxTheApp, Appearance::System), AppearanceResult::Ok);
    const GtkLook restored = CurrentGtkLook();
    EXPECT_EQ(restored.preferDark, original.preferDark);
    EXPECT_EQ(restored.themeName, original.themeName);
}

TEST(Appearance, ThemeForcedByTheEnvironmentCannotBeSwitched)
{
    using wxCompat::Appearance;
    const GtkLook before = CurrentGtkLook();
    {
        // All three choices must be refused, System included, and the properties read afterwards
        // must equal those read before: a refused switch leaves no partial change.
        ScopedEnvVar forced("GTK_THEME", "Adwaita:dark");
        for (Appearance appearance : {Appearance::Dark, Appearance::Light, Appearance::System})
            EXPECT_EQ(wxCompat::SetAppearance(*wxTheApp, appearance), wxCompat::AppearanceResult::Failure);
    }
    const GtkLook after = CurrentGtkLook();
    EXPECT_EQ(after.preferDark, before.preferDark);
    EXPECT_EQ(after.themeName, before.themeName);
}

TEST(Appearance, ForcedChoicesSetTheDarkFlag)
{
    // Choice 1 is light and 2 is dark whatever the desktop shows. Choice 0 depends on the desktop,
    // so no fixed answer can be expected for it here.
    EXPECT_FALSE(DarkAppearanceFor(1));
    EXPECT_TRUE(DarkAppearanceFor(2));
}

TEST(Appearance, ChoosingDarkRecoloursViewsStoresTheChoiceAndSystemRestores)
{
    ScratchFolder dir;
    const wxString file = dir.File("preferences.ini");
    // Locals are destroyed in reverse order, so the frame goes while these settings are still
    // installed, and the config is deleted before the folder object that its file lies in.
    ScopedSettings settings(file);
    ThemeChoice = 0;
    darkAppearance = DarkAppearanceFor(0);
    const bool originallyDark = darkAppearance;
    gui::MainFrameFixture frame;

    gui::SendCommand(frame.get(), ID_THEME_DARK);
    EXPECT_EQ(ThemeChoice, 2);
    EXPECT_TRUE(darkAppearance);
    EXPECT_EQ(StoredTheme(file), "dark");  // flushed at once
    // 45, 45, 48 is the dark member of ThemeBackground and 238, 238, 240 the light one. The panel
    // and the canvas inside it are checked separately because each window keeps its own background
    // colour.
    EXPECT_EQ(frame->grid->GetBackgroundColour(), wxColour(45, 45, 48));
    EXPECT_EQ(frame->preview->GetBackgroundColour(), wxColour(45, 45, 48));
    EXPECT_EQ(frame->preview->canvas->GetBackgroundColour(), wxColour(45, 45, 48));
    gui::Pump(50);

    gui::SendCommand(frame.get(), ID_THEME_LIGHT);
    EXPECT_FALSE(darkAppearance);
    EXPECT_EQ(StoredTheme(file), "light");
    EXPECT_EQ(frame->grid->GetBackgroundColour(), wxColour(238, 238, 240));

    // System is entered from Dark again, so it has a forced look to undo.
    gui::SendCommand(frame.get(), ID_THEME_DARK);
    gui::Pump(50);
    gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
    gui::Pump(50);
    EXPECT_EQ(ThemeChoice, 0);
    EXPECT_EQ(StoredTheme(file), "system");
    // Back to what the desktop shows, not stuck on the dark theme.
    EXPECT_EQ(darkAppearance, originallyDark);
    // The program's flag could be right while the toolkit still shows the dark theme, so wxWidgets
    // is asked as well.
    EXPECT_EQ(wxSystemSettings::GetAppearance().IsDark(), originallyDark);
    EXPECT_TRUE(frame->restartNoticeShown == false);
}

TEST(Appearance, WithoutSettingsTheChoiceStillApplies)
{
    const gui::NoSettingsScope noSettings;
    ThemeChoice = 0;
    {
        gui::MainFrameFixture frame;
        gui::SendCommand(frame.get(), ID_THEME_DARK);
        EXPECT_TRUE(darkAppearance);
        // Puts the process-wide choice back to the system for the tests that follow.
        gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
    }
}

TEST(Appearance, MenuChecksTheStoredChoice)
{
    const std::pair<int, int> cases[] = {{0, ID_THEME_SYSTEM}, {1, ID_THEME_LIGHT}, {2, ID_THEME_DARK}};
    for (const auto& [choice, id] : cases) {
        // The choice is set before the frame is built and no command is sent, so the check mark
        // can only come from the stored value.
        ThemeChoice = choice;
        gui::MainFrameFixture frame;
        EXPECT_TRUE(frame->GetMenuBar()->IsChecked(id)) << choice;
    }
    // The last round leaves 2 behind, which would make later frames start dark.
    ThemeChoice = 0;
}

TEST(Appearance, HelpGlyphIsDrawnInThePaletteColour)
{
    const wxImage light = RenderGlyph(ThemePalette::GlyphLight);
    const wxImage dark = RenderGlyph(ThemePalette::GlyphDark);
    // Solid stroke pixels carry the exact colour; the rest is anti-aliasing.
    EXPECT_GT(CountPixels(light, ThemePalette::GlyphLight), 8);
    // With the pair listed for ThemeGlyph below, mixing the light glyph (64, 64, 68) with the
    // background (255, 0, 255) keeps green between 0 and 64. No blended pixel can reach the dark
    // glyph's 222.
    EXPECT_EQ(CountPixels(light, ThemePalette::GlyphDark), 0);
    EXPECT_GT(CountPixels(dark, ThemePalette::GlyphDark), 8);
    // 64 is 0x40 and 68 is 0x44, hence #404044. Stroke and fill are both checked, since a glyph
    // with only one of them recoloured would show two colours.
    EXPECT_NE(HelpIconSvg(wxColour(64, 64, 68)).Find("stroke='#404044'"), wxNOT_FOUND);
    EXPECT_NE(HelpIconSvg(wxColour(64, 64, 68)).Find("fill='#404044'"), wxNOT_FOUND);
}

TEST(Appearance, ToolbarGlyphFollowsTheAppearance)
{
    ThemeChoice = 0;
    gui::MainFrameFixture frame;
    gui::SendCommand(frame.get(), ID_THEME_DARK);
    const wxToolBarToolBase* item = frame->toolbar->FindById(ID_USER_GUIDE);
    ASSERT_NE(item, nullptr);
    wxBitmap tool = item->GetNormalBitmap();
    ASSERT_TRUE(tool.IsOk());
    wxImage image = tool.ConvertToImage();
    // Counts opaque pixels in 222, 222, 226, the dark member of ThemeGlyph. HasAlpha is tested
    // first because GetAlpha may only be called on an image that has an alpha channel.
    int darkGlyph = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            darkGlyph += (!image.HasAlpha() || image.GetAlpha(x, y) == 255) && image.GetRed(x, y) == 222 &&
                         image.GetGreen(x, y) == 222 && image.GetBlue(x, y) == 226;
    EXPECT_GT(darkGlyph, 4);
    gui::SendCommand(frame.get(), ID_THEME_SYSTEM);
}

TEST(Appearance, DesktopChangesAreFollowedOnlyWhenMatchingTheSystem)
{
    const bool systemDark = DarkAppearanceFor(0);
    gui::MainFrameFixture frame;
    // ProcessEvent runs the handlers before it returns, so the results can be checked right after
    // the call without pumping events.
    auto desktopChanged = [&] {
        wxSysColourChangedEvent event;
        event.SetEventObject(frame.get());
        frame->GetEventHandler()->ProcessEvent(event);
    };
    // Neither member of ThemeBackground has this colour, so a grid that still shows it has not
    // been recoloured.
    const wxColour marker(1, 2, 3);

    // Matching the system: a change of darkness re-colours the views...
    ThemeChoice = 0;
    // The flag is set to the opposite of the desktop, so the event finds a change to make.
    darkAppearance = !systemDark;
    frame->grid->SetBackgroundColour(marker);
    desktopChanged();
    EXPECT_EQ(darkAppearance, systemDark);
    EXPECT_EQ(frame->grid->GetBackgroundColour(), ThemeBackground());

    // ...and an event that leaves it as it was re-colours nothing.
    frame->grid->SetBackgroundColour(marker);
    desktopChanged();
    EXPECT_EQ(frame->grid->GetBackgroundColour(), marker);

    // A fixed choice ignores the desktop.
    ThemeChoice = systemDark ? 1 : 2;
    darkAppearance = !systemDark;
    desktopChanged();
    EXPECT_EQ(darkAppearance, !systemDark);
    EXPECT_EQ(frame->grid->GetBackgroundColour(), marker);

    ThemeChoice = 0;
    darkAppearance = systemDark;
}

TEST(Appearance, EachMeaningPicksItsPairMemberByTheDarkFlag)
{
    struct Pair {
        // The function is called anew after each change of the flag, so both members of a pair are
        // read through the same pointer.
        const wxColour& (*pick)();
        wxColour light, dark;
    } pairs[] = {
        {ThemeBackground, {238, 238, 240}, {45, 45, 48}},   {ThemeGlyph, {64, 64, 68}, {222, 222, 226}},
        {ThemeChecker1, {255, 255, 255}, {210, 210, 210}}, {ThemeChecker2, {190, 190, 192}, {160, 160, 160}},
        {ThemeSelection, {24, 110, 220}, {64, 132, 223}},  {ThemeLabelText, {40, 40, 42}, {225, 225, 225}},
        {ThemeDropMarker, {214, 130, 0}, {255, 196, 0}},
    };
    // The loop uses EXPECT and not ASSERT, so a failed comparison still reaches the line that
    // restores the flag.
    const bool saved = darkAppearance;
    for (const auto& pair : pairs) {
        darkAppearance = false;
        EXPECT_EQ(pair.pick(), pair.light) << pair.light.GetAsString().ToStdString();
        EXPECT_EQ(pair.pick().Alpha(), 255);
        darkAppearance = true;
        EXPECT_EQ(pair.pick(), pair.dark) << pair.dark.GetAsString().ToStdString();
    }
    darkAppearance = saved;
}
