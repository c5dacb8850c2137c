#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

#include <benchmark/benchmark.h>

// The console output as usual, and each benchmark's time remembered (the
// median when it ran repetitions) so that a figure can be printed beside its
// bound from the same run, with its goal and whether it is met.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = Key(run);
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
                seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median)
                medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds of the named benchmark ("BM_Name" or "BM_Name/arg"), or -1.
    double Seconds(const std::string& name) const
    {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? -1.0 : it->second;
    }

    // "what: 1.53x bound (goal: within 2x): met"; false when not met or not measured.
    bool Ratio(const char* what, const std::string& name, const char* boundWhat, const std::string& bound,
               double goal)
    {
        const double a = Seconds(name), b = Seconds(bound);
        if (a < 0 || b <= 0) {
            std::printf("  %s: not measured in this run\n", what);
            return false;
        }
        return Line(what, a / b, "x", boundWhat, goal);
    }

    // A figure against a goal it must not exceed, in the figure's own unit.
    static bool Line(const char* what, double figure, const char* unit, const char* boundWhat, double goal)
    {
        const bool met = figure <= goal;
        std::printf("  %s: %.2f%s%s%s (goal: within %g%s): %s\n", what, figure, unit, *boundWhat ? " " : "", boundWhat,
                    goal, unit, met ? "met" : "NOT MET");
        return met;
    }

    // A figure given for scale only, beside the bound it is read against.
    void ForScale(const char* what, const std::string& name, const char* boundWhat, const std::string& bound)
    {
        const double a = Seconds(name), b = Seconds(bound);
        if (a >= 0 && b > 0)
            std::printf("  %s: %.2fx %s (for scale, no goal)\n", what, a / b, boundWhat);
    }

private:
    static std::string Key(const Run& run)
    {
        const std::string& args = run.run_name.args;
        return run.run_name.function_name + (args.empty() ? "" : "/" + args);
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
};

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
