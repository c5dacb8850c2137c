#pragma once

#include <wx/dialog.h>

// The built-in user guide: a resizable window around a read-only,
// monospaced text field, so the shortcut table's columns line up.
class HelpDialog : public wxDialog {
public:
    explicit HelpDialog(wxWindow* parent);
    ~HelpDialog() override;
};

// The guide's text, as built into the program.
const char* UserGuideText();
