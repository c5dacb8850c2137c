#include "app/settings.h"

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

wxString SettingsFilePath()
{
    wxString dir;
    if (!wxGetEnv("XDG_CONFIG_HOME", &dir) || !wxIsAbsolutePath(dir) || !dir.StartsWith("/"))
        dir = wxGetHomeDir() + "/.config";
    return dir + "/Quorvel/preferences.ini";
}

wxFileConfig* OpenSettingsFile(const wxString& path)
{
    const wxString dir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    if (!wxDirExists(dir))
        wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    auto* config = new wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE,
                                    wxConvAuto());
    // Paths like /data/$USER/x.s16 must come back as written.
    config->SetExpandEnvVars(false);
    return config;
}

wxFileConfig* MigrateSettings(const wxString& path, const wxString&, const wxString&, StartupLogRecorder*)
{
    return OpenSettingsFile(path);
}
