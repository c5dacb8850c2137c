#pragma once

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/string.h>

// Log target for start-up: swallows messages, remembering only whether a
// warning or worse arrived (nothing is replayed to standard error later).
class StartupLogRecorder : public wxLog {
public:
    bool HasWarning() const { return warned_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            warned_ = true;
    }

private:
    bool warned_ = false;
};

// The settings file's folder under the user's configuration directory.
wxString SettingsFilePath();

// Opens path as the settings file, creating its folder when missing.
wxFileConfig* OpenSettingsFile(const wxString& path);

// Opens the settings file at path, moving older settings into it once.
wxFileConfig* MigrateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                              StartupLogRecorder* log);
