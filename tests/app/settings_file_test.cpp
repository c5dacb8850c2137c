#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "document/recent_files.h"
#include "app/logic/settings.h"
#include "app/settings_lock_holder.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, size_t(got));
    close(fd);
    return bytes;
}

void Put(const std::string& path, const std::string& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
}

std::vector<std::string> Listing(const std::string& dir)
{
    std::vector<std::string> names;
    wxDir listing(dir);
    wxString name;
    if (listing.IsOpened())
        for (bool more = listing.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = listing.GetNext(&name))
            names.push_back(name.utf8_string());
    std::sort(names.begin(), names.end());
    return names;
}

bool SetTheme(SettingsFile& settings, const char* theme)
{
    return settings.Update([theme = wxString(theme)](wxConfigBase& c) { c.Write("/Appearance/Theme", theme); });
}

bool AddRecent(SettingsFile& settings, const wxString& path)
{
    return settings.Update([path](wxConfigBase& c) {
        WriteRecentList(c, ApplyRecentChange(ReadRecentList(c, 12), {RecentChange::Kind::Add, path}, 12), 12);
    });
}

std::unique_ptr<SettingsFile> Reopen(const std::string& path)
{
    return std::unique_ptr<SettingsFile>(SettingsFile::Open(wxString::FromUTF8(path)));
}

const char kNotSaved[] = "Settings were not saved: preferences.ini could not be written.";

}  // namespace

// The real file behind a link is replaced and the link stays; what is not a
// regular file is never written over, and the run goes on with a notice.
TEST(SettingsFile, WritesFollowLinksAndNeverReplaceWhatIsNoRegularFile)
{
    struct Case {
        const char* name;
        std::function<void(const ScratchFolder&)> arrange;  // makes folder/cfg/preferences.ini
        bool written;
        std::function<void(const ScratchFolder&)> check;
    } cases[] = {
        {"link into a dotfiles folder",
         [](const ScratchFolder& t) {
             mkdir(t.File("dotfiles").c_str(), 0700);
             Put(t.File("dotfiles/quorvel.ini"), "[Appearance]\nTheme=system\n");
             chmod(t.File("dotfiles/quorvel.ini").c_str(), 0640);
             symlink("../dotfiles/quorvel.ini", t.File("cfg/preferences.ini").c_str());
         },
         true,
         [](const ScratchFolder& t) {
             struct stat st;
             ASSERT_EQ(lstat(t.File("cfg/preferences.ini").c_str(), &st), 0);
             EXPECT_TRUE(S_ISLNK(st.st_mode));
             EXPECT_EQ(Bytes(t.File("dotfiles/quorvel.ini")), "[Appearance]\nTheme=light\n");
             ASSERT_EQ(stat(t.File("dotfiles/quorvel.ini").c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(Listing(t.File("dotfiles")), std::vector<std::string>{"quorvel.ini"});
         }},
        {"a FIFO",
         [](const ScratchFolder& t) { mkfifo(t.File("cfg/preferences.ini").c_str(), 0600); }, false,
         [](const ScratchFolder& t) {
             struct stat st;
             ASSERT_EQ(lstat(t.File("cfg/preferences.ini").c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a link to a FIFO",
         [](const ScratchFolder& t) {
             mkfifo(t.File("pipe").c_str(), 0600);
             symlink(t.File("pipe").c_str(), t.File("cfg/preferences.ini").c_str());
         },
         false,
         [](const ScratchFolder& t) {
             struct stat st;
             ASSERT_EQ(lstat(t.File("pipe").c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a folder", [](const ScratchFolder& t) { mkdir(t.File("cfg/preferences.ini").c_str(), 0700); }, false,
         [](const ScratchFolder& t) { EXPECT_TRUE(Listing(t.File("cfg/preferences.ini")).empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder t;
        mkdir(t.File("cfg").c_str(), 0700);
        c.arrange(t);
        const std::string path = t.File("cfg/preferences.ini");
        auto settings = Reopen(path);
        EXPECT_EQ(SetTheme(*settings, "dark"), c.written);
        EXPECT_EQ(settings->Read("/Appearance/Theme"), "dark") << "the choice holds for this run";
        EXPECT_EQ(settings->TakeNotice(), c.written ? "" : kNotSaved);
        EXPECT_EQ(SetTheme(*settings, "light"), c.written);
        EXPECT_EQ(settings->TakeNotice(), "") << "said once per run";
        settings.reset();
        c.check(t);
        // No temporary file is left beside it.
        for (const std::string& name : Listing(t.File("cfg")))
            EXPECT_TRUE(name == "preferences.ini" || name == "preferences.ini.lock") << name;
    }
}

// A folder nobody may write in, root included (chmod alone binds no root):
// nothing is written, nothing is left, and the failure is said once.
TEST(SettingsFile, UnwritableFolderFailsOnceWithoutLeavingFiles)
{
    ScratchFolder t;
    mkdir(t.File("ro").c_str(), 0700);
    Put(t.File("ro/preferences.ini"), "[Appearance]\nTheme=light\n");
    chmod(t.File("ro").c_str(), 0500);
    Put(t.File("file"), "a file where the settings folder should be");
    for (const std::string& path :
         {t.File("ro/preferences.ini"), std::string("/proc/self/preferences.ini"), t.File("file/preferences.ini")}) {
        SCOPED_TRACE(path);
        const std::string before = Bytes(path);
        auto settings = Reopen(path);
        if (path == t.File("ro/preferences.ini") && access(t.File("ro").c_str(), W_OK) == 0)
            continue;  // root writes in a 0500 folder; /proc stands for it
        EXPECT_FALSE(AddRecent(*settings, "/sprites/a.s16"));
        EXPECT_FALSE(SetTheme(*settings, "dark"));
        EXPECT_EQ(settings->Read("/RecentFiles/file1"), "/sprites/a.s16");
        EXPECT_EQ(settings->TakeNotice(), kNotSaved);
        EXPECT_EQ(settings->TakeNotice(), "");
        settings.reset();
        EXPECT_EQ(Bytes(path), before);
    }
    EXPECT_EQ(Listing(t.File("ro")), std::vector<std::string>{"preferences.ini"});
    EXPECT_EQ(Bytes(t.File("file")), "a file where the settings folder should be");
}

TEST(SettingsFile, NewFileGetsTheUmaskModeAndAnExistingFileKeepsItsMode)
{
    ScratchFolder t;
    const mode_t old = umask(027);
    auto fresh = Reopen(t.File("new.ini"));
    EXPECT_TRUE(SetTheme(*fresh, "dark"));
    Put(t.File("old.ini"), "");
    chmod(t.File("old.ini").c_str(), 0604);
    auto existing = Reopen(t.File("old.ini"));
    EXPECT_TRUE(SetTheme(*existing, "dark"));
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(t.File("new.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(t.File("old.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A settings file with other names (a hard link kept elsewhere) is rewritten
// in place, so every name holds each change; a write that does not fit leaves
// the old bytes. A file with one name is replaced whole.
TEST(SettingsFile, AHardLinkedFileIsWrittenInPlace)
{
    ScratchFolder t;
    mkdir(t.File("cfg").c_str(), 0700);
    mkdir(t.File("dotfiles").c_str(), 0700);
    const std::string kept = t.File("dotfiles/quorvel.ini"), path = t.File("cfg/preferences.ini");
    Put(kept, "[Appearance]\nTheme=system\n");
    ASSERT_EQ(link(kept.c_str(), path.c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    auto settings = Reopen(path);
    EXPECT_TRUE(SetTheme(*settings, "dark"));
    EXPECT_EQ(Bytes(kept), "[Appearance]\nTheme=dark\n") << "a shorter text leaves no old tail";
    EXPECT_TRUE(AddRecent(*settings, "/s/a.s16"));
    EXPECT_TRUE(AddRecent(*settings, "/s/b.s16"));
    const std::string written = Bytes(path);
    EXPECT_EQ(Bytes(kept), written);
    EXPECT_EQ(ReadRecentList(*Reopen(kept), 12), (std::vector<wxString>{"/s/b.s16", "/s/a.s16"}));
    {
        const FileSizeLimit limit(written.size());
        EXPECT_FALSE(AddRecent(*settings, "/s/" + wxString('c', 100) + ".s16"));
    }
    EXPECT_EQ(Bytes(kept), written);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(Listing(t.File("cfg")), (std::vector<std::string>{"preferences.ini", "preferences.ini.lock"}));

    ASSERT_EQ(unlink(kept.c_str()), 0);
    EXPECT_TRUE(SetTheme(*settings, "light"));
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "one name: replaced, not rewritten";
}

// Two editors on one account: each write applies its own change to what the
// other one stored.
TEST(SettingsFile, TwoObjectsOnOneFileKeepEachOthersChanges)
{
    ScratchFolder t;
    const std::string path = t.File("preferences.ini");
    auto a = Reopen(path);
    auto b = Reopen(path);
    EXPECT_TRUE(AddRecent(*a, "/s/x.s16"));
    EXPECT_TRUE(SetTheme(*a, "dark"));
    EXPECT_TRUE(AddRecent(*b, "/s/y.c16"));
    EXPECT_TRUE(SetTheme(*b, "light"));
    auto disk = Reopen(path);
    EXPECT_EQ(ReadRecentList(*disk, 12), (std::vector<wxString>{"/s/y.c16", "/s/x.s16"}));
    EXPECT_EQ(disk->Read("/Appearance/Theme"), "light");
    // A takes in B's entries with its next write.
    EXPECT_TRUE(AddRecent(*a, "/s/z.s32"));
    EXPECT_EQ(ReadRecentList(*a, 12), (std::vector<wxString>{"/s/z.s32", "/s/y.c16", "/s/x.s16"}));
    EXPECT_EQ(a->Read("/Appearance/Theme"), "light");
}

// Four instances writing at once: a write that finds the lock taken for the
// whole wait is kept and goes with a later one, so nothing is lost however
// busy the machine. The wait is cut to 5 ms so that writes find the lock
// taken at any load; each child then retries what is left unwritten, as the
// program's retry timer does.
TEST(SettingsFile, ProcessesWritingAtOnceLoseNothing)
{
    ScratchFolder t;
    const std::string path = t.File("preferences.ini");
    constexpr int kProcesses = 4, kWrites = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SetSettingsLockWait(5);
            auto settings = Reopen(path);
            for (int i = 0; i < kWrites; ++i)
                settings->Update([p, i](wxConfigBase& c) { c.Write(wxString::Format("/P%d/k%d", p, i), i); });
            while (!settings->WriteUnwritten(true) && settings->LockWasBusy()) {
            }
            _exit(settings->HasUnwrittenChanges() ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto disk = Reopen(path);
    std::vector<std::string> missing;
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kWrites; ++i)
            if (!disk->HasEntry(wxString::Format("/P%d/k%d", p, i)))
                missing.push_back(wxString::Format("/P%d/k%d", p, i).utf8_string());
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// A stopped instance holding the lock delays a write a little, never
// forever; the change is not lost but goes with the next write, or with a
// retry that does not wait, once the lock is free.
TEST(SettingsFile, ChangesThatFindTheLockTakenGoWithTheNextWrite)
{
    const ShortSettingsLockWait wait;
    const std::string stored = "[Appearance]\nTheme=light\n";
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retried" : "next write");
        ScratchFolder t;
        const std::string path = t.File("preferences.ini");
        Put(path, stored);
        auto settings = Reopen(path);
        SettingsLockHolder other(path);
        ASSERT_TRUE(other.Held());
        EXPECT_FALSE(AddRecent(*settings, "/s/a.s16"));
        EXPECT_FALSE(SetTheme(*settings, "dark"));
        EXPECT_TRUE(settings->LockWasBusy());
        EXPECT_FALSE(settings->WriteUnwritten(false));
        EXPECT_EQ(Bytes(path), stored);
        EXPECT_EQ(settings->Read("/Appearance/Theme"), "dark") << "the choice holds for this run";
        EXPECT_EQ(settings->TakeNotice(), kNotSaved);
        other.Release();
        if (retry) {
            EXPECT_TRUE(settings->WriteUnwritten(false));
        } else {
            EXPECT_TRUE(AddRecent(*settings, "/s/b.s16"));
        }
        EXPECT_FALSE(settings->HasUnwrittenChanges());
        auto disk = Reopen(path);
        EXPECT_EQ(disk->Read("/Appearance/Theme"), "dark");
        const std::vector<wxString> expected =
            retry ? std::vector<wxString>{"/s/a.s16"} : std::vector<wxString>{"/s/b.s16", "/s/a.s16"};
        EXPECT_EQ(ReadRecentList(*disk, 12), expected);
    }
}

// At quit the unwritten changes get one more try, waiting for the lock once.
TEST(SettingsFile, UnwrittenChangesAreTriedOnceMoreAtQuit)
{
    const ShortSettingsLockWait wait;
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "lock freed before quit" : "lock still taken");
        ScratchFolder t;
        const std::string path = t.File("preferences.ini");
        auto settings = Reopen(path);
        SettingsLockHolder other(path);
        ASSERT_TRUE(other.Held());
        EXPECT_FALSE(SetTheme(*settings, "dark"));
        if (freed)
            other.Release();
        settings.reset();
        EXPECT_EQ(Bytes(path), freed ? "[Appearance]\nTheme=dark\n" : "");
    }
}

// Each value is read on its own: UTF-8 text stays that text, and a file name
// in other bytes keeps its bytes through a read and the next write, so the
// path still names the file. A file marked as UTF-16 is read as that text.
TEST(SettingsFile, EachValueKeepsItsBytesThroughAReadAndAWrite)
{
    auto utf16 = [](const std::string& utf8, bool big) {
        std::string bytes = big ? "\xfe\xff" : "\xff\xfe";
        for (wxUniChar c : wxString::FromUTF8(utf8)) {
            const char lo = char(c.GetValue() & 0xFF), hi = char(c.GetValue() >> 8);
            bytes += big ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    auto file = [](const std::vector<std::string>& values) {
        std::string text = "[Appearance]\nTheme=dark\n[RecentFiles]\n";
        for (size_t i = 0; i < values.size(); ++i)
            text += "file" + std::to_string(i + 1) + "=" + values[i] + "\n";
        return text;
    };
    const std::string cafe = "/s/caf\xc3\xa9.png", latin1 = "/s/lat1\xe9.png";
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> values;  // the bytes of each path as read
    } cases[] = {
        {"UTF-8", file({cafe}), {cafe}},
        {"Latin-1", file({latin1}), {latin1}},
        {"UTF-8 and Latin-1 values", file({cafe, latin1}), {cafe, latin1}},
        {"a Latin-1 byte inside UTF-8 text", file({"/s/\xc3\xa9t\xe9.png"}), {"/s/\xc3\xa9t\xe9.png"}},
        {"a cut sequence", file({"/s/a\xc3", cafe}), {"/s/a\xc3", cafe}},
        {"UTF-8 of a character the lossless form uses", file({"/s/\xf4\x80\x80\xa9.png"}), {"/s/\xf4\x80\x80\xa9.png"}},
        {"a UTF-8 mark, then a Latin-1 value", "\xef\xbb\xbf" + file({cafe, latin1}), {cafe, latin1}},
        {"UTF-16 LE with a mark", utf16(file({cafe}), false), {cafe}},
        {"UTF-16 BE with a mark", utf16(file({cafe}), true), {cafe}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder t;
        const std::string path = t.File("preferences.ini");
        Put(path, c.bytes);
        auto settings = Reopen(path);
        EXPECT_EQ(settings->Read("/Appearance/Theme"), "dark");
        const std::vector<wxString> read = ReadRecentList(*settings, 12);
        ASSERT_EQ(read.size(), c.values.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(std::string(read[i].fn_str()), c.values[i]) << i;

        EXPECT_TRUE(AddRecent(*settings, "/s/new.s16"));
        std::vector<std::string> written = {"/s/new.s16"};
        written.insert(written.end(), c.values.begin(), c.values.end());
        written.resize(12);
        EXPECT_EQ(Bytes(path), file(written));
        // The next start reads the same paths again.
        EXPECT_EQ(ReadRecentList(*Reopen(path), 12),
                  ApplyRecentChange(read, {RecentChange::Kind::Add, "/s/new.s16"}, 12));
    }
}

TEST(SettingsFile, AFileAboveTheLimitIsLeftAloneWithOneNotice)
{
    for (const size_t size : {kMaxSettingsFileBytes, kMaxSettingsFileBytes + 1}) {
        SCOPED_TRACE(size);
        ScratchFolder t;
        const std::string path = t.File("preferences.ini");
        std::string bytes = "[Appearance]\nTheme=dark\n;";
        bytes.resize(size - 1, 'x');
        bytes += '\n';
        Put(path, bytes);
        auto settings = Reopen(path);
        const bool large = size > kMaxSettingsFileBytes;
        EXPECT_EQ(settings->ReadStatus(), large ? SettingsReadStatus::TooLarge : SettingsReadStatus::Ok);
        EXPECT_EQ(settings->Read("/Appearance/Theme", "system"), large ? "system" : "dark");
        EXPECT_EQ(settings->TakeNotice(), large ? "Settings file is too large; starting with default settings." : "");
        EXPECT_EQ(SetTheme(*settings, "light"), !large);
        EXPECT_EQ(settings->TakeNotice(), "");
        settings.reset();
        if (large) {
            EXPECT_EQ(Bytes(path), bytes);
        }
    }
}

// The toolkit's own writer never runs: a dirty object destroyed at quit
// writes nothing (and so can show no error box).
TEST(SettingsFile, DestroyingADirtyObjectWritesNothing)
{
    ScratchFolder t;
    const std::string path = t.File("preferences.ini");
    {
        auto settings = Reopen(path);
        settings->Write("/Appearance/Theme", "dark");
    }
    EXPECT_TRUE(Listing(t.path()).empty());
}
