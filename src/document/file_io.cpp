#include "document/file_io.h"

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
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "document/file_messages.h"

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

// Mapped files, known to the bus-error handler: a file cut short under its
// mapping (another program truncating it while we decode) raises SIGBUS on
// the first page past the cut. The handler maps zeros over the rest and
// marks the read, so the load fails cleanly instead of the program dying.
// A write in place shows through a mapping as well: the file's change time
// tells, and such a read is no more intact than a cut one.
// Small files are copied: they cost little to read and can't be cut under us.
constexpr size_t kMapAtLeast = size_t(256) << 10;
constexpr int kMappingSlots = 64;

struct MappingSlot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<size_t> length{0};
    std::atomic<bool> cut{false};
    // The file stays open so a write in place is seen by its change time.
    int fd = -1;
    struct timespec changed {};
};

MappingSlot g_mappings[kMappingSlots];
struct sigaction g_previousBusAction;
uintptr_t g_pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (MappingSlot& slot : g_mappings) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const size_t length = slot.length.load(std::memory_order_acquire);
        if (begin <= 1 || at < begin || at - begin >= length)
            continue;
        // mmap is a plain system call here, safe in a handler.
        const uintptr_t page = at & ~(g_pageSize - 1);
        void* zeros = mmap(reinterpret_cast<void*>(page), begin + length - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        slot.cut.store(true, std::memory_order_release);
        return;
    }
    // Not one of ours: whoever handled it before, or the default death.
    if (g_previousBusAction.sa_flags & SA_SIGINFO) {
        g_previousBusAction.sa_sigaction(signal, info, context);
    } else if (g_previousBusAction.sa_handler != SIG_DFL && g_previousBusAction.sa_handler != SIG_IGN) {
        g_previousBusAction.sa_handler(signal);
    } else if (g_previousBusAction.sa_handler == SIG_DFL || info->si_code > 0) {
        // The default death, which a fault gets even when ignored.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
        raise(signal);
    }
}

bool InstallBusErrorHandler()
{
    static const bool installed = [] {
        g_pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_previousBusAction) == 0;
    }();
    return installed;
}

// Maps the file read-only; false when it can't be (no free slot, a file
// system that doesn't map), and the caller copies it instead.
bool MapFile(int fd, const struct stat& st, size_t size, WholeFile& file)
{
    if (!InstallBusErrorHandler())
        return false;
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (bytes == MAP_FAILED)
        return false;
    for (int i = 0; i < kMappingSlots; ++i) {
        MappingSlot& slot = g_mappings[i];
        uintptr_t free = 0;
        if (!slot.begin.compare_exchange_strong(free, 1, std::memory_order_acq_rel))
            continue;  // taken (1 marks a slot being filled)
        slot.cut.store(false, std::memory_order_relaxed);
        slot.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        slot.changed = st.st_ctim;
        slot.length.store(size, std::memory_order_release);
        slot.begin.store(reinterpret_cast<uintptr_t>(bytes), std::memory_order_release);
        // Read front to back: the page cache may let these pages go first.
        madvise(bytes, size, MADV_SEQUENTIAL);
        file.data = std::unique_ptr<const uint8_t[], FileBytesRelease>(static_cast<const uint8_t*>(bytes),
                                                                       FileBytesRelease{size, i});
        file.size = size;
        return true;
    }
    munmap(bytes, size);
    return false;
}

}  // namespace

void FileBytesRelease::operator()(const uint8_t* bytes) const
{
    if (mapped == 0) {
        delete[] bytes;
        return;
    }
    MappingSlot& held = g_mappings[slot];
    held.length.store(0, std::memory_order_release);
    munmap(const_cast<uint8_t*>(bytes), mapped);
    if (held.fd >= 0)
        close(held.fd);
    held.fd = -1;
    held.begin.store(0, std::memory_order_release);
}

bool WholeFile::Intact() const
{
    const FileBytesRelease& release = data.get_deleter();
    if (!data || release.mapped == 0)
        return true;
    const MappingSlot& slot = g_mappings[release.slot];
    struct stat now;
    return !slot.cut.load(std::memory_order_acquire) && slot.fd >= 0 && fstat(slot.fd, &now) == 0 &&
           uint64_t(now.st_size) == size && now.st_ctim.tv_sec == slot.changed.tv_sec &&
           now.st_ctim.tv_nsec == slot.changed.tv_nsec;
}

FileReadStatus ReadWholeFile(const wxString& path, WholeFile& file)
{
    file = WholeFile();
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
    if (size >= kMapAtLeast && MapFile(fd, st, size, file))
        return FileReadStatus::Ok;
    uint8_t* copy = new (std::nothrow) uint8_t[size];
    if (!copy)
        return FileReadStatus::NoMemory;
    file.data.reset(copy);
    if (!ReadFully(fd, copy, size))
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
FileRenameFunction g_rename;

bool SyncToDisk(int fd, const std::string& path, bool directory)
{
    if (g_sync)
        return g_sync(fd, path.c_str(), directory);
    return fsync(fd) == 0;
}

bool RenameInto(const std::string& from, const std::string& to)
{
    if (g_rename)
        return g_rename(from.c_str(), to.c_str());
    return rename(from.c_str(), to.c_str()) == 0;
}


}  // namespace

bool WriteAllBytes(int fd, const uint8_t* data, size_t size)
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

void SetFileSyncFunction(FileSyncFunction sync)
{
    g_sync = std::move(sync);
}

void SetFileRenameFunction(FileRenameFunction rename)
{
    g_rename = std::move(rename);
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
        error = kWriteCannotOpen;
        return false;
    }

    struct stat existing;
    const bool exists = stat(target_.c_str(), &existing) == 0;
    // Only a regular file is replaced, and only one we could have opened for
    // writing: a read-only file stays protected.
    if (exists && (!S_ISREG(existing.st_mode) || access(target_.c_str(), W_OK) != 0)) {
        error = kWriteCannotOpen;
        return false;
    }

    RemoveDeadLeftovers(target_);
    const int fd = CreateTempBeside(target_, temp_);
    if (fd < 0) {
        error = kWriteCannotOpen;
        return false;
    }
    bool ok = true;
    if (exists) {
        // Keep the owner where we may (best effort) and the permissions always.
        [[maybe_unused]] const int owner = fchown(fd, existing.st_uid, existing.st_gid);
        ok = fchmod(fd, existing.st_mode & 07777) == 0;
    }
    ok = ok && WriteAllBytes(fd, bytes.data(), bytes.size());
    ok = ok && SyncToDisk(fd, temp_, false);
    ok = close(fd) == 0 && ok;
    if (!ok) {
        Abort();
        error = kWriteShort;
        return false;
    }
    return true;
}

bool PendingFileWrite::Commit(wxString& error)
{
    if (temp_.empty()) {
        error = kWriteCannotOpen;
        return false;
    }
    if (!RenameInto(temp_, target_)) {
        Abort();
        error = kWriteCannotOpen;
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
