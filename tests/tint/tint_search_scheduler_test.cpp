/*
 * Drives the search scheduler through its life: a change is scheduled, a tick starts the search
 * once the debounce has passed, and a later tick collects the result. Time comes from a clock
 * moved by hand, while the searches run on real worker threads, so waiting for one needs real
 * sleeps. Each change or cancel raises the generation and sets the running search's flag, and a
 * result from an older generation is dropped. The tests also cover failing searches, ownership of
 * the input and destruction during a search.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "tint/tint_sampling.h"
#include "tint/tint_search_scheduler.h"
#include "chart_samples.h"

using tint::FitResult;
using tint::SearchScheduler;
using Outcome = SearchScheduler::TickOutcome;
using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand.
struct FakeClock {
    SearchScheduler::Clock::time_point t{std::chrono::seconds(1000)};
    void Install(SearchScheduler& s)
    {
        // Reads the clock through this, so the clock must stay where it is for as long as the
        // scheduler asks for the time.
        s.now = [this] { return t; };
    }
};

// A search that blocks until released (or cancelled, when it honours the
// flag) and counts how many run at once.
struct Gate {
    // Guards the fields below while a worker runs. The tests read the counters without it once the
    // search has been collected.
    std::mutex mutex;
    std::condition_variable wake;
    bool open = false;
    int running = 0;
    int mostAtOnce = 0;
    int calls = 0;
    bool honourCancel = true;
    bool sawCancel = false;
    // Five different values, so that mixed-up fields would show; the last member is true in the
    // answer to a cancelled search.
    FitResult answer{1, 2, 3, 4, 200, false};

    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        wake.notify_all();
    }
    void Install(SearchScheduler& s)
    {
        // Captures the gate, which in these tests is destroyed before the scheduler, so a running
        // search has to be collected before the test ends.
        s.search = [this](const std::vector<tint::Sample>&, const tint::HslShift&, const std::atomic<bool>* cancel) {
            std::unique_lock<std::mutex> lock(mutex);
            ++calls;
            // Counts this worker in before comparing, so two overlapping searches would leave 2
            // here.
            mostAtOnce = std::max(mostAtOnce, ++running);
            // Waiting gives up the lock, so a second worker could get in and be counted. The short
            // timeout is needed because setting the cancel flag does not notify the condition
            // variable.
            while (!open && !(honourCancel && cancel->load()))
                wake.wait_for(lock, 1ms);
            sawCancel = cancel->load();
            --running;
            FitResult r = answer;
            // When the flag is ignored, the normal answer is returned even after a cancel. The
            // scheduler then has to recognise the result as outdated by itself.
            if (sawCancel && honourCancel)
                r = FitResult{128, 128, 128, 128, 128, true};
            return r;
        };
    }
};

const std::vector<tint::Sample> kSamples{{{200, 100, 50}, 1.0}};
const tint::HslShift kShift{120, 0, 0};

// Ticks until the held search has been collected.
SearchScheduler::Tick TickUntilCollected(SearchScheduler& s)
{
    SearchScheduler::Tick tick;
    // Gives up after 5000 rounds, so a search that never finishes fails the test's checks instead
    // of looping on. The tick returned is the one that collected the search, or an empty one if
    // none was held.
    for (int i = 0; i < 5000 && s.HoldsSearch(); ++i) {
        tick = s.OnTick(kSamples, kShift);
        if (s.HoldsSearch())
            std::this_thread::sleep_for(1ms);
    }
    return tick;
}

}  // namespace

TEST(TintSearchScheduler, StartsOnlyAfterTheDebounceSinceTheLastChange)
{
    SearchScheduler s;
    FakeClock clock;
    clock.Install(s);
    Gate gate;
    gate.Install(s);
    // The gate stays open from here on, so the search returns as soon as it starts.
    gate.Release();

    s.Schedule();
    EXPECT_FALSE(s.Idle());
    EXPECT_TRUE(s.NeedsPolling());
    clock.t += 100ms;
    s.Schedule();  // a second change pushes the deadline
    const struct {
        std::chrono::milliseconds after;
        Outcome expected;
    } ticks[] = {{20ms, Outcome::Nothing}, {119ms, Outcome::Nothing}, {120ms, Outcome::Started}};
    // Counted from the second change: the tick at 20 ms is already 120 ms after the first one, so
    // getting Nothing there proves that the first deadline was replaced.
    const auto changed = clock.t;
    for (const auto& step : ticks) {
        clock.t = changed + step.after;
        EXPECT_EQ(s.OnTick(kSamples, kShift).outcome, step.expected) << step.after.count() << " ms";
    }
    EXPECT_FALSE(s.searchPending);
    // Equal generations mark the running search as current; its result will be accepted.
    EXPECT_EQ(s.searchGeneration, s.generation);

    const SearchScheduler::Tick found = TickUntilCollected(s);
    ASSERT_EQ(found.outcome, Outcome::Found);
    EXPECT_EQ(found.result.Values(), (TintValues{1, 2, 3, 4, 200}));
    EXPECT_TRUE(s.Idle());
    EXPECT_FALSE(s.NeedsPolling());
    // A result is handed out once; the next tick has nothing left to report.
    EXPECT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Nothing);
    EXPECT_EQ(gate.calls, 1);
}

TEST(TintSearchScheduler, OneWorkerAtATimeAndStaleResultsDropped)
{
    SearchScheduler s;
    FakeClock clock;
    clock.Install(s);
    Gate gate;
    gate.honourCancel = false;  // a slow search that ignores the flag for a while
    gate.Install(s);

    s.Schedule();
    clock.t += 120ms;
    ASSERT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Started);
    // Holds on to the first search's flag, because the scheduler replaces its own when the next
    // one starts.
    const auto firstFlag = s.cancelFlag;

    // A new change while it runs: the running one is outdated and flagged.
    s.Schedule();
    EXPECT_TRUE(firstFlag->load());
    EXPECT_NE(s.generation, s.searchGeneration);
    EXPECT_FALSE(s.Idle());  // pending
    // Far beyond the debounce, so the worker that is still running is all that holds the pending
    // search back.
    clock.t += 500ms;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Nothing) << "started while one still runs";
    EXPECT_TRUE(s.searchPending);

    // Once the stale one finishes its values are dropped and the pending
    // search starts in the same tick, with a fresh flag.
    gate.Release();
    SearchScheduler::Tick tick;
    for (int i = 0; i < 5000; ++i) {
        // The tick that drops the stale result must report the new start. Handing out the old
        // values would end the loop with Found and fail the check below.
        tick = s.OnTick(kSamples, kShift);
        if (tick.outcome != Outcome::Nothing)
            break;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(tick.outcome, Outcome::Started);
    EXPECT_NE(s.cancelFlag, firstFlag);
    EXPECT_FALSE(s.cancelFlag->load());
    EXPECT_EQ(TickUntilCollected(s).outcome, Outcome::Found);
    EXPECT_EQ(gate.mostAtOnce, 1);
    EXPECT_EQ(gate.calls, 2);
}

TEST(TintSearchScheduler, CancelOutdatesWithoutScheduling)
{
    SearchScheduler s;
    FakeClock clock;
    clock.Install(s);
    Gate gate;
    gate.Install(s);

    s.Schedule();
    s.Cancel();  // cancelled while pending: idle at once, nothing starts
    EXPECT_TRUE(s.Idle());
    EXPECT_FALSE(s.NeedsPolling());
    // Long past the old deadline, which shows that the cancelled request is gone and not just
    // delayed.
    clock.t += 1s;
    EXPECT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Nothing);
    EXPECT_EQ(gate.calls, 0);

    s.Schedule();
    clock.t += 120ms;
    ASSERT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Started);
    s.Cancel();  // cancelled while running: stale, idle, still polled
    EXPECT_TRUE(s.Idle());
    // Idle says that no result is awaited, but the cancelled worker must still be collected, so
    // ticks have to go on until it has ended.
    EXPECT_TRUE(s.NeedsPolling());
    EXPECT_EQ(TickUntilCollected(s).outcome, Outcome::Nothing);
    EXPECT_TRUE(gate.sawCancel);
    EXPECT_FALSE(s.NeedsPolling());
}

TEST(TintSearchScheduler, FailuresOfCurrentSearchesAreReportedStaleOnesDropped)
{
    // Shared by the three blocks and declared outside them, so it outlives each scheduler. Time
    // simply runs on from one block to the next.
    FakeClock clock;
    {
        SearchScheduler s;
        clock.Install(s);
        // Thrown on the worker, yet it must surface as the outcome of a tick and not escape from
        // OnTick.
        s.search = [](const auto&, const auto&, const auto*) -> FitResult { throw std::bad_alloc(); };
        s.Schedule();
        clock.t += 120ms;
        ASSERT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Started);
        EXPECT_EQ(TickUntilCollected(s).outcome, Outcome::Failed);
        EXPECT_TRUE(s.Idle());
    }
    {
        SearchScheduler s;
        clock.Install(s);
        s.search = [](const auto&, const auto&, const auto*) -> FitResult { throw std::runtime_error("worker"); };
        s.Schedule();
        clock.t += 120ms;
        ASSERT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::Started);
        // The search still throws, but it is outdated by now, so its failure is not reported.
        s.Cancel();
        EXPECT_EQ(TickUntilCollected(s).outcome, Outcome::Nothing);
    }
    {
        SearchScheduler s;
        clock.Install(s);
        // Fails in the launch itself, as when the system has no thread to give. No search exists
        // then, so the tick reports it at once.
        s.launch = [](std::function<FitResult()>) -> std::future<FitResult> {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        s.Schedule();
        clock.t += 120ms;
        EXPECT_EQ(s.OnTick(kSamples, kShift).outcome, Outcome::StartFailed);
        EXPECT_FALSE(s.HoldsSearch());
        // The request is used up by the failed start; left pending, it would be tried again on
        // every tick.
        EXPECT_FALSE(s.searchPending);
        EXPECT_FALSE(s.NeedsPolling());
        EXPECT_TRUE(s.Idle());
    }
}

// The worker works on its own copies: the caller's samples may change or
// go away while it runs.
TEST(TintSearchScheduler, WorkerOwnsCopiesOfItsInput)
{
    SearchScheduler s;
    FakeClock clock;
    clock.Install(s);
    // Holds the worker back until the caller's vector has been changed and destroyed.
    std::atomic<bool> go{false};
    s.search = [&go](const std::vector<tint::Sample>& samples, const tint::HslShift& shift, const auto*) {
        while (!go.load())
            std::this_thread::yield();
        FitResult r;
        // The result's colour fields carry out what the worker saw: the sample count, the first
        // sample's red and the hue.
        r.red = int(samples.size());
        r.green = samples.empty() ? 0 : samples[0].rgb.red;
        r.blue = shift.hue;
        return r;
    };
    {
        std::vector<tint::Sample> samples{{{77, 0, 0}, 0.5}, {{1, 2, 3}, 0.5}};
        s.Schedule();
        clock.t += 120ms;
        ASSERT_EQ(s.OnTick(samples, {45, 0, 0}).outcome, Outcome::Started);
        // Had the worker kept a reference, it could report 50 samples, or read freed memory,
        // instead of the 2 it was given.
        samples.assign(50, tint::Sample{});
    }
    go = true;
    const SearchScheduler::Tick tick = TickUntilCollected(s);
    ASSERT_EQ(tick.outcome, Outcome::Found);
    EXPECT_EQ(tick.result.red, 2);
    EXPECT_EQ(tick.result.green, 77);
    EXPECT_EQ(tick.result.blue, 45);
}

// Closing the dialog mid-search: the destructor flags the real search and
// waits for it; nothing is left running or leaked.
TEST(TintSearchScheduler, DestructionDuringARealSearchCancelsAndWaits)
{
    const std::vector<tint::Sample> chart = testing_tint::ChartSamples();
    // With no delay the scheduler may be destroyed before the worker has properly begun; the
    // longer ones aim at the middle of the search.
    for (const auto delay : {0ms, 5ms, 40ms}) {
        std::shared_ptr<std::atomic<bool>> flag;
        {
            SearchScheduler s;
            FakeClock clock;
            clock.Install(s);
            // No search is installed here, so the scheduler runs its own default one.
            s.Schedule();
            clock.t += 120ms;
            ASSERT_EQ(s.OnTick(chart, {150, 30, -10}).outcome, Outcome::Started);
            // A second owner of the flag, which keeps it readable after the scheduler is gone.
            flag = s.cancelFlag;
            std::this_thread::sleep_for(delay);
        }
        EXPECT_TRUE(flag->load());
        // The task's share of the flag is gone: the worker has ended.
        EXPECT_EQ(flag.use_count(), 1);
    }
}
