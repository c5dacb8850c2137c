/*
 * Builds a small dialog without a resize border from one vertical sizer: texts, a separating line
 * and an OK button. The dialog owns its child controls and deletes them with itself.
 */
#include "app/about_dialog.h"

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

AboutDialog::AboutDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "About Quorvel", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(this, wxID_ANY, "Quorvel", wxDefaultPosition, wxDefaultSize, 0, "staticText");
    wxFont font = name->GetFont();
    // Relative to the default font, so 11 points become 15; the font is a copy and changes the
    // label only through SetFont below.
    font.SetPointSize(font.GetPointSize() + 4);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    name->SetFont(font);
    sizer->Add(name, 0, wxALL, 12);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Version 1.3.0", wxDefaultPosition, wxDefaultSize, 0, "staticText"),
               0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    // Plain text on purpose: nothing here opens a browser.
    sizer->Add(new wxStaticText(this, wxID_ANY, "https://ostwyn.example/quorvel", wxDefaultPosition, wxDefaultSize,
                                0, "staticText"),
               0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
               wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxALL, 12);
    // Sizes the dialog to its contents, so it must follow the last Add; centring in turn needs
    // that final size.
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

AboutDialog::~AboutDialog() = default;
