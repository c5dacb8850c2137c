// Entry point of the GUI tests: one wx application on the Xvfb display for
// the whole binary, a watchdog per test, and a hook that fails any modal
// dialog nobody scripted instead of letting it hang the run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        // The toolkit's own error messages go to the test's output instead
        // of popping up log windows.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
};

class StrayDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        // ADD_FAILURE records the failure and lets the test run on. Returning anything but
        // wxID_NONE makes ShowModal return that value at once without showing the dialog, so the
        // caller sees a Cancel.
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().ToStdString();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Ends the process when one test runs too long (a dialog waiting for input).
class Watchdog : public testing::EmptyTestEventListener {
public:
    explicit Watchdog(int seconds) : limit_(seconds), thread_([this] { Run(); }) {}
    ~Watchdog() override
    {
        {
            // stop_ changes under the lock, so Run cannot check it and then miss the wake-up. The
            // inner scope frees mutex_ before join, because Run must take it again to leave its
            // wait.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void OnTestStart(const testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(limit_);
        armed_ = true;
        // Moves Run out of its untimed wait, or makes it wait again on the new deadline.
        wake_.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Needs no wake-up: Run may sleep on to the old deadline, then finds armed_ false and goes
        // back to the untimed wait.
        armed_ = false;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!armed_) {
                wake_.wait(lock);
                continue;
            }
            // A timeout can be reported just as the next test moves the deadline, so the clock is
            // checked again under the lock. If a test starts at 0 s and the next one at 89.9 s, a
            // wake-up at 90 s sees a deadline of 179.9 s and waits on.
            if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stop_ &&
                std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "\n%s timed out after %d s\n", name_.c_str(), limit_);
                std::fflush(stderr);
                // Skips destructors and exit handlers, which could block while the main thread is
                // stuck in the test.
                _exit(3);
            }
        }
    }
    int limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_{};
    bool armed_ = false;
    bool stop_ = false;
    // Declared last so that the mutex, the condition variable and the flags exist before the
    // thread starts reading them.
    std::thread thread_;
};

class WxEnvironment : public testing::Environment {
public:
    WxEnvironment(int argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override
    {
        // Set before wxEntryStart, which then uses this object as the application. wxEntryCleanup
        // deletes it.
        wxApp::SetInstance(new TestApp);
        if (!wxEntryStart(argc_, argv_)) {
            std::fprintf(stderr, "could not start the toolkit (is DISPLAY set?)\n");
            std::exit(2);
        }
        wxSetAssertHandler(nullptr);
        wxLog::SetLogLevel(wxLOG_Info);
        // The application's own main loop is not run, so a loop is made active by hand for code
        // that asks for the active one. wxEntryStart does not call OnInit either, hence CallOnInit
        // below.
        loop_ = new wxEventLoop;
        wxEventLoopBase::SetActive(loop_);
        wxTheApp->CallOnInit();
        hook_.Register();
    }

    void TearDown() override
    {
        hook_.Unregister();
        if (wxTheApp)
            wxTheApp->OnExit();
        // Cleared before the delete so that the toolkit keeps no pointer to a dead loop.
        wxEventLoopBase::SetActive(nullptr);
        delete loop_;
        wxEntryCleanup();
    }

private:
    int argc_;
    char** argv_;
    wxEventLoop* loop_ = nullptr;
    StrayDialogHook hook_;
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv, so the toolkit gets what is
    // left. The framework owns and deletes both the environment and the listener.
    testing::AddGlobalTestEnvironment(new WxEnvironment(argc, argv));
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(90));
    return RUN_ALL_TESTS();
}
