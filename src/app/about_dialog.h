#pragma once

#include <wx/dialog.h>

// Product name, version and the maker's web address.
class AboutDialog : public wxDialog {
public:
    explicit AboutDialog(wxWindow* parent);
    ~AboutDialog() override;
};
