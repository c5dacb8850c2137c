#pragma once

#include <utility>

#include "document/file_io.h"

// The rename of a file save replaced while in scope; the real one comes
// back when it goes, even when an ASSERT ends the test early.
class FileRenameHook {
public:
    explicit FileRenameHook(FileRenameFunction rename) { SetFileRenameFunction(std::move(rename)); }
    ~FileRenameHook() { SetFileRenameFunction({}); }
    FileRenameHook(const FileRenameHook&) = delete;
    FileRenameHook& operator=(const FileRenameHook&) = delete;
};
