/*
 * Switches a GTK 3 program between dark, light and the desktop's own look, for wxWidgets before
 * 3.3. The first successful call saves the theme settings it finds; later calls change the global
 * GtkSettings, and System goes back to the saved values, corrected by what the desktop portal
 * answers.
 */
#include "app/wx_compat.h"

#if !wxCHECK_VERSION(3, 3, 0)

#include <string>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <wx/utils.h>

namespace wxCompat {

namespace {

// Set once, before the first change, so the two values below stay those found at the start and not
// ones written here.
bool g_saved = false;
gboolean g_originalPreferDark = FALSE;
std::string g_originalThemeName;

std::string WithoutDarkSuffix(const std::string& name)
{
    for (const char* suffix : {"-dark", "-Dark"}) {
        const size_t n = std::char_traits<char>::length(suffix);
        // The strict > keeps a theme named just "-dark" from becoming an empty name;
        // "Adwaita-dark" becomes "Adwaita".
        if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0)
            return name.substr(0, name.size() - n);
    }
    return name;
}

// The desktop portal's colour scheme: 1 prefers dark, 2 prefers light, 0 or
// -1 no preference or no answer. Asked only when a session bus is named, so
// nothing gets auto-launched, and with a short timeout.
int PortalColorScheme()
{
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS"))
        return -1;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return -1;
    }
    // This blocks the caller for up to 500 ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return -1;
    }
    int scheme = -1;
    GVariant* outer = nullptr;
    g_variant_get(reply, "(v)", &outer);
    // Read wraps the value in one more variant.
    GVariant* value = outer;
    // Each pass takes its own reference to the inner value before dropping the outer one, so just
    // one reference is left to release below.
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    // An answer of another type leaves the result at -1, no preference.
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        scheme = int(g_variant_get_uint32(value));
    if (value)
        g_variant_unref(value);
    g_variant_unref(reply);
    return scheme;
}

}  // namespace

AppearanceResult SetAppearance(wxApp&, Appearance appearance)
{
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return AppearanceResult::Failure;
    // GTK 3 lets this variable override the theme settings, so changing them would have no effect.
    // An empty value counts as unset.
    const char* gtkTheme = g_getenv("GTK_THEME");
    if (gtkTheme && *gtkTheme)
        return AppearanceResult::Failure;

    if (!g_saved) {
        gchar* name = nullptr;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &g_originalPreferDark, "gtk-theme-name", &name,
                     nullptr);
        g_originalThemeName = name ? name : "";
        g_free(name);
        g_saved = true;
    }

    switch (appearance) {
    case Appearance::Dark:
        g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
        break;
    case Appearance::Light: {
        g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
        gchar* name = nullptr;
        g_object_get(settings, "gtk-theme-name", &name, nullptr);
        const std::string current = name ? name : "";
        g_free(name);
        const std::string light = WithoutDarkSuffix(current);
        // The name is set only when a suffix was cut off; other themes rely on the prefer-dark
        // flag alone.
        if (!light.empty() && light != current)
            g_object_set(settings, "gtk-theme-name", light.c_str(), nullptr);
        break;
    }
    case Appearance::System: {
        gboolean preferDark = g_originalPreferDark;
        const int scheme = PortalColorScheme();
        // With 0 or -1 the saved flag stands.
        if (scheme == 1)
            preferDark = TRUE;
        else if (scheme == 2)
            preferDark = FALSE;
        g_object_set(settings, "gtk-application-prefer-dark-theme", preferDark, nullptr);
        // Light may have cut the suffix off the theme name, so the saved name is put back.
        if (!g_originalThemeName.empty())
            g_object_set(settings, "gtk-theme-name", g_originalThemeName.c_str(), nullptr);
        break;
    }
    }
    // wx 3.2 keeps the system colours until the theme name changes: announce
    // it so the cache drops and windows get wxEVT_SYS_COLOUR_CHANGED.
    g_object_notify(G_OBJECT(settings), "gtk-theme-name");
    return AppearanceResult::Ok;
}

}  // namespace wxCompat

#endif
