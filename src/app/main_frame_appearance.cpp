/*
 * Stores the appearance choice, applies it, and repaints the toolbar icon, grid and preview in
 * matching colours. OnAppearance handles the menu and OnSysColourChanged follows the system; both
 * set darkAppearance before calling ApplyTheme.
 */
#include <wx/config.h>
#include <wx/toolbar.h>

#include "app/appearance.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "app/logic/settings.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

void MainFrame::ApplyTheme()
{
    // Any of these windows may still be null, so each is tested before it is recoloured.
    if (toolbar)
        toolbar->SetToolNormalBitmap(ID_USER_GUIDE, MakeHelpIcon(ThemeGlyph(), toolBitmapSize));
    const wxColour& background = ThemeBackground();
    if (grid) {
        grid->SetBackgroundColour(background);
        grid->Refresh();
    }
    if (preview) {
        preview->SetBackgroundColour(background);
        if (preview->canvas) {
            preview->canvas->SetBackgroundColour(background);
            preview->canvas->Refresh();
        }
        preview->Refresh();
    }
    Refresh();
}

void MainFrame::OnAppearance(wxCommandEvent& event)
{
    wxString text = "system";
    ThemeChoice = 0;
    if (event.GetId() == ID_THEME_LIGHT) {
        ThemeChoice = 1;
        text = "light";
    } else if (event.GetId() == ID_THEME_DARK) {
        ThemeChoice = 2;
        text = "dark";
    }
    // Get(false) creates no settings object. Without one the choice still applies, for this run
    // only.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        // Only this key: the rest of the file may be another instance's.
        UpdateSettings(*config, [text](wxConfigBase& settings) { settings.Write("/Appearance/Theme", text); });
        ShowSettingsNotice();
    }
    const wxCompat::AppearanceResult result = ApplyAppearance(ThemeChoice);
    darkAppearance = DarkAppearanceShown(ThemeChoice);
    ApplyTheme();
    // The notice appears at most once per run, however often the choice changes.
    if (result == wxCompat::AppearanceResult::CannotChange && !restartNoticeShown) {
        restartNoticeShown = true;
        AppPrompts().Message(this, "Restart Quorvel to apply this appearance to menus, dialogs, and window borders.",
                             "Appearance", wxOK | wxICON_INFORMATION);
    }
}

void MainFrame::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // A fixed light or dark choice ignores system changes. The comparison skips repainting when
    // darkness is unchanged.
    if (ThemeChoice == 0) {
        const bool dark = DarkAppearanceFor(0);
        if (dark != darkAppearance) {
            darkAppearance = dark;
            ApplyTheme();
        }
    }
    // Skipping lets wxWidgets go on with its own handling, which passes the change to child
    // windows.
    event.Skip();
}
