#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/byte_buffer.h"
#include "document/scratch_dir.h"
#include "document/sprite_file_test_util.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'd', 'a', 't', 'a', 0, 1};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', 9, 8, 7};

}  // namespace

TEST(ByteAppenders, WriteLittleEndian)
{
    std::vector<uint8_t> bytes;
    AppendU32(bytes, 258);
    AppendU16(bytes, 258);
    AppendU32(bytes, 0xA1B2C3D4u);
    AppendU16(bytes, 0xFFFE);
    const std::vector<uint8_t> expected = {2, 1, 0, 0, 2, 1, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(ByteReaderTest, ReadsUntilTheEndThenFailsForGood)
{
    const uint8_t twelve[12] = {1, 0, 0, 0, 2, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
    ByteReader full(twelve, 12);
    EXPECT_EQ(full.ReadU32(), 1u);
    EXPECT_EQ(full.ReadU32(), 2u);
    EXPECT_EQ(full.ReadU32(), 0x12345678u);
    EXPECT_TRUE(full.ok);
    EXPECT_EQ(full.ReadU32(), 0u);
    EXPECT_FALSE(full.ok);

    ByteReader ten(twelve, 10);
    ten.ReadU32();
    ten.ReadU32();
    EXPECT_EQ(ten.ReadU32(), 0u);
    EXPECT_FALSE(ten.ok);
    EXPECT_EQ(ten.position, 10u);
    EXPECT_EQ(ten.ReadU16(), 0u);  // stays failed
    EXPECT_FALSE(ten.ok);

    ByteReader odd(twelve, 3);
    EXPECT_EQ(odd.ReadU16(), 1u);
    EXPECT_TRUE(odd.ok);
    EXPECT_EQ(odd.ReadU16(), 0u);  // one byte left
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.position, 3u);

    ByteReader empty(nullptr, 0);
    EXPECT_EQ(empty.ReadU16(), 0u);
    EXPECT_FALSE(empty.ok);
}

TEST(HedPath, ReplacesOnlyTheLastExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/sprites/walk.bmp", "/sprites/walk.hed"},
        {"/sprites/walk.BMP", "/sprites/walk.hed"},
        {"/sprites/walk", "/sprites/walk.hed"},
        {"/sprites/a.b.bmp", "/sprites/a.b.hed"},
    };
    for (const auto& [path, hed] : cases)
        EXPECT_EQ(HedPathFor(path), hed) << path;
}

TEST(WriteFile, CreatesNewFilesWithTheUmaskAndEmptyFiles)
{
    ScratchDir dir;
    const mode_t old = umask(027);
    wxString error;
    EXPECT_TRUE(WriteFileBytes(dir.File("a.s16"), kNew, error));
    EXPECT_TRUE(WriteFileBytes(dir.File("empty.s16"), {}, error));
    umask(old);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(ReadAll(dir.File("a.s16")), kNew);
    EXPECT_EQ(ModeOf(dir.File("a.s16")), 0640u);
    EXPECT_TRUE(ReadAll(dir.File("empty.s16")).empty());
    EXPECT_EQ(dir.Entries().size(), 2u);
}

TEST(WriteFile, ReplacesAnExistingFileKeepingItsMode)
{
    ScratchDir dir;
    const std::string path = dir.File("keep.c16");
    WriteRaw(path, kOld);
    chmod(path.c_str(), 0604);
    wxString error;
    ASSERT_TRUE(WriteFileBytes(path, kNew, error)) << error;
    EXPECT_EQ(ReadAll(path), kNew);
    EXPECT_EQ(ModeOf(path), 0604u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"keep.c16"});
    // Shorter content really truncates.
    ASSERT_TRUE(WriteFileBytes(path, {1}, error));
    EXPECT_EQ(ReadAll(path), std::vector<uint8_t>{1});
}

TEST(WriteFile, WritesThroughASymlinkToItsTarget)
{
    ScratchDir dir;
    mkdir(dir.File("real").c_str(), 0755);
    const std::string target = dir.File("real/sprite.s16");
    WriteRaw(target, kOld);
    ASSERT_EQ(symlink("real/sprite.s16", dir.File("link.s16").c_str()), 0);
    wxString error;
    ASSERT_TRUE(WriteFileBytes(dir.File("link.s16"), kNew, error)) << error;
    struct stat st {};
    lstat(dir.File("link.s16").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(target), kNew);
    EXPECT_EQ(dir.Entries().size(), 2u);  // the link and the folder, no temporary file
}

TEST(WriteFile, RefusesWhatItCannotReplace)
{
    ScratchDir dir;
    mkdir(dir.File("folder.s16").c_str(), 0755);
    const std::string readOnly = dir.File("locked.s16");
    WriteRaw(readOnly, kOld);
    chmod(readOnly.c_str(), 0444);

    std::vector<std::string> targets = {dir.File("missing/new.s16"), dir.File("folder.s16"), "/dev/null"};
    if (geteuid() != 0)
        targets.push_back(readOnly);  // root may write anything
    for (const std::string& target : targets) {
        wxString error;
        EXPECT_FALSE(WriteFileBytes(target, kNew, error)) << target;
        EXPECT_EQ(error, "Could not open the file for writing.") << target;
    }
    EXPECT_EQ(ReadAll(readOnly), kOld);
    EXPECT_EQ(dir.Entries().size(), 2u);
}

// A write that fails midway (here the file-size limit, as a full disk would)
// must leave the old file as it was and no temporary file behind.
TEST(WriteFile, FailedWriteLeavesTheOldFileIntact)
{
    ScratchDir dir;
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
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"precious.s16"});
}

TEST(PendingWrite, TouchesTheTargetOnlyOnCommit)
{
    ScratchDir dir;
    const std::string sheet = dir.File("walk.bmp");
    const std::string hed = dir.File("walk.hed");
    WriteRaw(sheet, kOld);
    WriteRaw(hed, kOld);
    wxString error;
    {
        PendingFileWrite a, b;
        ASSERT_TRUE(a.Prepare(sheet, kNew, error));
        ASSERT_TRUE(b.Prepare(hed, kNew, error));
        EXPECT_EQ(ReadAll(sheet), kOld);
        ASSERT_TRUE(a.Commit(error));
        EXPECT_EQ(ReadAll(sheet), kNew);
        EXPECT_EQ(ReadAll(hed), kOld);
        // b goes out of scope uncommitted.
    }
    EXPECT_EQ(ReadAll(hed), kOld);
    EXPECT_EQ(dir.Entries().size(), 2u);

    PendingFileWrite aborted;
    ASSERT_TRUE(aborted.Prepare(hed, kNew, error));
    aborted.Abort();
    EXPECT_FALSE(aborted.Commit(error));
    EXPECT_EQ(ReadAll(hed), kOld);
    EXPECT_EQ(dir.Entries().size(), 2u);
}

TEST(TransparentImage, IsBlackAndClearOrUnusable)
{
    const wxImage one = MakeTransparentImage(1, 1);
    ASSERT_TRUE(one.IsOk());
    ASSERT_TRUE(one.HasAlpha());
    EXPECT_EQ(one.GetRed(0, 0) | one.GetGreen(0, 0) | one.GetBlue(0, 0), 0);
    EXPECT_EQ(one.GetAlpha(0, 0), 0);

    const wxImage wide = MakeTransparentImage(300, 7);
    ASSERT_TRUE(wide.IsOk());
    EXPECT_EQ(wide.GetAlpha(299, 6), 0);

    // Sizes wxImage can't hold come back unusable instead of overflowing.
    const std::pair<int, int> bad[] = {{0, 5}, {5, 0}, {-1, 4}, {40000, 20000}, {65535, 65535}};
    for (const auto& [w, h] : bad)
        EXPECT_FALSE(MakeTransparentImage(w, h).IsOk()) << w << "x" << h;
}

namespace {

// 4 x 4 source whose pixel (x, y) has red 10x + y + 1, alpha 100 + x + y.
wxImage Source(bool withAlpha)
{
    wxImage image(4, 4);
    if (withAlpha)
        image.InitAlpha();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            image.SetRGB(x, y, 10 * x + y + 1, 7, 9);
            if (withAlpha)
                image.SetAlpha(x, y, 100 + x + y);
        }
    return image;
}

}  // namespace

TEST(Crop, CopiesOnlyTheOverlap)
{
    struct Case {
        int x, y;
    };
    const wxImage source = Source(true);
    for (const Case c : {Case{2, 2}, Case{-1, 0}, Case{0, -3}, Case{-2, 1}, Case{5, 0}, Case{0, 0}}) {
        const wxImage crop = CropFrame(source, c.x, c.y, 4, 4);
        ASSERT_TRUE(crop.IsOk());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int sx = c.x + x, sy = c.y + y;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " pixel " << x << "," << y);
                EXPECT_EQ(crop.GetRed(x, y), inside ? 10 * sx + sy + 1 : 0);
                EXPECT_EQ(crop.GetBlue(x, y), inside ? 9 : 0);
                EXPECT_EQ(crop.GetAlpha(x, y), inside ? 100 + sx + sy : 0);
            }
    }
    EXPECT_EQ(source.GetAlpha(0, 0), 100);  // source untouched

    const wxImage opaque = CropFrame(Source(false), 1, 1, 2, 5);
    ASSERT_EQ(opaque.GetHeight(), 5);
    EXPECT_EQ(opaque.GetAlpha(0, 0), 255);
    EXPECT_EQ(opaque.GetAlpha(1, 2), 255);
    EXPECT_EQ(opaque.GetAlpha(0, 3), 0);  // below the source

    EXPECT_FALSE(CropFrame(source, 0, 0, 0, 3).IsOk());
}

TEST(AppendFrameTest, GivesEveryFrameAnAlphaPlane)
{
    std::vector<wxImage> frames;
    const wxImage plain = Source(false);
    AppendFrame(frames, plain);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_TRUE(frames[0].HasAlpha());
    EXPECT_EQ(frames[0].GetAlpha(3, 3), 255);
    EXPECT_EQ(frames[0].GetRed(3, 2), plain.GetRed(3, 2));
    EXPECT_FALSE(plain.HasAlpha());  // the caller's image keeps its data

    wxImage masked = Source(false);
    masked.SetRGB(1, 2, 1, 2, 3);
    masked.SetRGB(2, 0, 1, 2, 3);
    masked.SetMaskColour(1, 2, 3);
    AppendFrame(frames, masked);
    const wxImage& cut = frames[1];
    ASSERT_TRUE(cut.HasAlpha());
    EXPECT_FALSE(cut.HasMask());
    EXPECT_EQ(cut.GetAlpha(1, 2), 0);
    EXPECT_EQ(cut.GetAlpha(2, 0), 0);
    EXPECT_EQ(cut.GetAlpha(0, 0), 255);
    EXPECT_TRUE(masked.HasMask());

    const wxImage alpha = Source(true);
    AppendFrame(frames, alpha);
    EXPECT_EQ(frames[2].GetAlpha(1, 1), 102);

    AppendFrame(frames, wxImage());
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frames[3].IsOk());
}

TEST(AlphaPlane, AddedAsInitAlphaWouldOrNotAtAll)
{
    // The plane wxImage::InitAlpha would give: the mask colour transparent,
    // the mask gone.
    wxImage masked = Source(false);
    masked.SetRGB(1, 2, 1, 2, 3);
    masked.SetMaskColour(1, 2, 3);
    wxImage expected = masked.Copy();
    expected.InitAlpha();
    ASSERT_TRUE(InitAlphaChecked(masked));
    EXPECT_FALSE(masked.HasMask());
    EXPECT_EQ(std::vector<unsigned char>(masked.GetAlpha(), masked.GetAlpha() + 16),
              std::vector<unsigned char>(expected.GetAlpha(), expected.GetAlpha() + 16));
    wxImage own = Source(true);
    ASSERT_TRUE(InitAlphaChecked(own));
    EXPECT_EQ(own.GetAlpha(1, 1), 102);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators abort on a failed allocation instead of failing it";
#else
    // Where the plane, or a copy, can't be had, nothing is half made.
    const int side = 20000;
    const size_t pixels = size_t(side) * side;
    unsigned char* rgb = spritetest::UntouchedPixels(pixels * 3);
    if (!rgb)
        GTEST_SKIP() << "cannot reserve the address space";
    EXPECT_TRUE(spritetest::InChildWithAddressSpaceLimit(size_t(64) << 20, [&] {
        wxImage big(side, side, rgb, true);
        std::vector<wxImage> frames;
        AppendFrame(frames, big);
        return !InitAlphaChecked(big) && !big.HasAlpha() && !CopyWithAlpha(big).IsOk() && frames.size() == 1 &&
               !frames[0].IsOk();
    }));
    munmap(rgb, pixels * 3);
#endif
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
            steps.push_back({path, directory, ReadAll(target_)});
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
    ScratchDir dir;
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
        EXPECT_EQ(ReadAll(dir.File("real/" + names[0])), kNew);
        EXPECT_EQ(dir.Entries().size(), 2u);  // nothing beside the link
        ASSERT_TRUE(write.Commit(error));
        EXPECT_EQ(ReadAll(target), kNew);
        WriteRaw(target, kOld);
    }
}

// The bytes reach the disk before the rename makes them the file, the rename
// before the save reports success; a file that can't be synced never
// replaces the old one, while a folder that can't be synced doesn't undo a
// rename that has happened.
TEST(WriteFile, SyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    ScratchDir dir;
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
        EXPECT_EQ(ReadAll(path), c.after);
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
    ScratchDir dir;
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
    EXPECT_EQ(ReadAll(dir.File(leftover)).size(), size_t(1) << 20);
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
    EXPECT_EQ(ReadAll(path), kNew);
    EXPECT_EQ(Sorted(dir.Entries()), Sorted(expected));

    // Once its process is gone, the live one's file goes with the next save.
    live.Kill();
    ASSERT_TRUE(WriteFileBytes(path, kNew, error)) << error;
    EXPECT_EQ(dir.Entries().size(), kept.size() + 2);
}
