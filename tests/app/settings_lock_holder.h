/*
 * Forks a child that takes the settings file's lock and reports through one pipe whether it got
 * it, then waits on a second pipe. Closing the parent's end of that second pipe ends the child and
 * so frees the lock. A small scope type beside it changes how long the program waits for the lock.
 */
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/logic/settings.h"

// Another process holding the settings file's lock until released.
class SettingsLockHolder {
public:
    explicit SettingsLockHolder(const std::string& settingsPath)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child must drop its own copy of this end, or its read would never see end of
            // file and Release would hang in waitpid.
            close(release[1]);
            const int fd = open((settingsPath + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
            const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            char byte;
            (void)!read(release[0], &byte, 1);  // returns once the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char held = 'n';
        // Blocks until the child has tried the lock.
        held_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
        release_ = release[1];
    }
    ~SettingsLockHolder() { Release(); }
    SettingsLockHolder(const SettingsLockHolder&) = delete;
    SettingsLockHolder& operator=(const SettingsLockHolder&) = delete;

    bool Held() const { return held_; }
    void Release()
    {
        // Makes the destructor harmless after an explicit Release.
        if (release_ < 0)
            return;
        close(release_);
        release_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// The settings lock wait, shortened while in scope.
struct ShortSettingsLockWait {
    ShortSettingsLockWait() { SetSettingsLockWait(50); }
    ~ShortSettingsLockWait() { SetSettingsLockWait(1000); }
};
