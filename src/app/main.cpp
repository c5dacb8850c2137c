#include <wx/app.h>
#include <wx/log.h>

#include "app/quorvel_app.h"

int main(int argc, char** argv)
{
    // Written out rather than wxIMPLEMENT_APP, which turns assertions off
    // only with NDEBUG: here they are off in every build, and debug messages
    // are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInitializerFunction(CreateApplication);
    return wxEntry(argc, argv);
}
