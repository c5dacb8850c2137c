#pragma once

#include <wx/colour.h>

// The user's appearance choice: 0 match the system, 1 light, 2 dark.
extern int ThemeChoice;
// True while the dark member of every palette pair is in use.
extern bool darkAppearance;

// Seven light/dark colour pairs; views pick by meaning, never by literal.
namespace ThemePalette {
extern const wxColour BackgroundLight;
extern const wxColour LabelTextLight;
extern const wxColour SelectionLight;
extern const wxColour DropMarkerLight;
extern const wxColour CheckerLight1;
extern const wxColour CheckerLight2;
extern const wxColour GlyphLight;
extern const wxColour BackgroundDark;
extern const wxColour LabelTextDark;
extern const wxColour SelectionDark;
extern const wxColour DropMarkerDark;
extern const wxColour CheckerDark1;
extern const wxColour CheckerDark2;
extern const wxColour GlyphDark;
}  // namespace ThemePalette

// The member of each pair that darkAppearance selects.
inline const wxColour& ThemeBackground() { return darkAppearance ? ThemePalette::BackgroundDark : ThemePalette::BackgroundLight; }
inline const wxColour& ThemeLabelText() { return darkAppearance ? ThemePalette::LabelTextDark : ThemePalette::LabelTextLight; }
inline const wxColour& ThemeSelection() { return darkAppearance ? ThemePalette::SelectionDark : ThemePalette::SelectionLight; }
inline const wxColour& ThemeDropMarker() { return darkAppearance ? ThemePalette::DropMarkerDark : ThemePalette::DropMarkerLight; }
inline const wxColour& ThemeChecker1() { return darkAppearance ? ThemePalette::CheckerDark1 : ThemePalette::CheckerLight1; }
inline const wxColour& ThemeChecker2() { return darkAppearance ? ThemePalette::CheckerDark2 : ThemePalette::CheckerLight2; }
inline const wxColour& ThemeGlyph() { return darkAppearance ? ThemePalette::GlyphDark : ThemePalette::GlyphLight; }
