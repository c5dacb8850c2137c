#pragma once

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "app/wx_compat.h"

// Hands the user's choice (0 system, 1 light, 2 dark) to the toolkit.
wxCompat::AppearanceResult ApplyAppearance(int choice);

// darkAppearance for a choice: 1 light, 2 dark, else what the desktop shows.
bool DarkAppearanceFor(int choice);

// The help glyph's SVG in the given colour.
wxString HelpIconSvg(const wxColour& colour);

// The User Guide tool's glyph in the given colour and size.
wxBitmapBundle MakeHelpIcon(const wxColour& colour, const wxSize& size);
