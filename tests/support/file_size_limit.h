#pragma once

#include <signal.h>
#include <sys/resource.h>

// While in scope, files of this process can grow to `bytes` only, so a write
// past that fails for real (a size limit binds root too, unlike permissions).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = 1)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        tiny.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t previousHandler_ = SIG_DFL;
};
