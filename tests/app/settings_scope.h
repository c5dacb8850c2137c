#pragma once

#include <cstdlib>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "app/logic/settings.h"

namespace gui {

// A settings file of the test's own under XDG_CONFIG_HOME (private to each
// test process), installed as the program's settings object while in scope.
class SettingsScope {
public:
    SettingsScope()
    {
        const char* base = std::getenv("XDG_CONFIG_HOME");
        const wxString folder = wxString(base ? base : "/tmp") + "/quorvel-tests";
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        path_ = folder + "/preferences.ini";
        if (wxFileExists(path_))
            wxRemoveFile(path_);
        Reopen();
    }
    ~SettingsScope() { delete wxConfigBase::Set(nullptr); }

    // Drops the settings object and reads the file again, as a restart would.
    void Reopen()
    {
        delete wxConfigBase::Set(nullptr);
        wxConfigBase::Set(OpenSettingsFile(path_));
    }
    const wxString& path() const { return path_; }

private:
    wxString path_;
};

// No settings object while in scope, as when none could be opened; the one
// before is put back when it goes, even when an ASSERT ends the test early.
class NoSettingsScope {
public:
    NoSettingsScope() : previous_(wxConfigBase::Set(nullptr)) {}
    ~NoSettingsScope() { wxConfigBase::Set(previous_); }
    NoSettingsScope(const NoSettingsScope&) = delete;
    NoSettingsScope& operator=(const NoSettingsScope&) = delete;

private:
    wxConfigBase* previous_;
};

}  // namespace gui
