#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

// The toolkit started for a benchmark program that makes real windows on the
// display: a plain wxApp, image handlers, quiet logs and an active event loop,
// all torn down when it ends.
class GuiBenchSession {
public:
    GuiBenchSession(int& argc, char** argv)
    {
        wxApp::SetInstance(new wxApp);
        started_ = wxEntryStart(argc, argv);
        if (!started_)
            return;
        wxLog::EnableLogging(false);
        wxInitAllImageHandlers();
        loop_ = std::make_unique<wxEventLoop>();
        wxEventLoopBase::SetActive(loop_.get());
    }
    ~GuiBenchSession()
    {
        if (!started_)
            return;
        wxEventLoopBase::SetActive(nullptr);
        wxEntryCleanup();
        loop_.reset();
    }
    GuiBenchSession(const GuiBenchSession&) = delete;
    GuiBenchSession& operator=(const GuiBenchSession&) = delete;

    bool Started() const { return started_; }

private:
    bool started_ = false;
    std::unique_ptr<wxEventLoop> loop_;
};
