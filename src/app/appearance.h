#pragma once

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "app/wx_compat.h"

// Hands the user's choice (0 system, 1 light, 2 dark) to the toolkit.
wxCompat::AppearanceResult ApplyAppearance(int choice);

// darkAppearance for a choice: 1 light, 2 dark, else what the desktop shows.
bool DarkAppearanceFor(int choice);

// darkAppearance once a choice has been handed to the toolkit: what the
// toolkit now draws. Where the theme can switch that is the choice; where it
// cannot (GTK_THEME, a theme without the other variant) our colours follow
// the toolkit's, or its text would vanish on our backgrounds.
bool DarkAppearanceShown(int choice);

// The help glyph's SVG in the given colour.
wxString HelpIconSvg(const wxColour& colour);

// The User Guide tool's glyph in the given colour and size.
wxBitmapBundle MakeHelpIcon(const wxColour& colour, const wxSize& size);
