#include "app/settings.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "app/wx_compat.h"

namespace {

SettingsLinkFunction g_link;
SettingsSyncFunction g_sync;

// Values such as /data/$USER/x.s16 must come back exactly as written, so no
// settings object of ours expands variables.
wxFileConfig* NewFileConfig(const wxString& appName, const wxString& vendorName, const wxString& file)
{
    auto* config = new wxFileConfig(appName, vendorName, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    config->SetExpandEnvVars(false);
    return config;
}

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
    for (const SettingsEntry& entry : entries) {
        switch (entry.type) {
        case 0:
            ok = config.Write(entry.key, entry.textValue) && ok;
            break;
        case 1:
            ok = config.Write(entry.key, entry.longValue) && ok;
            break;
        case 2:
            ok = config.Write(entry.key, entry.binaryValue) && ok;
            break;
        default:
            ok = false;
        }
    }
    return ok;
}

bool SameBytes(const wxMemoryBuffer& a, const wxMemoryBuffer& b)
{
    if (a.GetDataLen() != b.GetDataLen())
        return false;
    const auto* p = static_cast<const unsigned char*>(a.GetData());
    const auto* q = static_cast<const unsigned char*>(b.GetData());
    for (size_t i = 0; i < a.GetDataLen(); ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

bool MatchesEntries(wxConfigBase& check, const std::vector<SettingsEntry>& entries)
{
    std::vector<SettingsEntry> reread;
    if (!ReadSettingsTree(check, wxEmptyString, reread) || reread.size() != entries.size())
        return false;
    for (const SettingsEntry& entry : entries) {
        switch (entry.type) {
        case 0: {
            wxString text;
            if (!check.Read(entry.key, &text) || text != entry.textValue)
                return false;
            break;
        }
        case 1: {
            long value = 0;
            if (!check.Read(entry.key, &value) || value != entry.longValue)
                return false;
            break;
        }
        case 2: {
            wxMemoryBuffer buffer;
            if (!wxCompat::ReadBinary(check, entry.key, &buffer) || !SameBytes(buffer, entry.binaryValue))
                return false;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// The legacy files, in the order they are looked for. The .conf file is the
// toolkit's XDG name, but in the folder our own rule picked: the toolkit also
// takes a relative XDG_CONFIG_HOME, which would reach into the current folder.
wxFileName FindLegacyFile(const wxString& appName)
{
    const wxFileName hidden = wxFileConfig::GetLocalFile(appName, wxCONFIG_USE_LOCAL_FILE);
    if (hidden.FileExists())
        return hidden;
    const wxFileName xdg = wxCompat::GetLocalFile(appName, wxCONFIG_USE_LOCAL_FILE | wxCompat::wxCONFIG_USE_XDG);
    return wxFileName(SettingsConfigDir(), xdg.GetFullName());
}

}  // namespace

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

wxFileConfig* OpenSettingsFile(const wxString& path)
{
    const wxString dir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    if (!wxDirExists(dir))
        wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    return NewFileConfig(wxEmptyString, wxEmptyString, path);
}

wxFileConfig* OpenOrCreateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
                                   const wxFileName& legacy)
{
    if (wxFileExists(path))
        return OpenSettingsFile(path);
    return NewFileConfig(appName, vendorName, legacy.GetFullPath());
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

wxFileConfig* MigrateSettings(const wxString& path, const wxString& appName, const wxString& vendorName,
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
        std::unique_ptr<wxFileConfig> old(NewFileConfig(appName, vendorName, legacyPath));
        const bool read = ReadSettingsTree(*old, wxEmptyString, entries);
        // Anything the toolkit complained about (an ignored line, an unreadable
        // file) would be lost in the copy: keep using the old file as it is.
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

    bool written;
    {
        // Closed before the file is removed: a dirty config flushes again
        // when destroyed and would bring the temporary file back.
        std::unique_ptr<wxFileConfig> copy(NewFileConfig(wxEmptyString, wxEmptyString, temp));
        written = WriteEntries(*copy, entries) && copy->Flush();
    }
    if (!written) {
        wxRemoveFile(temp);
        return OpenOrCreateSettings(path, appName, vendorName, legacy);
    }

    bool verified;
    {
        std::unique_ptr<wxFileConfig> check(NewFileConfig(wxEmptyString, wxEmptyString, temp));
        verified = MatchesEntries(*check, entries);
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
