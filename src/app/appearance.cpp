/*
 * Turns a theme number into what the toolkit is told and into a light-or-dark answer, and makes a
 * help icon in a given colour. DarkAppearanceShown reads back the state that ApplyAppearance
 * leaves in the toolkit, while DarkAppearanceFor lets choices 1 and 2 decide by themselves.
 */
#include "app/appearance.h"

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/settings.h>

wxCompat::AppearanceResult ApplyAppearance(int choice)
{
    wxApp* app = wxTheApp;
    if (!app)
        return wxCompat::AppearanceResult::Failure;
    // Any number other than 1 or 2, negative ones included, falls back to the system theme.
    const wxCompat::Appearance appearance = choice == 1   ? wxCompat::Appearance::Light
                                            : choice == 2 ? wxCompat::Appearance::Dark
                                                          : wxCompat::Appearance::System;
    return wxCompat::SetAppearance(*app, appearance);
}

bool DarkAppearanceFor(int choice)
{
    if (choice == 1)
        return false;
    if (choice == 2)
        return true;
    return wxSystemSettings::GetAppearance().IsDark();
}

bool DarkAppearanceShown(int choice)
{
    if (!wxTheApp)
        return DarkAppearanceFor(choice);
    return wxSystemSettings::GetAppearance().IsDark();
}

wxString HelpIconSvg(const wxColour& colour)
{
    // Yields the #RRGGBB form, such as #FF0000 for red, which SVG attributes accept.
    const wxString text = colour.GetAsString(wxC2S_HTML_SYNTAX);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
           "<g fill='none' stroke='" + text + "' stroke-width='1.9' stroke-linecap='round' stroke-linejoin='round'>"
           "<circle cx='12' cy='12' r='9.15'/>"
           "<path d='M9.05 9.35a2.95 2.95 0 1 1 3.95 2.78c-.62.24-1 .84-1 1.5v.52'/>"
           "</g>"
           "<circle cx='12' cy='17' r='1.2' fill='" + text + "'/>"
           "</svg>";
}

wxBitmapBundle MakeHelpIcon(const wxColour& colour, const wxSize& size)
{
    // The parser works in place on a buffer of our own.
    std::string text = HelpIconSvg(colour).utf8_string();
    std::vector<char> data(text.begin(), text.end());
    // The char* overload of FromSVG reads up to a terminator, which copying the text's range does
    // not bring along.
    data.push_back('\0');
    wxBitmapBundle bundle = wxBitmapBundle::FromSVG(data.data(), size);
    if (bundle.IsOk())
        return bundle;
    // Reached when no bundle came from the SVG, for example in a wx built without SVG support.
    return wxArtProvider::GetBitmapBundle(wxART_HELP, wxART_TOOLBAR, size);
}
