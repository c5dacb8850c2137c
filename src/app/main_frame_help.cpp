/*
 * Opens the user guide and the about box as modal dialogs, built anew on each call.
 */
#include "app/main_frame.h"

#include "app/about_dialog.h"
#include "app/prompts.h"
#include "app/user_guide_dialog.h"

void MainFrame::OnUserGuide(wxCommandEvent&)
{
    HelpDialog dialog(this);
    AppPrompts().ShowModal(dialog);
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    AboutDialog dialog(this);
    AppPrompts().ShowModal(dialog);
}
