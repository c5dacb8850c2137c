/*
 * Creates a uniquely named folder on construction, hands out paths inside it and deletes the tree
 * on destruction. The methods share path_, which stays empty when the folder could not be made;
 * the destructor then does nothing.
 */
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <wx/string.h>

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it, folders a test made read-only included.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "quorvel-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so pattern must be writable and is
        // kept only on success.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        if (path_.empty())
            return;
        std::error_code error;
        // The top folder must be readable before the iterator can open it. The iterator yields a
        // folder before descending into it, so the chmod in the loop comes in time for the next
        // step. Links are skipped because chmod follows them and would change a folder outside
        // this one.
        chmod(path_.c_str(), 0700);
        for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error))
                chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(path_, error);
    }
    // A copy would delete the same folder a second time, perhaps while the other is still using
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const char* name) const { return path_ + "/" + name; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    wxString File(const wxString& name) const { return wxString::FromUTF8(path_) + "/" + name; }

    // Names in the folder, to catch temporary files left behind.
    std::vector<std::string> Entries() const
    {
        // The order is whatever the file system gives, and subfolders are listed but not entered.
        // An unreadable folder gives an empty list.
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string path_;
};
