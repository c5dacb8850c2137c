#include "document/byte_buffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t((value >> 8) & 0xFF));
    bytes.push_back(uint8_t((value >> 16) & 0xFF));
    bytes.push_back(uint8_t(value >> 24));
}

void AppendU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t(value >> 8));
}

uint32_t ByteReader::ReadU32()
{
    if (size - position < 4) {
        ok = false;
        position = size;
        return 0;
    }
    const uint8_t* p = data + position;
    position += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ByteReader::ReadU16()
{
    if (size - position < 2) {
        ok = false;
        position = size;
        return 0;
    }
    const uint8_t* p = data + position;
    position += 2;
    return uint16_t(p[0] | p[1] << 8);
}

namespace {

// Opens path for reading when it is a regular file: -1 when it can't be
// opened, -2 when it is something else. The open doesn't block, so a FIFO is
// seen for what it is instead of waiting for a writer.
int OpenRegularFile(const wxString& path, struct stat& st)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
        return -1;
    const int fd = open(name.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -2;
    }
    return fd;
}

struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
};

// Reads exactly count bytes; false on an error or an early end.
bool ReadFully(int fd, uint8_t* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t got = read(fd, buffer + done, std::min<size_t>(count - done, size_t(1) << 30));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

}  // namespace

FileReadStatus ReadWholeFile(const wxString& path, WholeFile& file)
{
    struct stat st;
    const int fd = OpenRegularFile(path, st);
    if (fd == -2)
        return FileReadStatus::NotRegular;
    if (fd < 0)
        return FileReadStatus::CannotOpen;
    const FdCloser closer{fd};
    if (st.st_size <= 0)
        return FileReadStatus::Empty;
    if (uint64_t(st.st_size) > uint64_t(PTRDIFF_MAX))
        return FileReadStatus::NoMemory;
    const size_t size = size_t(st.st_size);
    file.data.reset(new (std::nothrow) uint8_t[size]);
    if (!file.data)
        return FileReadStatus::NoMemory;
    if (!ReadFully(fd, file.data.get(), size))
        return FileReadStatus::Short;
    file.size = size;
    return FileReadStatus::Ok;
}

bool ReadFileStart(const wxString& path, uint8_t* buffer, size_t count)
{
    struct stat st;
    const int fd = OpenRegularFile(path, st);
    if (fd < 0)
        return false;
    const FdCloser closer{fd};
    return uint64_t(st.st_size) >= count && ReadFully(fd, buffer, count);
}

namespace {

const char kOpenMessage[] = "Could not open the file for writing.";
const char kWriteMessage[] = "Could not write the whole file.";

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Follows symlinks so the real file is replaced and the link survives. A
// missing last component is a new file.
bool ResolveTarget(const std::string& path, std::string& target)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            target = current;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || size_t(length) >= link.size())
            return false;
        link.resize(size_t(length));
        current = link.front() == '/' ? link : DirectoryOf(current) + "/" + link;
    }
    return false;
}

uint32_t Fnv1a(const std::string& text, uint32_t hash = 2166136261u)
{
    for (const unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// A process id only means something on the machine, and in the pid
// namespace, that wrote it: a folder shared over the network or with a
// container also holds other systems' temporary files, which must stay.
const std::string& MachineTag()
{
    static const std::string tag = [] {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        char ns[64] = {};
        [[maybe_unused]] const ssize_t length = readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", unsigned(Fnv1a(ns, Fnv1a(host))));
        return std::string(hex);
    }();
    return tag;
}

// ".<name>.quorvel-" for the target: every temporary file of that target, of
// any process, starts with it. A long name is shortened with a hash of the
// whole name so the full temporary name stays within NAME_MAX.
std::string TempPrefix(const std::string& target)
{
    const size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.size() > 200) {
        char hash[10];
        std::snprintf(hash, sizeof hash, "~%08x", unsigned(Fnv1a(base)));
        base = base.substr(0, 190) + hash;
    }
    return "." + base + ".quorvel-";
}

// The pid of a name that is prefix + "<machine>-<pid>-<random>.tmp" with our
// machine tag and 8 lower-case hex digits of random; 0 for any other name.
pid_t TempOwner(std::string_view name, const std::string& prefix)
{
    const std::string& machine = MachineTag();
    if (!name.starts_with(prefix) || !name.substr(prefix.size()).starts_with(machine + "-"))
        return 0;
    name.remove_prefix(prefix.size() + machine.size() + 1);
    uint64_t pid = 0;
    size_t digits = 0;
    while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9')
        pid = pid * 10 + uint64_t(name[digits++] - '0');
    if (digits == 0 || name[0] == '0' || pid > uint64_t(INT32_MAX))
        return 0;
    name.remove_prefix(digits);
    if (name.size() != 1 + 8 + 4 || name[0] != '-' || !name.ends_with(".tmp"))
        return 0;
    for (const char c : name.substr(1, 8))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return 0;
    return pid_t(pid);
}

// Removes the temporary files of target that a process which no longer
// exists left behind (a save killed midway). A live process's file stays,
// our own and that of an unrelated process that reuses a dead one's pid too,
// and so does anything that isn't a regular file of exactly our pattern.
void RemoveDeadLeftovers(const std::string& target)
{
    const std::string dir = DirectoryOf(target);
    const std::string prefix = TempPrefix(target);
    DIR* folder = opendir(dir.c_str());
    if (!folder)
        return;
    const int dirFd = dirfd(folder);
    const pid_t self = getpid();
    while (const dirent* entry = readdir(folder)) {
        const pid_t owner = TempOwner(entry->d_name, prefix);
        if (owner <= 0 || owner == self)
            continue;
        if (kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(folder);
}

// A fresh file beside target, made with O_EXCL so nothing existing is reused;
// mode 0666 lets the umask (and a default ACL) decide for a new file.
int CreateTempBeside(const std::string& target, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = DirectoryOf(target) + "/" + TempPrefix(target) + MachineTag() + "-" +
                             std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        char random[16];
        std::snprintf(random, sizeof random, "%08x",
                      unsigned(uint32_t(ticks) * 2654435761u) ^ (counter.fetch_add(1) * 40503u));
        temp = stem + random + ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    temp.clear();
    return -1;
}

FileSyncFunction g_sync;

bool SyncToDisk(int fd, const std::string& path, bool directory)
{
    if (g_sync)
        return g_sync(fd, path.c_str(), directory);
    return fsync(fd) == 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    // One write() stops short above 0x7ffff000 bytes; keep going until done.
    size_t done = 0;
    while (done < size) {
        const size_t chunk = std::min<size_t>(size - done, size_t(1) << 30);
        const ssize_t written = write(fd, data + done, chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        done += size_t(written);
    }
    return true;
}

}  // namespace

void SetFileSyncFunction(FileSyncFunction sync)
{
    g_sync = std::move(sync);
}

bool WriteFileBytes(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error)
{
    PendingFileWrite write;
    return write.Prepare(path, bytes, error) && write.Commit(error);
}

PendingFileWrite::~PendingFileWrite()
{
    Abort();
}

bool PendingFileWrite::Prepare(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error)
{
    Abort();
    const wxCharBuffer encoded = path.fn_str();
    if (!encoded.data() || !*encoded.data() || !ResolveTarget(encoded.data(), target_)) {
        error = kOpenMessage;
        return false;
    }

    struct stat existing;
    const bool exists = stat(target_.c_str(), &existing) == 0;
    // Only a regular file is replaced, and only one we could have opened for
    // writing: a read-only file stays protected.
    if (exists && (!S_ISREG(existing.st_mode) || access(target_.c_str(), W_OK) != 0)) {
        error = kOpenMessage;
        return false;
    }

    RemoveDeadLeftovers(target_);
    const int fd = CreateTempBeside(target_, temp_);
    if (fd < 0) {
        error = kOpenMessage;
        return false;
    }
    bool ok = true;
    if (exists) {
        // Keep the owner where we may (best effort) and the permissions always.
        [[maybe_unused]] const int owner = fchown(fd, existing.st_uid, existing.st_gid);
        ok = fchmod(fd, existing.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && SyncToDisk(fd, temp_, false);
    ok = close(fd) == 0 && ok;
    if (!ok) {
        Abort();
        error = kWriteMessage;
        return false;
    }
    return true;
}

bool PendingFileWrite::Commit(wxString& error)
{
    if (temp_.empty()) {
        error = kOpenMessage;
        return false;
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        Abort();
        error = kOpenMessage;
        return false;
    }
    temp_.clear();
    // The rename is only durable once the folder is on disk too. It has
    // happened either way, so a folder that can't be synced is not a failure.
    const std::string folder = DirectoryOf(target_);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        SyncToDisk(dir, folder, true);
        close(dir);
    }
    return true;
}

void PendingFileWrite::Abort()
{
    if (!temp_.empty())
        unlink(temp_.c_str());
    temp_.clear();
}

wxString HedPathFor(const wxString& path)
{
    wxFileName name(path);
    name.SetExt("hed");
    return name.GetFullPath();
}

wxImage AllocateFrame(int width, int height, bool clear)
{
    // wxImage sizes its RGB buffer in int; refuse before it can overflow.
    if (width < 1 || height < 1 || int64_t(width) * height * 3 >= (int64_t(1) << 31))
        return wxImage();
    const size_t pixels = size_t(width) * size_t(height);
    auto* rgb = static_cast<unsigned char*>(clear ? std::calloc(pixels, 3) : std::malloc(pixels * 3));
    auto* alpha = static_cast<unsigned char*>(clear ? std::calloc(pixels, 1) : std::malloc(pixels));
    if (!rgb || !alpha) {
        std::free(rgb);
        std::free(alpha);
        return wxImage();
    }
    return wxImage(width, height, rgb, alpha, false);
}

wxImage MakeTransparentImage(int width, int height)
{
    return AllocateFrame(width, height, true);
}

wxImage CropFrame(const wxImage& source, int x, int y, int width, int height)
{
    const bool inside = source.IsOk() && x >= 0 && y >= 0 && int64_t(x) + width <= source.GetWidth() &&
                        int64_t(y) + height <= source.GetHeight();
    wxImage result = AllocateFrame(width, height, !inside);
    if (!result.IsOk() || !source.IsOk())
        return result;
    const int sw = source.GetWidth();
    const int sh = source.GetHeight();
    const int64_t left = std::max<int64_t>(0, -int64_t(x));
    const int64_t right = std::min<int64_t>(width, int64_t(sw) - x);
    if (right <= left)
        return result;
    const unsigned char* srcRgb = source.GetData();
    const unsigned char* srcAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    unsigned char* dstRgb = result.GetData();
    unsigned char* dstAlpha = result.GetAlpha();
    const size_t count = size_t(right - left);
    for (int i = 0; i < height; ++i) {
        const int64_t sy = int64_t(y) + i;
        if (sy < 0 || sy >= sh)
            continue;
        const size_t srcIndex = size_t(sy) * size_t(sw) + size_t(x + left);
        const size_t dstIndex = size_t(i) * size_t(width) + size_t(left);
        std::memcpy(dstRgb + dstIndex * 3, srcRgb + srcIndex * 3, count * 3);
        if (srcAlpha)
            std::memcpy(dstAlpha + dstIndex, srcAlpha + srcIndex, count);
        else
            std::memset(dstAlpha + dstIndex, 255, count);
    }
    return result;
}

namespace {

// What wxImage::InitAlpha puts in a new plane.
void FillAlphaLikeInitAlpha(const wxImage& image, unsigned char* alpha)
{
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    if (!image.HasMask()) {
        std::memset(alpha, 255, pixels);
        return;
    }
    const unsigned char* rgb = image.GetData();
    const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
    for (size_t i = 0; i < pixels; ++i, rgb += 3)
        alpha[i] = (rgb[0] == mr && rgb[1] == mg && rgb[2] == mb) ? 0 : 255;
}

}  // namespace

wxImage CopyWithAlpha(const wxImage& image)
{
    if (!image.IsOk())
        return wxImage();
    wxImage copy = AllocateFrame(image.GetWidth(), image.GetHeight(), false);
    if (!copy.IsOk())
        return copy;
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    std::memcpy(copy.GetData(), image.GetData(), pixels * 3);
    if (image.HasAlpha())
        std::memcpy(copy.GetAlpha(), image.GetAlpha(), pixels);
    else
        FillAlphaLikeInitAlpha(image, copy.GetAlpha());
    return copy;
}

bool InitAlphaChecked(wxImage& image)
{
    if (!image.IsOk() || image.HasAlpha())
        return image.IsOk();
    auto* alpha = static_cast<unsigned char*>(std::malloc(size_t(image.GetWidth()) * size_t(image.GetHeight())));
    if (!alpha)
        return false;
    FillAlphaLikeInitAlpha(image, alpha);
    image.SetAlpha(alpha, false);  // the image owns it from here
    image.SetMask(false);          // the plane replaces the mask, as InitAlpha does
    return true;
}

void AppendFrame(std::vector<wxImage>& frames, const wxImage& image)
{
    if (!image.IsOk() || image.HasAlpha()) {
        frames.push_back(image);
        return;
    }
    // The copy gets its own pixels (the caller's image keeps its data) and an
    // alpha plane, both allocated checked; out of memory leaves an unusable
    // frame for the caller to find rather than a crash.
    frames.push_back(CopyWithAlpha(image));
}
