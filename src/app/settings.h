#pragma once

#include <functional>
#include <vector>

#include <wx/buffer.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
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

// One entry of a settings file as the migration carries it.
struct SettingsEntry {
    wxString key;  // absolute: group path, "/", name
    int type = 0;  // 0 text, 1 integer, 2 binary
    wxString textValue;
    long longValue = 0;
    wxMemoryBuffer binaryValue;
};

// The user's configuration directory: XDG_CONFIG_HOME when it is absolute,
// otherwise ~/.config.
wxString SettingsConfigDir();

// The settings file in our own folder of the configuration directory.
wxString SettingsFilePath();

// Opens path as the settings file, creating its folder when missing.
wxFileConfig* OpenSettingsFile(const wxString& path);

// The settings file when it exists by now, else the legacy file in place.
wxFileConfig* OpenOrCreateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                                   const wxFileName& legacy);

// Appends every entry of group and its subgroups, as text; false when one
// could not be read.
bool ReadSettingsTree(wxConfigBase& config, const wxString& group, std::vector<SettingsEntry>& out);

// Opens the settings file at path, moving older settings into it once.
// log is the start-up log target: a warning while the old file is read stops
// the migration. Never returns null.
wxFileConfig* MigrateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                              StartupLogRecorder* log);

// The hard-link call of the migration's last step, replaceable so tests can
// stage a second instance winning the race. An empty function restores link().
using SettingsLinkFunction = std::function<int(const char* from, const char* to)>;
void SetSettingsLinkFunction(SettingsLinkFunction link);

// The fsync of the migration's copy (directory false) and of its folder
// (directory true), replaceable so tests can fail one and see the order of
// the steps. An empty function restores fsync.
using SettingsSyncFunction = std::function<bool(const char* path, bool directory)>;
void SetSettingsSyncFunction(SettingsSyncFunction sync);
