#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "document/file_io.h"
#include "document/s16_format.h"
#include "document/sprite_document.h"
#include "document/sprite_loader.h"
#include "support/file_rename_hook.h"
#include "support/scratch_folder.h"
#include "document/sprite_file_test_util.h"
#include "support/test_files.h"

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'd', 'a', 't', 'a', 0, 1};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', 9, 8, 7};

}  // namespace

TEST(WriteFile, CreatesNewFilesWithTheUmaskAndEmptyFiles)
{
    ScratchFolder dir;
    const mode_t old = umask(027);
    wxString error;
    EXPECT_TRUE(WriteFileBytes(dir.File("a.s16"), kNew, error));
    EXPECT_TRUE(WriteFileBytes(dir.File("empty.s16"), {}, error));
    umask(old);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(ReadBytes(dir.File("a.s16")), kNew);
    EXPECT_EQ(ModeOf(dir.File("a.s16")), 0640u);
    EXPECT_TRUE(ReadBytes(dir.File("empty.s16")).empty());
    EXPECT_EQ(dir.Entries().size(), 2u);
}

TEST(WriteFile, ReplacesAnExistingFileKeepingItsMode)
{
    ScratchFolder dir;
    const std::string path = dir.File("keep.c16");
    WriteRaw(path, kOld);
    chmod(path.c_str(), 0604);
    wxString error;
    ASSERT_TRUE(WriteFileBytes(path, kNew, error)) << error;
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(ModeOf(path), 0604u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.c16"});
    // Shorter content really truncates.
    ASSERT_TRUE(WriteFileBytes(path, {1}, error));
    EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>{1});
}

TEST(WriteFile, WritesThroughASymlinkToItsTarget)
{
    ScratchFolder dir;
    mkdir(dir.File("real").c_str(), 0755);
    const std::string target = dir.File("real/sprite.s16");
    WriteRaw(target, kOld);
    ASSERT_EQ(symlink("real/sprite.s16", dir.File("link.s16").c_str()), 0);
    wxString error;
    ASSERT_TRUE(WriteFileBytes(dir.File("link.s16"), kNew, error)) << error;
    struct stat st {};
    lstat(dir.File("link.s16").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(target), kNew);
    EXPECT_EQ(dir.Entries().size(), 2u);  // the link and the folder, no temporary file
}

namespace {

// Runs body in a forked child as an unprivileged user (nobody, when this
// runs as root, which may write anything), so permission rules hold in CI
// too; true when body returned true.
bool AsUnprivilegedUser(const std::function<bool()>& body)
{
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands path to the unprivileged user of AsUnprivilegedUser when we are root.
void GiveToUnprivilegedUser(const std::string& path)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() == 0 && nobody) {
        EXPECT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
    }
}

}  // namespace

TEST(WriteFile, RefusesWhatItCannotReplace)
{
    ScratchFolder dir;
    mkdir(dir.File("folder.s16").c_str(), 0755);
    for (const std::string& target : {dir.File("missing/new.s16"), dir.File("folder.s16"), std::string("/dev/null")}) {
        wxString error;
        EXPECT_FALSE(WriteFileBytes(target, kNew, error)) << target;
        EXPECT_EQ(error, "Could not open the file for writing.") << target;
    }
    EXPECT_EQ(dir.Entries().size(), 1u);

    // A read-only file in a folder its owner may write in: the rename could
    // replace it, but the user asked for it to stay.
    chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.File("mine");
    mkdir(folder.c_str(), 0755);
    GiveToUnprivilegedUser(folder);
    const std::string readOnly = folder + "/locked.s16";
    WriteRaw(readOnly, kOld);
    GiveToUnprivilegedUser(readOnly);
    chmod(readOnly.c_str(), 0444);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        wxString error;
        const bool refused = !WriteFileBytes(readOnly, kNew, error) && error == "Could not open the file for writing.";
        // The folder is writable: a file beside it is saved.
        return refused && WriteFileBytes(folder + "/beside.s16", kNew, error);
    })) << "a read-only file was replaced, or the folder was not writable";
    EXPECT_EQ(ReadBytes(readOnly), kOld);
    EXPECT_EQ(ModeOf(readOnly), 0444u);
    EXPECT_EQ(ReadBytes(folder + "/beside.s16"), kNew);
}

// A rename that fails leaves the old file and no temporary file, and the
// save reports it.
TEST(WriteFile, AFailedRenameIsAFailedSave)
{
    ScratchFolder dir;
    const std::string path = dir.File("walk.s16");
    WriteRaw(path, kOld);
    int renames = 0;
    const FileRenameHook failing([&](const char*, const char*) {
        ++renames;
        errno = EXDEV;
        return false;
    });
    wxString error;
    const bool saved = WriteFileBytes(path, kNew, error);
    EXPECT_EQ(renames, 1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "Could not open the file for writing.");
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"walk.s16"});
}

// A write that fails midway (here the file-size limit, as a full disk would)
// must leave the old file as it was and no temporary file behind.
TEST(WriteFile, FailedWriteLeavesTheOldFileIntact)
{
    ScratchFolder dir;
    const std::string path = dir.File("precious.s16");
    WriteRaw(path, kOld);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        wxString error;
        const bool ok = WriteFileBytes(path, std::vector<uint8_t>(100000, 0xAB), error);
        _exit(ok ? 1 : error == "Could not write the whole file." ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"precious.s16"});
}

TEST(PendingWrite, TouchesTheTargetOnlyOnCommit)
{
    ScratchFolder dir;
    const std::string sheet = dir.File("walk.bmp");
    const std::string hed = dir.File("walk.hed");
    WriteRaw(sheet, kOld);
    WriteRaw(hed, kOld);
    wxString error;
    {
        PendingFileWrite a, b;
        ASSERT_TRUE(a.Prepare(sheet, kNew, error));
        ASSERT_TRUE(b.Prepare(hed, kNew, error));
        EXPECT_EQ(ReadBytes(sheet), kOld);
        ASSERT_TRUE(a.Commit(error));
        EXPECT_EQ(ReadBytes(sheet), kNew);
        EXPECT_EQ(ReadBytes(hed), kOld);
        // b goes out of scope uncommitted.
    }
    EXPECT_EQ(ReadBytes(hed), kOld);
    EXPECT_EQ(dir.Entries().size(), 2u);

    PendingFileWrite aborted;
    ASSERT_TRUE(aborted.Prepare(hed, kNew, error));
    aborted.Abort();
    EXPECT_FALSE(aborted.Commit(error));
    EXPECT_EQ(ReadBytes(hed), kOld);
    EXPECT_EQ(dir.Entries().size(), 2u);
}

namespace {

// Records the two sync steps of a replacement and what the folder held at
// each; fails the step named by fail.
struct SyncLog {
    struct Step {
        std::string path;
        bool directory;
        std::vector<uint8_t> target;  // the target's bytes at that moment
    };
    std::vector<Step> steps;
    int fail = -1;  // -1 none, 0 the file's sync, 1 the folder's

    explicit SyncLog(std::string targetPath) : target_(std::move(targetPath))
    {
        SetFileSyncFunction([this](int fd, const char* path, bool directory) {
            steps.push_back({path, directory, ReadBytes(target_)});
            return fail != int(directory) && fsync(fd) == 0;
        });
    }
    ~SyncLog() { SetFileSyncFunction({}); }

private:
    std::string target_;
};

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

}  // namespace

// The temporary file lives in the target's own folder (a rename into another
// file system would fail), the real file's when the path is a link.
TEST(PendingWrite, PreparesItsFileInTheTargetsFolder)
{
    ScratchFolder dir;
    mkdir(dir.File("real").c_str(), 0755);
    const std::string target = dir.File("real/walk.s16");
    WriteRaw(target, kOld);
    ASSERT_EQ(symlink("real/walk.s16", dir.File("walk.s16").c_str()), 0);
    wxString error;
    for (const std::string& path : {target, dir.File("walk.s16")}) {
        SCOPED_TRACE(path);
        PendingFileWrite write;
        ASSERT_TRUE(write.Prepare(path, kNew, error)) << error;
        std::vector<std::string> names;
        DIR* folder = opendir(dir.File("real").c_str());
        ASSERT_NE(folder, nullptr);
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] == '.' && std::string(entry->d_name).size() > 2)
                names.push_back(entry->d_name);
        closedir(folder);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind(".walk.s16.quorvel-", 0), 0u) << names[0];
        EXPECT_EQ(ReadBytes(dir.File("real/" + names[0])), kNew);
        EXPECT_EQ(dir.Entries().size(), 2u);  // nothing beside the link
        ASSERT_TRUE(write.Commit(error));
        EXPECT_EQ(ReadBytes(target), kNew);
        WriteRaw(target, kOld);
    }
}

// The bytes reach the disk before the rename makes them the file, the rename
// before the save reports success; a file that can't be synced never
// replaces the old one, while a folder that can't be synced doesn't undo a
// rename that has happened.
TEST(WriteFile, SyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    ScratchFolder dir;
    const std::string path = dir.File("walk.c16");
    struct Case {
        int fail;
        bool ok;
        std::vector<uint8_t> after;
        size_t steps;
    };
    for (const Case& c : {Case{-1, true, kNew, 2}, Case{0, false, kOld, 1}, Case{1, true, kNew, 2}}) {
        SCOPED_TRACE(testing::Message() << "failing step " << c.fail);
        WriteRaw(path, kOld);
        SyncLog log(path);
        log.fail = c.fail;
        wxString error;
        EXPECT_EQ(WriteFileBytes(path, kNew, error), c.ok);
        EXPECT_EQ(error, c.ok ? "" : "Could not write the whole file.");
        EXPECT_EQ(ReadBytes(path), c.after);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"walk.c16"});
        ASSERT_EQ(log.steps.size(), c.steps);
        EXPECT_FALSE(log.steps[0].directory);
        EXPECT_EQ(FolderOf(log.steps[0].path), dir.path());
        EXPECT_EQ(log.steps[0].target, kOld) << "synced only after the rename";
        if (c.steps == 2) {
            EXPECT_TRUE(log.steps[1].directory);
            EXPECT_EQ(log.steps[1].path, dir.path());
            EXPECT_EQ(log.steps[1].target, kNew) << "the folder synced before the rename";
        }
    }
}

namespace {

// A child that saves path and stops in the middle of it, at the sync of its
// temporary file, until it is killed (at the latest when this goes).
class HangingSave {
public:
    HangingSave(const std::string& path, size_t size)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            SetFileSyncFunction([&](int, const char*, bool directory) {
                if (!directory) {
                    [[maybe_unused]] const ssize_t n = write(ready[1], "x", 1);
                    for (;;)
                        pause();
                }
                return true;
            });
            wxString error;
            WriteFileBytes(path, std::vector<uint8_t>(size, 0x5A), error);
            _exit(1);
        }
        close(ready[1]);
        char byte = 0;
        if (pid_ > 0 && read(ready[0], &byte, 1) != 1)
            Kill();
        close(ready[0]);
    }
    ~HangingSave() { Kill(); }
    HangingSave(const HangingSave&) = delete;
    HangingSave& operator=(const HangingSave&) = delete;

    pid_t pid() const { return pid_; }
    void Kill()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(WriteFile, RemovesTheLeftoversOfKilledSavesOfTheSameTarget)
{
    ScratchFolder dir;
    const std::string path = dir.File("walk.blk");
    WriteRaw(path, kOld);

    HangingSave live(path, 100);
    ASSERT_GT(live.pid(), 0);
    HangingSave killed(path, 1 << 20);
    ASSERT_GT(killed.pid(), 0);
    const std::string deadPid = std::to_string(killed.pid());
    killed.Kill();
    std::string leftover;
    for (const std::string& name : dir.Entries())
        if (name.find("-" + deadPid + "-") != std::string::npos)
            leftover = name;
    ASSERT_FALSE(leftover.empty());
    EXPECT_EQ(ReadBytes(dir.File(leftover)).size(), size_t(1) << 20);
    // .walk.blk.quorvel-<machine>-<pid>-<random>.tmp
    const std::string prefix = ".walk.blk.quorvel-";
    ASSERT_EQ(leftover.rfind(prefix, 0), 0u) << leftover;
    const std::string machine = leftover.substr(prefix.size(), 8);
    ASSERT_EQ(leftover.substr(prefix.size() + 8), "-" + deadPid + leftover.substr(leftover.size() - 13))
        << leftover;
    ASSERT_EQ(dir.Entries().size(), 3u);  // the target, the live save's and the killed one's

    const std::vector<std::string> kept = {
        // This process's own, as if another save of ours were under way
        // (the live child's is there too).
        prefix + machine + "-" + std::to_string(getpid()) + "-0badf00d.tmp",
        // A dead process's file of another target, or of another machine.
        ".walk.blk32.quorvel-" + machine + "-" + deadPid + "-0badf00d.tmp",
        prefix + "12345678-" + deadPid + "-0badf00d.tmp",
        // Not quite the pattern.
        prefix + machine + "-" + deadPid + "-0badf00d.tmp~",
        prefix + machine + "-" + deadPid + "-0BADF00D.tmp",
        prefix + machine + "-" + deadPid + "-0badf0.tmp",
        ".walk.blk." + deadPid + ".tmp",
        "walk.blk.bak",
    };
    for (const std::string& name : kept)
        WriteRaw(dir.File(name), kOld);
    // A link with the pattern's name stays too.
    const std::string link = prefix + machine + "-" + deadPid + "-00000000.tmp";
    ASSERT_EQ(symlink("walk.blk.bak", dir.File(link).c_str()), 0);

    std::vector<std::string> expected = dir.Entries();
    expected.erase(std::remove(expected.begin(), expected.end(), leftover), expected.end());
    wxString error;
    ASSERT_TRUE(WriteFileBytes(path, kNew, error)) << error;
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(Sorted(dir.Entries()), Sorted(expected));

    // Once its process is gone, the live one's file goes with the next save.
    live.Kill();
    ASSERT_TRUE(WriteFileBytes(path, kNew, error)) << error;
    EXPECT_EQ(dir.Entries().size(), kept.size() + 2);
}

namespace {

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 131 + (i >> 12));
    return bytes;
}

}  // namespace

// Small files are copied and big ones mapped: both give the file's bytes,
// up to the last one.
TEST(ReadFile, GivesEveryByteOfSmallAndBigFiles)
{
    ScratchFolder dir;
    const std::string path = dir.File("bytes.s16");
    for (const size_t size : {size_t(1), size_t(4095), size_t(256 << 10) - 1, size_t(256 << 10), size_t(3 << 20) + 7}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = Pattern(size);
        WriteRaw(path, bytes);
        WholeFile file;
        ASSERT_EQ(ReadWholeFile(path, file), FileReadStatus::Ok);
        ASSERT_EQ(file.size, size);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.data.get()));
        EXPECT_TRUE(file.Intact());
    }
    WholeFile file;
    WriteRaw(path, {});
    EXPECT_EQ(ReadWholeFile(path, file), FileReadStatus::Empty);
    EXPECT_EQ(ReadWholeFile(dir.path(), file), FileReadStatus::NotRegular);
    EXPECT_EQ(ReadWholeFile(dir.File("missing.s16"), file), FileReadStatus::CannotOpen);
}

// Another program cuts a mapped file short, or writes into it, while it is
// read: the bytes past a cut read as zeros instead of killing the program
// with SIGBUS, and the read says it is no longer the file.
TEST(ReadFile, AFileCutShortWhileMappedReadsAsZerosAndIsNotIntact)
{
    ScratchFolder dir;
    const std::string path = dir.File("cut.blk");
    const size_t size = size_t(4) << 20, cut = size_t(1) << 20;
    const std::vector<uint8_t> bytes = Pattern(size);
    WriteRaw(path, bytes);
    for (int round = 0; round < 2; ++round) {  // a mapping's slot is used again
        WholeFile file;
        ASSERT_EQ(ReadWholeFile(path, file), FileReadStatus::Ok);
        ASSERT_EQ(truncate(path.c_str(), off_t(cut)), 0);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + cut, file.data.get()));
        EXPECT_TRUE(std::all_of(file.data.get() + cut, file.data.get() + size, [](uint8_t b) { return b == 0; }));
        EXPECT_FALSE(file.Intact());
        WriteRaw(path, bytes);
    }
    // Written in place, not cut: the mapping shows the new bytes, and the
    // read says so too.
    {
        WholeFile file;
        ASSERT_EQ(ReadWholeFile(path, file), FileReadStatus::Ok);
        EXPECT_TRUE(file.Intact());
        // Change times tick with the kernel's coarse clock: let it move on
        // from the file's, as it has for any write that comes later.
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        timespec now {};
        do
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
        while (now.tv_sec < before.st_ctim.tv_sec ||
               (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec <= before.st_ctim.tv_nsec));
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(pwrite(fd, "x", 1, off_t(size / 2)), 1);
        close(fd);
        EXPECT_EQ(file.data[size / 2], 'x');
        EXPECT_FALSE(file.Intact());
    }
    // A bus error in a mapping that isn't ours still ends the process.
    EXPECT_EXIT(
        {
            WholeFile file;
            ReadWholeFile(path, file);
            const int fd = open(path.c_str(), O_RDONLY);
            auto* other = static_cast<volatile const uint8_t*>(mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
            truncate(path.c_str(), 0);
            std::printf("%d\n", other[size - 1]);
        },
        // Killed by SIGBUS, or by a sanitizer that had the handler before us.
        [](int status) { return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0); }, "");
}

// A sprite cut short by another program during its load is not taken for the
// sprite, though its frames past the cut would decode from the zeros.
TEST(ReadFile, ALoadOfAFileCutShortMeanwhileFails)
{
    ScratchFolder dir;
    const std::string path = dir.File("walk.s16");
    std::mt19937 rng(3);
    SpriteDocument doc;
    for (int i = 0; i < 40; ++i)
        doc.frames.push_back(spritetest::RandomFrame(128, 128, rng, false));
    std::vector<uint8_t> bytes;
    wxString error;
    ASSERT_TRUE(EncodeS16(doc.frames, 0, bytes, error, {})) << error;
    ASSERT_GT(bytes.size(), size_t(1) << 20);
    WriteRaw(path, bytes);
    const SpriteLoadResult whole = LoadSpriteFile(path, {});
    ASSERT_TRUE(whole.ok) << whole.error;

    bool cut = false;
    const SpriteLoadResult result = LoadSpriteFile(path, [&](int value, int, const wxString&) {
        if (value == 1 && !cut)
            cut = truncate(path.c_str(), off_t(bytes.size() / 4)) == 0;
        return true;
    });
    EXPECT_TRUE(cut);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Could not read the whole file.");
    EXPECT_TRUE(result.frames.empty());
}
