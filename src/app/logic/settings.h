#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>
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

// One entry of a settings file as the migration carries it: every value is
// read and written as text.
struct SettingsEntry {
    wxString key;  // absolute: group path, "/", name
    wxString textValue;

    bool operator==(const SettingsEntry&) const = default;
};

// The user's configuration directory: XDG_CONFIG_HOME when it is absolute,
// otherwise ~/.config.
wxString SettingsConfigDir();

// The settings file in our own folder of the configuration directory.
wxString SettingsFilePath();

// A settings file this program wrote is a few kilobytes; a bigger one is
// not ours to read at every start or rewrite at every change.
inline constexpr size_t kMaxSettingsFileBytes = size_t(1) << 20;

// How the settings file read at start.
enum class SettingsReadStatus {
    Ok,          // read, or missing (a new file)
    TooLarge,    // above kMaxSettingsFileBytes: defaults, the file left alone
    NotRegular,  // a folder, a FIFO, a device: defaults, nothing written over it
    Unreadable,  // there but not readable: defaults, nothing written over it
};

// One change to the settings. It may be kept and run again later (on the
// file as another instance left it), so it owns everything it uses: capture
// by value.
using SettingsChange = std::function<void(wxConfigBase&)>;

// The settings object: the toolkit's file config, filled from bytes we read
// ourselves and written only through the documents' safe replace (links
// followed, never over anything but a regular file), or in place when the
// file has other hard links. The toolkit's own writer never runs, so no
// error box can appear, even when the object is destroyed at quit.
class SettingsFile : public wxFileConfig {
public:
    // Reads path: each value as UTF-8 when it is that, else as its bytes; a
    // file with a UTF-16 or UTF-32 byte-order mark as that text.
    static SettingsFile* Open(const wxString& path);
    ~SettingsFile() override;

    const wxString& FilePath() const { return path_; }
    SettingsReadStatus ReadStatus() const { return status_; }

    // Applies change to this object, then, holding the lock file beside the
    // settings file, to the file as it is on disk now (another instance may
    // have written it meanwhile), after the earlier changes that are not
    // written yet; writes the result, and takes it in. False when the file
    // was not written: the change then waits for the next write.
    bool Update(SettingsChange change);

    // Changes that could not be written yet: the lock stayed taken, or the
    // write failed. The destructor tries them once more (at quit).
    bool HasUnwrittenChanges() const { return !unwritten_.empty(); }
    // The last write found another instance holding the lock: worth another
    // try soon.
    bool LockWasBusy() const { return lockWasBusy_; }
    // Writes the unwritten changes; wait false tries the lock only once, so
    // a retry never holds up the caller. True when none is left.
    bool WriteUnwritten(bool wait);

    // Writes this object's whole content (for a file no other instance
    // writes; the program's own changes go through Update).
    bool Flush(bool currentOnly = false) override;

    // A one-sentence status bar text for the first settings problem of this
    // run, handed out once; empty when there is nothing (more) to say.
    wxString TakeNotice();

private:
    SettingsFile(const wxString& path, SettingsReadStatus status, wxInputStream& text);
    bool Written(bool ok);
    // Runs write under the settings lock, waiting for it or not.
    bool WriteLocked(bool wait, const std::function<bool()>& write);

    wxString path_;
    SettingsReadStatus status_;
    bool noticeTaken_ = false;
    bool writeFailed_ = false;
    bool lockWasBusy_ = false;
    std::vector<SettingsChange> unwritten_;
};

// Changes a setting and stores it at once: through SettingsFile::Update, or
// for any other config object by writing it and flushing.
bool UpdateSettings(wxConfigBase& config, SettingsChange change);

// Serialises config in its INI form: text as UTF-8, and the bytes of a value
// that was no UTF-8 when read as those same bytes.
std::vector<uint8_t> SettingsBytes(wxFileConfig& config);

// Opens path as the settings file, creating its folder when missing.
SettingsFile* OpenSettingsFile(const wxString& path);

// The settings file when it exists by now, else the legacy file in place.
SettingsFile* OpenOrCreateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                                   const wxFileName& legacy);

// Appends every entry of group and its subgroups, as text; false when one
// could not be read.
bool ReadSettingsTree(wxConfigBase& config, const wxString& group, std::vector<SettingsEntry>& out);

// Opens the settings file at path, moving older settings into it once.
// log is the start-up log target: a warning while the old file is read stops
// the migration. Never returns null.
SettingsFile* MigrateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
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

// How long a settings write waits for another instance's lock before it
// gives up (tests shorten it).
void SetSettingsLockWait(int milliseconds);
