#include <wx/app.h>
#include <wx/log.h>

#include "app/quorvel_app.h"

int main(int argc, char** argv)
{
    // Toolkit assertions are ignored and debug messages dropped in every build.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
