#include "app/main_frame.h"

void MainFrame::OnUserGuide(wxCommandEvent&) {}

void MainFrame::OnAbout(wxCommandEvent&) {}
