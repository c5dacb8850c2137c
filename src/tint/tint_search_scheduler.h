#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "tint/tint_colour.h"
#include "tint/tint_score.h"
#include "tint/tint_search.h"

namespace tint {

// When the HSL-to-TINT dialog's search runs: a change schedules it 120 ms
// ahead, a polling tick starts it on its own thread and later collects it.
// At most one worker exists; results of outdated searches are dropped. No
// windows here, so the whole life cycle can be tested without a display.
//
// The worker gets copies of the samples and the shift and a share of its
// cancel flag, nothing else: none of it belongs to the owner.
class SearchScheduler {
public:
    using Clock = std::chrono::steady_clock;
    using SearchFunction =
        std::function<FitResult(const std::vector<Sample>&, const HslShift&, const std::atomic<bool>*)>;
    using Launcher = std::function<std::future<FitResult>(std::function<FitResult()> task)>;

    static constexpr std::chrono::milliseconds kDebounce{120};
    static constexpr std::chrono::milliseconds kPollInterval{30};

    SearchScheduler();
    // Sets the cancel flag and waits for a search that is still running.
    ~SearchScheduler();
    SearchScheduler(const SearchScheduler&) = delete;
    SearchScheduler& operator=(const SearchScheduler&) = delete;

    // Replaceable for tests: the clock, what the worker runs, how it starts.
    std::function<Clock::time_point()> now;
    SearchFunction search;
    Launcher launch;

    bool searchPending = false;
    uint64_t generation = 0;
    uint64_t searchGeneration = 0;
    Clock::time_point searchDeadline{};
    std::shared_ptr<std::atomic<bool>> cancelFlag;
    std::future<FitResult> searchResult;

    // Outdates the running or scheduled search without scheduling another.
    void Cancel();
    // Outdates the current search and schedules a new one kDebounce ahead.
    void Schedule();

    enum class TickOutcome {
        Nothing,      // waiting, or an outdated result was dropped
        Found,        // the current search finished; see result
        Failed,       // the current search threw
        Started,      // a scheduled search started
        StartFailed,  // a scheduled search could not be started
    };
    struct Tick {
        TickOutcome outcome = TickOutcome::Nothing;
        FitResult result;
    };
    // One polling tick. Never waits for the worker.
    Tick OnTick(const std::vector<Sample>& samples, const HslShift& shift);

    bool HoldsSearch() const { return searchResult.valid(); }
    // Nothing scheduled and no current search held.
    bool Idle() const { return !searchPending && (!searchResult.valid() || generation != searchGeneration); }
    // Whether the polling timer still has something to watch.
    bool NeedsPolling() const { return searchPending || searchResult.valid(); }
};

}  // namespace tint
