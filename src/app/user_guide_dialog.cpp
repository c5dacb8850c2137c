/*
 * Shows the guide text embedded in the program in a scrollable text field above an OK button.
 */
#include "app/user_guide_dialog.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "embedded_resources.h"

// HelpDialog converts this with FromAscii, so the guide has to stay plain 7-bit ASCII.
const char* UserGuideText()
{
    return k_user_guide;
}

HelpDialog::HelpDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "User Guide", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // wxHSCROLL keeps lines unwrapped.
    auto* text = new wxTextCtrl(this, wxID_ANY, wxString::FromAscii(UserGuideText()), wxDefaultPosition,
                                wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL, wxDefaultValidator,
                                "text");
    text->SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)));
    text->SetMinSize(wxSize(640, 460));
    // GTK leaves the caret, and the view, at the end of the text.
    text->SetInsertionPoint(0);
    // Moving the caret alone need not scroll the view.
    text->ShowPosition(0);
    // Proportion 1 gives the text all the extra height when the window grows.
    sizer->Add(text, 1, wxEXPAND | wxALL, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

HelpDialog::~HelpDialog() = default;
