#pragma once

#include <wx/string.h>

// Stored text of "/Appearance/Theme" to choice (0 system, 1 light, 2 dark),
// exact and case-sensitive.
int ThemeChoiceFromText(const wxString& text);
