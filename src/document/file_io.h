#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

// Gives back what ReadWholeFile holds: a mapping of the file or a copy.
struct FileBytesRelease {
    size_t mapped = 0;  // the mapping's length; 0 for a copy
    int slot = -1;      // its place among the mappings the bus-error handler knows
    void operator()(const uint8_t* bytes) const;
};

// A file's bytes, read whole. Big files are mapped, not copied, so the read
// costs no fresh memory; the bytes are read-only.
struct WholeFile {
    std::unique_ptr<const uint8_t[], FileBytesRelease> data;
    size_t size = 0;

    // False when the file was cut short (or its storage failed) or written
    // in place while mapped: the bytes past a cut read as zeros, and what was
    // decoded from such bytes must not be taken for the file.
    bool Intact() const;
};

enum class FileReadStatus { Ok, CannotOpen, NotRegular, Empty, Short, NoMemory };

// Reads a regular file whole. Anything else is refused before a byte is read:
// a folder reports a length near 2^63, a FIFO would block open() forever and
// a device never ends. Small files, and files that can't be mapped, are
// copied with read().
FileReadStatus ReadWholeFile(const wxString& path, WholeFile& file);

// Reads the first count bytes of a regular file; false when path is no
// regular file, is shorter than count or can't be read.
bool ReadFileStart(const wxString& path, uint8_t* buffer, size_t count);

// Writes all size bytes at fd's offset, however many write() calls it takes;
// false on an error.
bool WriteAllBytes(int fd, const uint8_t* data, size_t size);

// Replaces the file at path (the real file, when path is a symlink) with the
// whole vector, through a temporary file beside it, so a failure midway leaves
// the old file as it was. On failure error gets the user's message.
// Temporary files of this target that a killed save left behind are removed
// on the way (see PendingFileWrite::Prepare).
bool WriteFileBytes(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error);

// The fsync of a replacement's temporary file before it is renamed (directory
// false) and of the folder after the rename (directory true), with fd open on
// path; replaceable so tests can see the order of the steps and fail one. An
// empty function restores fsync.
using FileSyncFunction = std::function<bool(int fd, const char* path, bool directory)>;
void SetFileSyncFunction(FileSyncFunction sync);

// The rename that puts a replacement in place; false (errno set) when it
// failed. Replaceable so tests can fail it; an empty function restores rename.
using FileRenameFunction = std::function<bool(const char* from, const char* to)>;
void SetFileRenameFunction(FileRenameFunction rename);

// A replacement of one file, prepared first and put in place later, so two
// files that belong together (a sheet and its .hed) change together or not
// at all. Abandoned (the target untouched) unless Commit succeeds.
class PendingFileWrite {
public:
    PendingFileWrite() = default;
    ~PendingFileWrite();
    PendingFileWrite(const PendingFileWrite&) = delete;
    PendingFileWrite& operator=(const PendingFileWrite&) = delete;

    // Writes bytes to a temporary file in the target's folder, named
    // ".<name>.quorvel-<machine>-<pid>-<random>.tmp"; the target is not
    // touched yet. Such files of the same target whose process is gone
    // (killed during a save) are removed first.
    bool Prepare(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error);
    // Puts the prepared bytes in place of the target.
    bool Commit(wxString& error);
    // Drops the prepared bytes.
    void Abort();

private:
    std::string target_;  // resolved target, in the file system's encoding
    std::string temp_;    // the prepared file, empty when there is none
};
