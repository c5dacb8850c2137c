#include "views/preview_panel.h"

#include <wx/sizer.h>

#include "views/preview_canvas.h"
#include "views/theme_palette.h"

wxBEGIN_EVENT_TABLE(PreviewPanel, wxPanel)
wxEND_EVENT_TABLE()

PreviewPanel::PreviewPanel(wxWindow* parent, const std::vector<wxImage>* frameList)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      frames(frameList)
{
    timer.SetOwner(this, 6205);
    SetBackgroundColour(ThemeBackground());
    canvas = new PreviewCanvas(this);
    controls = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(canvas, 1, wxEXPAND);
    sizer->Add(controls, 0, wxEXPAND);
    SetSizer(sizer);
    UpdateControls();
}

PreviewPanel::~PreviewPanel()
{
    timer.Stop();
}

void PreviewPanel::UpdateControls() {}

void PreviewPanel::ShowCurrentFrame(bool) {}
