#pragma once

// wxWidgets 3.3 calls that 3.2 lacks, under 3.3's names. On 3.3 they forward
// to the toolkit; on 3.2 they are our own, built on GTK 3 directly.

#include <wx/app.h>
#include <wx/version.h>

namespace wxCompat {

#if wxCHECK_VERSION(3, 3, 0)
using Appearance = wxApp::Appearance;
using AppearanceResult = wxApp::AppearanceResult;
inline AppearanceResult SetAppearance(wxApp& app, Appearance appearance) { return app.SetAppearance(appearance); }
#else
enum class Appearance { System, Light, Dark };
enum class AppearanceResult { Failure, Ok, CannotChange };
// GTK 3: switches the prefer-dark setting (and a "-dark" theme name) and makes
// existing windows pick up the new colours.
AppearanceResult SetAppearance(wxApp& app, Appearance appearance);
#endif

}  // namespace wxCompat
