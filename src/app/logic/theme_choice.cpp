/*
 * Unknown, empty or differently cased theme text falls through to 0.
 */
#include "app/logic/theme_choice.h"

int ThemeChoiceFromText(const wxString& text)
{
    if (text == "light")
        return 1;
    if (text == "dark")
        return 2;
    return 0;
}
