#include "app/quorvel_app.h"

#include <gtk/gtk.h>

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "app/appearance.h"
#include "app/first_show.h"
#include "app/logic/theme_choice.h"
#include "app/main_frame.h"
#include "app/logic/settings.h"
#include "document/file_names.h"
#include "views/theme_palette.h"

// The application factory, registered by main (a static registration here
// would be dropped with this object file when linking from the library).
wxAppConsole* CreateApplication()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    return new QuorvelApp;
}

QuorvelApp& wxGetApp()
{
    return *static_cast<QuorvelApp*>(wxApp::GetInstance());
}

void SetDefaultWindowIcons()
{
    const wxString prefix = wxStandardPaths::Get().GetInstallPrefix() + "/share/icons/hicolor";
    if (!wxDirExists(prefix))
        return;
    // A damaged icon file must not pop up an error box at start-up.
    wxLogNull noLog;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle bundle;
    wxDir dir(prefix);
    if (!dir.IsOpened())
        return;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name)) {
        const wxString file = prefix + "/" + name + "/apps/Quorvel.png";
        if (wxFileExists(file))
            bundle.AddIcon(file, wxBITMAP_TYPE_PNG);
    }
    const size_t count = bundle.GetIconCount();
    if (count == 0)
        return;
    GList* list = nullptr;
    for (size_t i = count; i-- > 0;) {
        wxIcon icon = bundle.GetIconByIndex(i);
        if (icon.IsOk() && icon.GetPixbuf())
            list = g_list_prepend(list, icon.GetPixbuf());
    }
    if (list) {
        gtk_window_set_default_icon_list(list);
        g_list_free(list);
    }
}

void OpenGlobalSettings()
{
    wxLog* previous = wxLog::GetActiveTarget();
    auto* recorder = new StartupLogRecorder;
    wxLog::SetActiveTarget(recorder);
    wxConfigBase* settings = MigrateSettings(SettingsFilePath(), "Quorvel", "ostwyn", recorder);
    delete wxConfigBase::Set(settings);
    // The recorder swallowed the toolkit's messages; they are dropped here.
    wxLog::SetActiveTarget(previous);
    delete recorder;
}

void ApplyStoredAppearance()
{
    wxString text;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        text = config->Read("/Appearance/Theme", "system");
    ThemeChoice = ThemeChoiceFromText(text);
    ApplyAppearance(ThemeChoice);
    darkAppearance = DarkAppearanceShown(ThemeChoice);
}

bool QuorvelApp::OnInit()
{
    // A stray wxConfigBase::Get() must never create a settings file of its own.
    wxConfigBase::DontCreateOnDemand();
    if (!wxApp::OnInit())
        return false;
    wxInitAllImageHandlers();
    SetDefaultWindowIcons();
    SetAppDisplayName("Quorvel");
    SetVendorDisplayName("ostwyn.example");
    OpenGlobalSettings();
    ApplyStoredAppearance();
    frame = new MainFrame();
    frame->Show(true);
    // Whatever the file or the settings have to say is said once the window
    // is on screen, and the settings notice after the file's own status.
    RunOnceOnScreen(*frame, [this] {
        if (!fileToOpen.empty()) {
            const wxString path = fileToOpen;
            fileToOpen.clear();
            frame->OpenFile(path);
        }
        frame->ShowSettingsNotice();
    });
    return true;
}

int QuorvelApp::OnExit()
{
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}

void QuorvelApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("sprite file to open", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool QuorvelApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (parser.GetParamCount() > 0)
        fileToOpen = PathFromArgument(parser.GetParam(0));
    return wxApp::OnCmdLineParsed(parser);
}
