/*
 * Runs MigrateSettings against a private home and configuration folder and checks which file
 * survives, what it holds and where later writes go. A table of cases arranges the starting files,
 * and one parameterized test takes each case through the same steps: arrange, note the old
 * contents, migrate, compare, write a probe. Replaceable link and sync functions let cases inject
 * failures or record the order of steps, and the sandbox puts them back afterwards. Separate tests
 * cover the order of the disk steps, values that are no valid UTF-8, and the choice of settings
 * path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/logic/settings.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace {

struct Value {
    const char* key;
    const char* text;
};
using Values = std::vector<Value>;

// What an older version left behind: variables, leading spaces and
// backslashes must all survive the move unchanged.
const Values kOld = {
    {"/Appearance/Theme", "dark"},
    {"/RecentFiles/file1", "/data/$USER/a.s16"},
    {"/RecentFiles/file2", "   leading.c16"},
    {"/RecentFiles/file3", "C:\\sprites\\b.s32"},
    {"/RecentFiles/file4", "$HOME/c.blk"},
    {"/RecentFiles/file5", "/tmp/e.bmp"},
};
const Values kXdg = {{"/Appearance/Theme", "light"}};
// Shares both its keys with kOld but gives them other values, so a migration that merged the files
// or overwrote the current one would fail the comparison.
const Values kCurrent = {{"/Appearance/Theme", "system"}, {"/RecentFiles/file1", "/srv/current.s16"}};

// Writes the values through the toolkit's own config class, then appends any extra lines raw,
// which allows content that class would not produce itself, such as a line without an equals sign.
void WriteSettings(const wxString& path, const Values& values, const char* extraLines = "")
{
    {
        wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        for (const Value& value : values)
            config.Write(value.key, wxString::FromUTF8(value.text));
        config.Flush();
    }
    // The config object is already destroyed here, so it cannot write the file again over the
    // appended lines.
    if (*extraLines) {
        wxFFile file(path, "a");
        file.Write(wxString::FromUTF8(extraLines));
    }
}

// Gives an empty string for a missing file, so a snapshot can be taken whether or not the case
// made the file.
wxString FileText(const wxString& path)
{
    wxString text;
    if (!wxFileExists(path))
        return text;
    wxFFile file(path, "r");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}

// Reads a file the way the program does, without expanding variables.
Values ReadBack(const wxString& path, std::vector<std::string>& storage)
{
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    config.SetExpandEnvVars(false);
    // The tree arrives as flat entries; storage then holds key and text alternately, so entry 0
    // fills slots 0 and 1, and entry 1 fills slots 2 and 3.
    std::vector<SettingsEntry> entries;
    EXPECT_TRUE(ReadSettingsTree(config, wxEmptyString, entries));
    storage.clear();
    for (const SettingsEntry& entry : entries) {
        storage.push_back(entry.key.ToStdString());
        storage.push_back(entry.textValue.utf8_string());
    }
    // Pointers are taken only after storage has stopped growing, since a reallocation would move
    // the strings and leave earlier pointers dangling. For the same reason the result is valid
    // only while the caller's storage lives unchanged.
    Values values;
    for (size_t i = 0; i < storage.size(); i += 2)
        values.push_back({storage[i].c_str(), storage[i + 1].c_str()});
    return values;
}

void ExpectValues(const Values& actual, const Values& expected, const wxString& where)
{
    // The size check comes first because the loop indexes both lists by the expected size. A
    // failure here leaves this helper only; the calling test goes on. Entries are compared by
    // position, so their order counts too.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(actual[i].key, expected[i].key) << where;
        EXPECT_STREQ(actual[i].text, expected[i].text) << where;
    }
}

// Puts an environment variable back as it was found. Unset and empty are kept apart through had_,
// because restoring an unset variable as "" would leave a different environment. The name is held
// as a pointer and must outlive the object.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name)
    {
        const char* value = getenv(name);
        had_ = value != nullptr;
        if (had_)
            old_ = value;
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// A private home and configuration folder, with the log target start-up uses.
struct Sandbox {
    // The order of members matters. The folder comes first, so it is destroyed last, and both
    // variables are recorded before the constructor body changes them.
    ScratchFolder folder;
    wxString root = wxString::FromUTF8(folder.path()), home, config;
    ScopedEnv homeEnv{"HOME"}, xdgEnv{"XDG_CONFIG_HOME"};
    std::unique_ptr<StartupLogRecorder> recorder = std::make_unique<StartupLogRecorder>();
    wxLog* previousLog = nullptr;
    wxString previousCwd = wxGetCwd();
    std::unique_ptr<FileSizeLimit> sizeLimit;  // lifted as soon as the migration returns

    Sandbox()
    {
        home = root + "/home";
        config = root + "/config";
        wxMkdir(home);
        wxMkdir(config);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        wxLog::EnableLogging(true);
        previousLog = wxLog::SetActiveTarget(recorder.get());
    }
    ~Sandbox()
    {
        // This body runs before any member is destroyed: the log must stop pointing at the
        // recorder before the recorder goes, and the process must leave the scratch folder before
        // that goes. Empty functions replace the hooks, whose captures may refer to locals of a
        // finished test.
        wxLog::SetActiveTarget(previousLog);
        wxLog::EnableLogging(false);
        SetSettingsLinkFunction({});
        SetSettingsSyncFunction({});
        wxSetWorkingDirectory(previousCwd);
    }
    wxString Hidden() const { return home + "/.Quorvel"; }
    // Worked out anew on each call, so it follows a change a case makes to XDG_CONFIG_HOME.
    wxString Xdg() const { return SettingsConfigDir() + "/Quorvel.conf"; }
};

enum class Where { New, Hidden, Xdg };

// One row of the table: how to set up the sandbox, and what must hold after the migration. The two
// kept flags are also false where the legacy file was not there to begin with.
struct MigrationCase {
    const char* name;
    std::function<void(Sandbox&)> arrange;
    const Values* newFileAfter;  // nullptr: no preferences.ini before the first write
    bool hiddenKept;
    bool xdgKept;
    Where writesGoTo;
    const Values* readsThrough;  // what the returned settings object reads
};

// Names the case in test names and failure messages; the toolkit's default
// would print the case's bytes, pointers included, which change every build.
void PrintTo(const MigrationCase& c, std::ostream* os)
{
    *os << c.name;
}

// Means "reads as empty", whereas a null newFileAfter means the file must not exist at all.
const Values kNone;

const MigrationCase kCases[] = {
    {"new file already there: legacy files untouched",
     [](Sandbox& s) {
         wxFileName::Mkdir(s.config + "/Quorvel", 0777, wxPATH_MKDIR_FULL);
         WriteSettings(SettingsFilePath(), kCurrent);
         WriteSettings(s.Hidden(), kOld);
     },
     &kCurrent, true, false, Where::New, &kCurrent},
    {"nothing there: empty settings, file made on first write", [](Sandbox&) {}, nullptr, false, false, Where::New,
     &kNone},
    {"hidden legacy file alone is moved",
     [](Sandbox& s) { WriteSettings(s.Hidden(), kOld); }, &kOld, false, false, Where::New, &kOld},
    {"XDG legacy file alone is moved",
     [](Sandbox& s) { WriteSettings(s.Xdg(), kXdg); }, &kXdg, false, false, Where::New, &kXdg},
    {"both legacy files: only the hidden one is moved",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         // The two files disagree on the theme, "dark" against "light", so the result shows which
         // one was moved.
         WriteSettings(s.Xdg(), kXdg);
     },
     &kOld, false, true, Where::New, &kOld},
    {"legacy file with only empty groups is removed",
     [](Sandbox& s) { WriteSettings(s.Hidden(), {}, "[RecentFiles]\n[Appearance]\n"); }, nullptr, false, false,
     Where::New, &kNone},
    {"malformed line: legacy file used in place and kept",
     [](Sandbox& s) { WriteSettings(s.Hidden(), kOld, "this line has no equals sign\n"); }, nullptr, true, false,
     Where::Hidden, &kOld},
    {"settings folder blocked by a file: legacy file used in place",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         // A plain file now has the name the settings folder needs, so the folder cannot be made.
         wxFFile(s.config + "/Quorvel", "w").Write("not a folder");
     },
     nullptr, true, false, Where::Hidden, &kOld},
    {"another instance links first: its file wins, legacy kept",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         // Plays the rival instance at the last moment: the target is written just before the real
         // link call, which then fails because the name is taken.
         SetSettingsLinkFunction([](const char* from, const char* to) {
             WriteSettings(wxString::FromUTF8(to), kCurrent);
             return link(from, to);
         });
     },
     &kCurrent, true, false, Where::New, &kCurrent},
    {"link not supported: legacy file used in place",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         SetSettingsLinkFunction([](const char*, const char*) {
             // Sets errno as a real failing link would, for a caller that looks at the reason.
             errno = EPERM;
             return -1;
         });
     },
     nullptr, true, false, Where::Hidden, &kOld},
    {"copy cannot be written: legacy file used in place",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         // Held by the sandbox and not by this function, so the limit still applies when the
         // migration runs later.
         s.sizeLimit = std::make_unique<FileSizeLimit>();
     },
     nullptr, true, false, Where::Hidden, &kOld},
    {"copy cannot be synced: legacy file used in place",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         // Returns true for the folder and false for the file, so the sync of the copy is the step
         // that fails.
         SetSettingsSyncFunction([](const char*, bool directory) { return directory; });
     },
     nullptr, true, false, Where::Hidden, &kOld},
    {"folder cannot be synced: new file used, legacy kept",
     [](Sandbox& s) {
         WriteSettings(s.Hidden(), kOld);
         // The reverse of the case before: the copy syncs, the folder does not. By then the new
         // name exists and can be used, but it may not be on disk yet, so the legacy file has to
         // stay.
         SetSettingsSyncFunction([](const char*, bool directory) { return !directory; });
     },
     &kOld, true, false, Where::New, &kOld},
    {"relative XDG_CONFIG_HOME: the current folder is never searched",
     [](Sandbox& s) {
         wxMkdir(s.root + "/cwd");
         wxSetWorkingDirectory(s.root + "/cwd");
         // A decoy that a lookup relative to the current folder would find.
         WriteSettings(s.root + "/cwd/Quorvel.conf", kCurrent);
         setenv("XDG_CONFIG_HOME", ".", 1);
         wxMkdir(s.home + "/.config");
         // Comes after setenv on purpose: with a relative XDG_CONFIG_HOME, the path now falls
         // under the .config folder in the sandbox's home.
         WriteSettings(s.Xdg(), kXdg);
     },
     &kXdg, false, false, Where::New, &kXdg},
    {"symbolic link as legacy file: copied, link left alone",
     [](Sandbox& s) {
         WriteSettings(s.root + "/dotfiles-quorvel", kOld);
         ASSERT_EQ(symlink((s.root + "/dotfiles-quorvel").c_str(), s.Hidden().c_str()), 0);
     },
     &kOld, true, false, Where::New, &kOld},
};

class SettingsMigration : public testing::TestWithParam<MigrationCase> {};

TEST_P(SettingsMigration, MovesOrKeepsOlderSettings)
{
    const MigrationCase& c = GetParam();
    Sandbox sandbox;
    c.arrange(sandbox);
    // Asked for after arrange, which may have changed the environment the path depends on.
    const wxString path = SettingsFilePath();
    const wxString hidden = sandbox.Hidden(), xdg = sandbox.Xdg();
    // Taken before the migration, so that a kept file can be shown to be unchanged and not merely
    // present.
    const wxString hiddenBefore = FileText(hidden), xdgBefore = FileText(xdg);
    // Confirms that the sandbox and the toolkit agree on the hidden file's place; otherwise a case
    // would arrange a file that the migration does not look for.
    ASSERT_EQ(hidden, wxFileConfig::GetLocalFile("Quorvel", wxCONFIG_USE_LOCAL_FILE).GetFullPath());

    std::unique_ptr<wxFileConfig> config(MigrateSettings(path, "Quorvel", "ostwyn", sandbox.recorder.get()));
    // Lifted before the checks below, which write to a file themselves.
    sandbox.sizeLimit.reset();
    ASSERT_NE(config, nullptr);
    std::vector<std::string> storage;

    // Has to be checked before the probe write further down, since that write may create the very
    // file that should be missing here.
    if (c.newFileAfter) {
        ExpectValues(ReadBack(path, storage), *c.newFileAfter, "preferences.ini");
    } else {
        EXPECT_FALSE(wxFileExists(path));
    }
    EXPECT_EQ(wxFileExists(hidden), c.hiddenKept);
    if (c.hiddenKept) {
        EXPECT_EQ(FileText(hidden), hiddenBefore) << "the hidden legacy file changed";
    }
    EXPECT_EQ(wxFileExists(xdg), c.xdgKept);
    if (c.xdgKept) {
        EXPECT_EQ(FileText(xdg), xdgBefore);
    }
    // Exists only in the relative-path case, where the decoy must not have been moved away.
    if (wxDirExists(sandbox.root + "/cwd")) {
        EXPECT_TRUE(wxFileExists(sandbox.root + "/cwd/Quorvel.conf"));
    }

    // The live object reads values exactly as stored, variables included.
    for (const Value& value : *c.readsThrough)
        EXPECT_EQ(config->Read(value.key, "<missing>").utf8_string(), value.text) << value.key;
    // With no expected values the loop above checks nothing, so an empty result is asserted
    // directly.
    if (c.readsThrough->empty()) {
        std::vector<SettingsEntry> entries;
        EXPECT_TRUE(ReadSettingsTree(*config, wxEmptyString, entries));
        EXPECT_TRUE(entries.empty());
    }

    // Later writes land in the file the program went on with.
    config->Write("/Probe/Where", "here");
    config->Flush();
    const wxString target = c.writesGoTo == Where::New ? path : c.writesGoTo == Where::Hidden ? hidden : xdg;
    EXPECT_TRUE(FileText(target).Contains("Where=here")) << target;
    // Destroyed before the listing, so that whatever its closing leaves behind is seen as well.
    config.reset();

    // Nothing but the settings file (and the writes' lock file) is left in
    // its folder.
    const wxString dir = wxFileName(path).GetPath();
    // In the blocked case this path is a plain file, and there is nothing to list.
    if (wxDirExists(dir)) {
        wxDir listing(dir);
        wxString name;
        for (bool more = listing.GetFirst(&name); more; more = listing.GetNext(&name))
            EXPECT_TRUE(name == "preferences.ini" || name == "preferences.ini.lock")
                << name << " left behind in the settings folder";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsMigration, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MigrationCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // text up to the colon is converted: "link not supported: legacy file
                             // used in place" becomes "link_not_supported". That first part must
                             // therefore differ between cases.
                             std::string name;
                             for (const char* p = info.param.name; *p && *p != ':'; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The old file may go only once the full copy and its name are both on disk.
TEST(SettingsMigrationOrder, CopySyncedThenLinkedThenFolderSyncedThenLegacyRemoved)
{
    Sandbox sandbox;
    WriteSettings(sandbox.Hidden(), kOld);
    const wxString path = SettingsFilePath();
    const wxString dir = wxFileName(path).GetPath();
    const wxString hidden = sandbox.Hidden();
    std::vector<std::string> steps;
    wxString synced;
    // Notes the removal at the first step that finds the legacy file gone.
    auto step = [&](const char* name) {
        if (!wxFileExists(hidden) && std::find(steps.begin(), steps.end(), "legacy removed") == steps.end())
            steps.push_back("legacy removed");
        if (name)
            steps.push_back(name);
    };
    SetSettingsSyncFunction([&](const char* target, bool directory) {
        step(directory ? "folder synced" : "copy synced");
        if (directory) {
            EXPECT_EQ(wxString::FromUTF8(target), dir);
        } else {
            synced = wxString::FromUTF8(target);
            // Read inside the hook, because the copy has to be complete at the moment it is
            // synced, not just at the end.
            std::vector<std::string> storage;
            ExpectValues(ReadBack(synced, storage), kOld, "the copy when synced");
        }
        return true;
    });
    SetSettingsLinkFunction([&](const char* from, const char* to) {
        step("link");
        EXPECT_EQ(wxString::FromUTF8(from), synced) << "linked a file other than the synced copy";
        // Makes the real link, so the migration carries on as usual after being recorded.
        return link(from, to);
    });

    std::unique_ptr<wxFileConfig> config(MigrateSettings(path, "Quorvel", "ostwyn", sandbox.recorder.get()));
    // Catches a removal that came after the last hooked call; the null name adds no step of its
    // own.
    step(nullptr);
    const std::vector<std::string> expected = {"copy synced", "link", "folder synced", "legacy removed"};
    EXPECT_EQ(steps, expected);
    std::vector<std::string> storage;
    ExpectValues(ReadBack(path, storage), kOld, "preferences.ini");
}

// A file name that is no UTF-8 moves with its bytes, beside UTF-8 text.
TEST(SettingsMigrationBytes, EachValueMovesWithItsOwnBytes)
{
    Sandbox sandbox;
    // The first name holds é as the two UTF-8 bytes C3 A9, the second as the single byte E9, which
    // is not valid UTF-8 there. Choosing one encoding for the whole file would change one of the
    // two lines.
    const std::string text = "[RecentFiles]\nfile1=/s/caf\xc3\xa9.png\nfile2=/s/lat1\xe9.png\n";
    {
        // Binary mode here and in the read below keeps the comparison exact to the byte.
        wxFFile file(sandbox.Hidden(), "wb");
        ASSERT_TRUE(file.Write(text.data(), text.size()) == text.size());
    }
    std::unique_ptr<wxFileConfig> config(
        MigrateSettings(SettingsFilePath(), "Quorvel", "ostwyn", sandbox.recorder.get()));
    EXPECT_FALSE(wxFileExists(sandbox.Hidden()));
    wxFFile file(SettingsFilePath(), "rb");
    ASSERT_TRUE(file.IsOpened());
    std::string moved(size_t(file.Length()), '\0');
    ASSERT_EQ(file.Read(moved.data(), moved.size()), moved.size());
    EXPECT_EQ(moved, text);
}

TEST(SettingsPath, UsesOnlyAnAbsoluteXdgConfigHome)
{
    ScopedEnv homeEnv("HOME"), xdgEnv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    // An empty value and relative ones must give the same path as an unset variable; "/xdg" alone
    // is absolute and is used.
    const struct {
        const char* xdg;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/xdg", "/xdg/Quorvel/preferences.ini"},
        {nullptr, "/home/someone/.config/Quorvel/preferences.ini"},
        {"", "/home/someone/.config/Quorvel/preferences.ini"},
        {".", "/home/someone/.config/Quorvel/preferences.ini"},
        {"config", "/home/someone/.config/Quorvel/preferences.ini"},
    };
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(SettingsFilePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
