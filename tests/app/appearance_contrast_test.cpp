// Whatever the desktop's theme and whatever the user picks under View >
// Appearance, the frame-rate label and the help glyph stay readable on what
// is really drawn behind them, measured from the window's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>

#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/settings_scope.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "views/preview_panel.h"
#include "views/theme_palette.h"

namespace {

double Luminance(unsigned char r, unsigned char g, unsigned char b)
{
    auto linear = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What a region shows: its most frequent colour is the background; ink is
// every pixel that stands off it by the readable ratio.
struct Reading {
    double best = 1;
    int inkPixels = 0;
};

Reading Read(const wxImage& image, const wxRect& rect)
{
    const wxRect area = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    std::map<unsigned long, int> counts;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            ++counts[(unsigned long)image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y)];
    Reading reading;
    if (counts.empty())
        return reading;
    const unsigned long bg =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const double bgLum = Luminance(bg >> 16, (bg >> 8) & 255, bg & 255);
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x) {
            const double c = Contrast(bgLum, Luminance(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
            reading.best = std::max(reading.best, c);
            reading.inkPixels += c >= 4.5;
        }
    return reading;
}

// A widget's rectangle in its top-level window's pixels.
wxRect RectInWindow(GtkWidget* widget)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
    return wxRect(x, y, allocation.width, allocation.height);
}

GtkToolbar* FindGtkToolbar(GtkWidget* widget)
{
    if (GTK_IS_TOOLBAR(widget))
        return GTK_TOOLBAR(widget);
    GtkToolbar* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item && !found; item = item->next)
            found = FindGtkToolbar(GTK_WIDGET(item->data));
        g_list_free(children);
    }
    return found;
}

// The User Guide tool is the toolbar's last item.
wxRect GuideToolRect(MainFrame& frame)
{
    GtkToolbar* bar = FindGtkToolbar(frame.toolbar->GetHandle());
    if (!bar || gtk_toolbar_get_n_items(bar) < 1)
        return wxRect();
    return RectInWindow(GTK_WIDGET(gtk_toolbar_get_nth_item(bar, gtk_toolbar_get_n_items(bar) - 1)));
}

const char* const kChildFilter = "AppearanceContrast.FrameRateLabelAndGuideGlyphInEveryChoice";

}  // namespace

// Runs in the environment it is given; the test below runs it again in a
// child process per desktop theme, since GTK reads those only at start.
TEST(AppearanceContrast, FrameRateLabelAndGuideGlyphInEveryChoice)
{
    const gui::NoSettingsScope noSettings;
    ThemeChoice = 0;
    gui::MainFrameFixture frame;
    const std::pair<int, const char*> choices[] = {
        {ID_THEME_LIGHT, "Light"}, {ID_THEME_DARK, "Dark"}, {ID_THEME_SYSTEM, "Match System"}};
    for (const auto& [id, name] : choices) {
        gui::SendCommand(frame.get(), id);
        // Two labels in turn, so the one measured has surely been repainted.
        frame->preview->fpsLabel->SetLabel("x");
        gui::Pump(60);
        frame->preview->UpdateControls();
        frame->Refresh();
        frame->Update();
        gui::Pump(150);
        const wxImage shot = gui::CaptureWindow(frame.get());
        ASSERT_TRUE(shot.IsOk());
        const wxRect labelRect = RectInWindow(frame->preview->fpsLabel->GetHandle());
        const wxRect toolRect = GuideToolRect(*frame);
        ASSERT_FALSE(labelRect.IsEmpty());
        ASSERT_FALSE(toolRect.IsEmpty());
        const Reading label = Read(shot, labelRect);
        const Reading glyph = Read(shot, toolRect);
        EXPECT_GE(label.best, 4.5) << name;
        EXPECT_GE(label.inkPixels, 10) << name << ": \"" << frame->preview->fpsLabel->GetLabel() << "\"";
        EXPECT_GE(glyph.best, 4.5) << name;
        EXPECT_GE(glyph.inkPixels, 10) << name;
        // For people to look at; kept in QUORVEL_SCREENSHOT_DIR when it is set.
        if (const char* dir = getenv("QUORVEL_SCREENSHOT_DIR"))
            shot.SaveFile(wxString(dir) + "/appearance-" + name + ".png", wxBITMAP_TYPE_PNG);
    }
}

TEST(AppearanceContrast, EveryDesktopThemeAndForcedTheme)
{
    struct Case {
        const char* name;
        const char* gtkSettings;  // the desktop's choice, as GTK reads it
        const char* gtkTheme;     // GTK_THEME, or none
    } cases[] = {
        {"dark desktop", "gtk-application-prefer-dark-theme=1\n", nullptr},
        {"dark theme without a light variant", "gtk-theme-name=HighContrastInverse\n", nullptr},
        {"GTK_THEME forced light on a dark desktop", "gtk-application-prefer-dark-theme=1\n", "Adwaita"},
        {"GTK_THEME forced dark", "", "Adwaita:dark"},
    };
    for (const Case& c : cases) {
        ScratchFolder config;
        ASSERT_FALSE(config.path().empty());
        const std::string gtkDir = config.path() + "/gtk-3.0";
        ASSERT_EQ(g_mkdir_with_parents(gtkDir.c_str(), 0700), 0);
        std::ofstream(gtkDir + "/settings.ini") << "[Settings]\n" << c.gtkSettings;

        gchar** env = g_get_environ();
        env = g_environ_setenv(env, "XDG_CONFIG_HOME", config.path().c_str(), TRUE);
        env = c.gtkTheme ? g_environ_setenv(env, "GTK_THEME", c.gtkTheme, TRUE) : g_environ_unsetenv(env, "GTK_THEME");
        if (const char* dir = getenv("QUORVEL_SCREENSHOT_DIR")) {
            const std::string own = std::string(dir) + "/" + c.name;
            g_mkdir_with_parents(own.c_str(), 0700);
            env = g_environ_setenv(env, "QUORVEL_SCREENSHOT_DIR", own.c_str(), TRUE);
        }
        const std::string filter = std::string("--gtest_filter=") + kChildFilter;
        gchar* argv[] = {const_cast<gchar*>("/proc/self/exe"), const_cast<gchar*>(filter.c_str()), nullptr};
        gchar* out = nullptr;
        gint status = -1;
        GError* error = nullptr;
        const bool ran = g_spawn_sync(nullptr, argv, env, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out,
                                      nullptr, &status, &error);
        g_strfreev(env);
        const std::string output = out ? out : "";
        g_free(out);
        ASSERT_TRUE(ran) << (error ? error->message : "");
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << c.name << ":\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << c.name << ":\n" << output;
    }
}
