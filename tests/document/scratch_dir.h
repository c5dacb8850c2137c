#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <stdlib.h>

// A fresh folder for one test, removed with everything in it.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/quorvel-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDir()
    {
        const std::string command = "rm -rf '" + path_ + "'";
        [[maybe_unused]] const int rc = std::system(command.c_str());
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    // Names in the folder, to catch temporary files left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

private:
    std::string path_;
};
