#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

// Hands freed memory back to the system, so the next pass gets fresh pages
// as the first open in a process does; called untimed after each pass of a
// decoder and of its bound alike.
inline void ReturnFreedMemory()
{
    malloc_trim(0);
}

// The bound of a decoder: its output bytes copied into memory allocated for
// each copy, as a decoder's frames are, so that with ReturnFreedMemory
// between passes the copy pays for fresh pages too. Every buffer is kept
// until the pass ends, as the loaded frames are.
class FreshCopies {
public:
    // hugePages: the whole 2 MiB pages inside each buffer are advised to be
    // huge pages before the copy, as the BLK reader does with its image.
    explicit FreshCopies(bool hugePages = false) : hugePages_(hugePages) {}

    void Copy(const void* source, size_t size)
    {
        void* to = std::malloc(size);
        if (!to)
            std::abort();
        if (hugePages_) {
            constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
            const uintptr_t first = (reinterpret_cast<uintptr_t>(to) + kHugePage - 1) & ~(kHugePage - 1);
            const uintptr_t end = (reinterpret_cast<uintptr_t>(to) + size) & ~(kHugePage - 1);
            if (end > first)
                madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
        }
        std::memcpy(to, source, size);
        buffers_.push_back(to);
    }
    void FreeAll()
    {
        for (void* p : buffers_)
            std::free(p);
        buffers_.clear();
    }
    ~FreshCopies() { FreeAll(); }

private:
    bool hugePages_;
    std::vector<void*> buffers_;
};
