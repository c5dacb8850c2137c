/*
 * Runs at most one background search at a time, driven by polling. Schedule sets a deadline, a
 * later OnTick launches the search, and further ticks collect its future. Cancel raises
 * generation, and a result counts only if searchGeneration, noted at launch, still equals it.
 */
#include "tint/tint_search_scheduler.h"

#include <exception>
#include <utility>

namespace tint {

// The launch policy must be async: a deferred task never reports ready to a zero wait, so OnTick
// would hold it for ever.
SearchScheduler::SearchScheduler()
    : now([] { return Clock::now(); }),
      search([](const std::vector<Sample>& samples, const HslShift& shift, const std::atomic<bool>* cancel) {
          return FindClosestTint(samples, shift, cancel);
      }),
      launch([](std::function<FitResult()> task) { return std::async(std::launch::async, std::move(task)); })
{
}

SearchScheduler::~SearchScheduler()
{
    Cancel();
    if (searchResult.valid())
        searchResult.wait();
}

void SearchScheduler::Cancel()
{
    // The flag only asks the worker to stop; the new number also outdates a result that is already
    // finished.
    ++generation;
    if (cancelFlag)
        cancelFlag->store(true);
    searchPending = false;
}

void SearchScheduler::Schedule()
{
    Cancel();
    searchPending = true;
    // Each change moves the deadline: changes at 0 and 100 ms lead to one start, at the first tick
    // from 220 ms on.
    searchDeadline = now() + kDebounce;
}

SearchScheduler::Tick SearchScheduler::OnTick(const std::vector<Sample>& samples, const HslShift& shift)
{
    Tick tick;
    if (searchResult.valid()) {
        // An outdated worker also blocks a due search until it ends.
        if (searchResult.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return tick;
        const bool current = generation == searchGeneration;
        try {
            // get() empties the future even when it throws, which frees the slot for the next
            // search.
            FitResult result = searchResult.get();
            if (current && !result.cancelled) {
                tick.outcome = TickOutcome::Found;
                tick.result = result;
            }
        } catch (...) {
            if (current)
                tick.outcome = TickOutcome::Failed;
        }
        // A current result means nothing is pending (scheduling outdates).
        if (tick.outcome != TickOutcome::Nothing)
            return tick;
    }
    if (!searchPending || now() < searchDeadline)
        return tick;

    searchGeneration = generation;
    // Cleared before the attempt, so a failed start is not retried until Schedule is called again.
    searchPending = false;
    try {
        // A fresh flag for each search, since the previous one may be set for good.
        cancelFlag = std::make_shared<std::atomic<bool>>(false);
        // Copies only: the worker must not reach anything of ours.
        searchResult = launch([samples, shift, flag = cancelFlag, run = search] {
            return run(samples, shift, flag.get());
        });
        tick.outcome = TickOutcome::Started;
    } catch (...) {
        searchResult = std::future<FitResult>();
        tick.outcome = TickOutcome::StartFailed;
    }
    return tick;
}

}  // namespace tint
