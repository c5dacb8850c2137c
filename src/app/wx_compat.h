#pragma once

// wxWidgets 3.3 calls that 3.2 lacks, under 3.3's names. On 3.3 they forward
// to the toolkit; on 3.2 they are our own, built on GTK 3 directly.

#include <wx/app.h>
#include <wx/buffer.h>
#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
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

#if wxCHECK_VERSION(3, 3, 0)
inline constexpr int wxCONFIG_USE_XDG = ::wxCONFIG_USE_XDG;
inline wxFileName GetLocalFile(const wxString& name, int style) { return wxFileConfig::GetLocalFile(name, style); }
#else
// A style bit beside 3.2's wxCONFIG_USE_* flags.
inline constexpr int wxCONFIG_USE_XDG = 0x40;
// wxFileConfig::GetLocalFile; with wxCONFIG_USE_XDG the file is name + ".conf"
// in XDG_CONFIG_HOME (any non-empty value) or else ~/.config.
wxFileName GetLocalFile(const wxString& name, int style);
#endif

// wxFileConfig::ReadBinary: a binary value, false when the key is missing.
inline bool ReadBinary(const wxConfigBase& config, const wxString& key, wxMemoryBuffer* buffer)
{
    return config.Read(key, buffer);
}

}  // namespace wxCompat
