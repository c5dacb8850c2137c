#include <vector>

#include <wx/app.h>
#include <wx/log.h>

#include "app/quorvel_app.h"
#include "document/file_names.h"

int main(int argc, char** argv)
{
    // Written out rather than wxIMPLEMENT_APP, which turns assertions off
    // only with NDEBUG: here they are off in every build, and debug messages
    // are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInitializerFunction(CreateApplication);

    // The toolkit would decode the arguments in the locale and drop a file
    // name that is not text in it; decoded here, every byte survives.
    std::vector<wxString> arguments;
    arguments.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i)
        arguments.push_back(ArgumentFromBytes(argv[i]));
    std::vector<wxChar*> wideArgv;
    wideArgv.reserve(arguments.size() + 1);
    for (wxString& argument : arguments)
        wideArgv.push_back(const_cast<wxChar*>(argument.wc_str()));
    wideArgv.push_back(nullptr);
    return wxEntry(argc, wideArgv.data());
}
