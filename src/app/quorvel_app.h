#pragma once

#include <wx/app.h>
#include <wx/cmdline.h>

class MainFrame;

class QuorvelApp : public wxApp {
public:
    MainFrame* frame = nullptr;
    wxString fileToOpen;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
};

// Sets the default window icons from the icon theme folder of the install
// prefix; does nothing when none are found.
void SetDefaultWindowIcons();

// The settings path start-up uses, then the global settings object on it.
void OpenGlobalSettings();

// Reads "/Appearance/Theme" and applies it (ThemeChoice, darkAppearance).
void ApplyStoredAppearance();

wxAppConsole* CreateApplication();
QuorvelApp& wxGetApp();
