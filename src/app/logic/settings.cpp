#include "app/logic/settings.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "document/file_io.h"
#include "document/file_names.h"

namespace {

SettingsLinkFunction g_link;
SettingsSyncFunction g_sync;
int g_lockWaitMs = 1000;

// The file's text as the toolkit is given it: bytes that each value keeps as
// they are, valid UTF-8 or not (a file name is bytes), decoded later by the
// lossless conversion. Only a UTF-16 or UTF-32 file, known by its byte-order
// mark, is decoded whole and held as UTF-8.
struct SettingsText {
    SettingsReadStatus status = SettingsReadStatus::Ok;
    std::string bytes;
};

SettingsText ReadSettingsText(const wxString& path)
{
    SettingsText result;
    struct stat st;
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || stat(name.data(), &st) != 0) {
        // Missing is a new file; anything else (a path through a file, no
        // permission to look) is not ours to write over blindly either.
        if (!name.data() || errno != ENOENT)
            result.status = SettingsReadStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = SettingsReadStatus::NotRegular;
        return result;
    }
    if (uint64_t(st.st_size) > kMaxSettingsFileBytes) {
        result.status = SettingsReadStatus::TooLarge;
        return result;
    }
    WholeFile file;
    switch (ReadWholeFile(path, file)) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::Empty:
        return result;
    case FileReadStatus::NotRegular:
        result.status = SettingsReadStatus::NotRegular;
        return result;
    default:
        result.status = SettingsReadStatus::Unreadable;
        return result;
    }
    // It may have grown between the two looks.
    if (file.size > kMaxSettingsFileBytes) {
        result.status = SettingsReadStatus::TooLarge;
        return result;
    }
    const char* data = reinterpret_cast<const char*>(file.data.get());
    const wxBOM bom = wxConvAuto::DetectBOM(data, file.size);
    if (bom == wxBOM_UTF8) {
        result.bytes.assign(data + 3, file.size - 3);
        return result;
    }
    if (bom == wxBOM_None || bom == wxBOM_Unknown) {
        result.bytes.assign(data, file.size);
        return result;
    }
    const wxString text(data, wxConvAuto(), file.size);
    if (text.empty()) {
        // Bytes that decode to nothing (a broken UTF-16 file): keep them.
        result.status = SettingsReadStatus::Unreadable;
        return result;
    }
    const wxCharBuffer utf8 = text.utf8_str();
    result.bytes.assign(utf8.data(), utf8.length());
    return result;
}

// Values such as /data/$USER/x.s16 must come back exactly as written, so no
// settings object of ours expands variables.
std::unique_ptr<wxFileConfig> ParseSettings(const SettingsText& text)
{
    wxMemoryInputStream stream(text.bytes.data(), text.bytes.size());
    auto config = std::make_unique<wxFileConfig>(stream, LosslessUtf8());
    config->SetExpandEnvVars(false);
    return config;
}

// An advisory lock on a file beside the settings file, held while one
// instance reads, changes and writes it. Without a lock file (an unwritable
// folder) the write goes on unlocked and most likely fails on its own.
class SettingsLock {
public:
    SettingsLock(const wxString& settingsPath, int waitMs)
    {
        const wxCharBuffer name = (settingsPath + ".lock").fn_str();
        if (!name.data())
            return;
        fd_ = open(name.data(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd_ < 0)
            fd_ = open(name.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return;
        struct stat st;
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd_);
            fd_ = -1;
            return;
        }
        // A stopped instance must not freeze this one: wait a while, then
        // give up on this write.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                timedOut_ = errno == EWOULDBLOCK;
                close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~SettingsLock()
    {
        if (fd_ >= 0)
            close(fd_);  // releases the lock
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // Another instance held the lock for the whole wait.
    bool TimedOut() const { return timedOut_; }

private:
    int fd_ = -1;
    bool timedOut_ = false;
};

// Rewrites a file's bytes where they are. Should the new bytes not fit (a
// full disk), the old ones go back: they fitted before.
bool RewriteInPlace(const wxString& path, const std::vector<uint8_t>& bytes)
{
    const int fd = open(path.fn_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    std::vector<uint8_t> old;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kMaxSettingsFileBytes;
    if (ok) {
        old.resize(size_t(st.st_size));
        ok = pread(fd, old.data(), old.size(), 0) == ssize_t(old.size());
    }
    // Each write starts at the file's start.
    const auto writeAll = [fd](const std::vector<uint8_t>& data) {
        return lseek(fd, 0, SEEK_SET) == 0 && WriteAllBytes(fd, data.data(), data.size()) &&
               ftruncate(fd, off_t(data.size())) == 0;
    };
    if (ok && !(writeAll(bytes) && fsync(fd) == 0)) {
        if (writeAll(old))
            fsync(fd);
        ok = false;
    }
    close(fd);
    return ok;
}

bool WriteSettingsBytes(wxFileConfig& config, const wxString& path)
{
    const std::vector<uint8_t> bytes = SettingsBytes(config);
    // Replacing a file that has other names (a hard link kept elsewhere)
    // would cut it off from them: such a file is rewritten in place, under
    // the same lock. A file with one name gets the safe replace.
    struct stat st;
    if (stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return RewriteInPlace(path, bytes);
    wxString error;
    return WriteFileBytes(path, bytes, error);
}

// Makes target hold exactly what source holds.
void CopyAllSettings(wxFileConfig& source, wxFileConfig& target);

bool IsSymbolicLink(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A linked legacy file belongs to whoever manages it (dotfiles); it stays.
void RemoveLegacyFile(const wxString& path)
{
    if (!IsSymbolicLink(path))
        wxRemoveFile(path);
}

bool SyncToDisk(const wxString& path, bool directory)
{
    if (g_sync)
        return g_sync(path.fn_str(), directory);
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool EnsureSettingsDir(const wxString& dir)
{
    // Another instance may create the folder between the two checks.
    return wxDirExists(dir) || wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL) || wxDirExists(dir);
}

bool WriteEntries(wxConfigBase& config, const std::vector<SettingsEntry>& entries)
{
    bool ok = true;
    for (const SettingsEntry& entry : entries)
        ok = config.Write(entry.key, entry.textValue) && ok;
    return ok;
}

// The legacy files, in the order they are looked for. The .conf file is named
// as the toolkit's XDG layout names it, but lies in the folder our own rule
// picked: the toolkit also takes a relative XDG_CONFIG_HOME, which would reach
// into the current folder.
wxFileName FindLegacyFile(const wxString& appName)
{
    const wxFileName hidden = wxFileConfig::GetLocalFile(appName, wxCONFIG_USE_LOCAL_FILE);
    if (hidden.FileExists())
        return hidden;
    wxFileName xdg(SettingsConfigDir(), appName);
    if (!xdg.HasExt())
        xdg.SetExt("conf");
    return xdg;
}

void CopyAllSettings(wxFileConfig& source, wxFileConfig& target)
{
    std::vector<SettingsEntry> entries;
    ReadSettingsTree(source, wxEmptyString, entries);
    target.SetPath("/");
    std::vector<wxString> names, groups;
    wxString name;
    long cookie = 0;
    for (bool more = target.GetFirstEntry(name, cookie); more; more = target.GetNextEntry(name, cookie))
        names.push_back(name);
    for (bool more = target.GetFirstGroup(name, cookie); more; more = target.GetNextGroup(name, cookie))
        groups.push_back(name);
    for (const wxString& entry : names)
        target.DeleteEntry("/" + entry, false);
    for (const wxString& group : groups)
        target.DeleteGroup("/" + group);
    WriteEntries(target, entries);
}

}  // namespace

std::vector<uint8_t> SettingsBytes(wxFileConfig& config)
{
    wxMemoryOutputStream stream;
    config.Save(stream, LosslessUtf8());
    std::vector<uint8_t> bytes(stream.GetLength());
    if (!bytes.empty())
        stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

SettingsFile* SettingsFile::Open(const wxString& path)
{
    SettingsText text = ReadSettingsText(path);
    if (text.status != SettingsReadStatus::Ok)
        text.bytes.clear();
    wxMemoryInputStream stream(text.bytes.data(), text.bytes.size());
    return new SettingsFile(path, text.status, stream);
}

SettingsFile::SettingsFile(const wxString& path, SettingsReadStatus status, wxInputStream& text)
    : wxFileConfig(text, LosslessUtf8()), path_(path), status_(status)
{
    // Made from a stream, the toolkit knows no file to write; autosave off
    // as well, so its destructor has nothing to do.
    DisableAutoSave();
    SetExpandEnvVars(false);
}

SettingsFile::~SettingsFile()
{
    // The last try for changes that found the lock taken: at quit, waiting
    // once more at most.
    if (!unwritten_.empty())
        WriteUnwritten(true);
}

bool SettingsFile::Written(bool ok)
{
    if (!ok)
        writeFailed_ = true;
    return ok;
}

bool SettingsFile::WriteLocked(bool wait, const std::function<bool()>& write)
{
    const SettingsLock lock(path_, wait ? g_lockWaitMs : 0);
    lockWasBusy_ = lock.TimedOut();
    if (lockWasBusy_)
        return Written(false);
    return Written(write());
}

bool SettingsFile::Update(SettingsChange change)
{
    const wxString oldPath = GetPath();
    SetPath("/");
    change(*this);
    SetPath(oldPath);
    // A file we could not read (or chose not to) stays as it is; a too
    // large one was already reported at start.
    if (status_ == SettingsReadStatus::TooLarge)
        return false;
    if (status_ != SettingsReadStatus::Ok)
        return Written(false);
    unwritten_.push_back(std::move(change));
    return WriteUnwritten(true);
}

bool SettingsFile::WriteUnwritten(bool wait)
{
    if (unwritten_.empty())
        return true;
    const wxString oldPath = GetPath();
    return WriteLocked(wait, [&] {
        // The toolkit complains about lines it skips; nothing here may show a box.
        wxLogNull quiet;
        const SettingsText text = ReadSettingsText(path_);
        if (text.status != SettingsReadStatus::Ok)
            return false;
        std::unique_ptr<wxFileConfig> fresh = ParseSettings(text);
        for (const SettingsChange& change : unwritten_)
            change(*fresh);
        if (!WriteSettingsBytes(*fresh, path_))
            return false;
        unwritten_.clear();
        // Take in what the other instances wrote meanwhile.
        CopyAllSettings(*fresh, *this);
        SetPath(oldPath);
        return true;
    });
}

bool SettingsFile::Flush(bool)
{
    if (status_ == SettingsReadStatus::TooLarge)
        return false;
    if (status_ != SettingsReadStatus::Ok)
        return Written(false);
    return WriteLocked(true, [&] {
        if (!WriteSettingsBytes(*this, path_))
            return false;
        unwritten_.clear();  // all of them are in this object
        return true;
    });
}

wxString SettingsFile::TakeNotice()
{
    if (noticeTaken_)
        return wxString();
    wxString notice;
    if (status_ == SettingsReadStatus::TooLarge)
        notice = "Settings file is too large; starting with default settings.";
    else if (writeFailed_)
        notice = "Settings were not saved: " + wxFileName(path_).GetFullName() + " could not be written.";
    if (!notice.empty())
        noticeTaken_ = true;
    return notice;
}

bool UpdateSettings(wxConfigBase& config, SettingsChange change)
{
    if (auto* settings = dynamic_cast<SettingsFile*>(&config))
        return settings->Update(std::move(change));
    const wxString oldPath = config.GetPath();
    config.SetPath("/");
    change(config);
    config.SetPath(oldPath);
    return config.Flush();
}

void SetSettingsLockWait(int milliseconds)
{
    g_lockWaitMs = milliseconds;
}

void SetSettingsLinkFunction(SettingsLinkFunction link)
{
    g_link = std::move(link);
}

void SetSettingsSyncFunction(SettingsSyncFunction sync)
{
    g_sync = std::move(sync);
}

wxString SettingsConfigDir()
{
    wxString dir;
    if (!wxGetEnv("XDG_CONFIG_HOME", &dir) || !wxIsAbsolutePath(dir) || !dir.StartsWith("/"))
        dir = wxGetHomeDir() + "/.config";
    return dir;
}

wxString SettingsFilePath()
{
    return SettingsConfigDir() + "/Quorvel/preferences.ini";
}

SettingsFile* OpenSettingsFile(const wxString& path)
{
    const wxString dir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    if (!wxDirExists(dir))
        wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    return SettingsFile::Open(path);
}

SettingsFile* OpenOrCreateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                                   const wxFileName& legacy)
{
    if (wxFileExists(path))
        return OpenSettingsFile(path);
    return SettingsFile::Open(legacy.GetFullPath());
}

bool ReadSettingsTree(wxConfigBase& config, const wxString& group, std::vector<SettingsEntry>& out)
{
    config.SetPath(group.empty() ? wxString("/") : group);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie)) {
        wxString value;
        if (!config.Read(name, &value))
            return false;
        SettingsEntry entry;
        entry.key = group + "/" + name;
        entry.textValue = value;
        out.push_back(std::move(entry));
    }
    // Recursing moves the current path, which the group walk depends on.
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        groups.push_back(name);
    for (const wxString& sub : groups)
        if (!ReadSettingsTree(config, group + "/" + sub, out))
            return false;
    return true;
}

SettingsFile* MigrateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                              StartupLogRecorder* log)
{
    if (wxFileExists(path))
        return OpenSettingsFile(path);

    const wxFileName legacy = FindLegacyFile(appName);
    if (!legacy.FileExists())
        return OpenSettingsFile(path);
    const wxString legacyPath = legacy.GetFullPath();

    std::vector<SettingsEntry> entries;
    {
        std::unique_ptr<SettingsFile> old(SettingsFile::Open(legacyPath));
        const bool read = old->ReadStatus() == SettingsReadStatus::Ok && ReadSettingsTree(*old, wxEmptyString, entries);
        // Anything the toolkit complained about (an ignored line, an unreadable
        // or oversized file) would be lost in the copy: keep using the old
        // file as it is.
        if (!read || (log && log->HasWarning())) {
            old.reset();
            return OpenOrCreateSettings(path, appName, vendorName, legacy);
        }
    }

    if (entries.empty()) {
        RemoveLegacyFile(legacyPath);
        return OpenSettingsFile(path);
    }

    const wxString dir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    if (!EnsureSettingsDir(dir))
        return OpenOrCreateSettings(path, appName, vendorName, legacy);

    const wxString temp = wxFileName::CreateTempFileName(path + ".");
    if (temp.empty())
        return OpenOrCreateSettings(path, appName, vendorName, legacy);

    // The temporary file is made private; the settings file it becomes gets
    // the mode of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    const bool written = chmod(temp.fn_str(), 0666 & ~mask) == 0 && [&] {
        std::unique_ptr<wxFileConfig> copy = ParseSettings(SettingsText());
        return WriteEntries(*copy, entries) && WriteSettingsBytes(*copy, temp);
    }();
    if (!written) {
        wxRemoveFile(temp);
        return OpenOrCreateSettings(path, appName, vendorName, legacy);
    }

    bool verified;
    {
        std::unique_ptr<SettingsFile> check(SettingsFile::Open(temp));
        std::vector<SettingsEntry> reread;
        verified = check->ReadStatus() == SettingsReadStatus::Ok && ReadSettingsTree(*check, wxEmptyString, reread) &&
                   reread == entries;
    }
    if (!verified) {
        wxRemoveFile(temp);
        return OpenOrCreateSettings(path, appName, vendorName, legacy);
    }

    // The copy's bytes reach the disk before its name does, and its name
    // before the old file goes: a power cut leaves at least one of the two.
    // A copy that may not be on disk never becomes preferences.ini, which
    // would hide the old file from every later start.
    if (!SyncToDisk(temp, false)) {
        wxRemoveFile(temp);
        return OpenOrCreateSettings(path, appName, vendorName, legacy);
    }
    const wxCharBuffer from = temp.fn_str();
    const wxCharBuffer to = path.fn_str();
    // link() never replaces a preferences.ini that appeared meanwhile.
    const int linked = g_link ? g_link(from.data(), to.data()) : link(from.data(), to.data());
    const int error = errno;
    if (linked == 0) {
        unlink(from.data());
        if (SyncToDisk(dir, true))
            RemoveLegacyFile(legacyPath);
        return OpenSettingsFile(path);
    }
    wxRemoveFile(temp);
    if (error == EEXIST)
        return OpenSettingsFile(path);
    return OpenOrCreateSettings(path, appName, vendorName, legacy);
}
