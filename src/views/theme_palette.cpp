/*
 * Holds the appearance state and the fixed colours between which the inline accessors in the
 * header choose.
 */
#include "views/theme_palette.h"

// Nothing here links the two variables: the accessors read only darkAppearance, so changing
// ThemeChoice alone leaves the colours as they were.
int ThemeChoice = 0;
bool darkAppearance = false;

namespace ThemePalette {
// Constructed in this order before main; wxColour needs no toolkit for RGB.
const wxColour BackgroundLight(238, 238, 240, 255);
const wxColour LabelTextLight(40, 40, 42, 255);
const wxColour SelectionLight(24, 110, 220, 255);
const wxColour DropMarkerLight(214, 130, 0, 255);
const wxColour CheckerLight1(255, 255, 255, 255);
const wxColour CheckerLight2(190, 190, 192, 255);
const wxColour GlyphLight(64, 64, 68, 255);
const wxColour BackgroundDark(45, 45, 48, 255);
const wxColour LabelTextDark(225, 225, 225, 255);
const wxColour SelectionDark(64, 132, 223, 255);
const wxColour DropMarkerDark(255, 196, 0, 255);
const wxColour CheckerDark1(210, 210, 210, 255);
const wxColour CheckerDark2(160, 160, 160, 255);
const wxColour GlyphDark(222, 222, 226, 255);
}  // namespace ThemePalette
