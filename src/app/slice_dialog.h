#pragma once

#include <wx/dialog.h>
#include <wx/image.h>

class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;

// Chooses how to cut one sheet frame into equal pieces.
class SliceDialog : public wxDialog {
public:
    SliceDialog(wxWindow* parent, const wxImage& sheet);
    ~SliceDialog() override;

    wxImage sheet;
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 0;
    wxRadioBox* modeBox = nullptr;
    wxSpinCtrl* widthSpin = nullptr;
    wxSpinCtrl* heightSpin = nullptr;
    wxSpinCtrl* columnsSpin = nullptr;
    wxSpinCtrl* rowsSpin = nullptr;
    wxSpinCtrl* countSpin = nullptr;
    wxStaticText* summaryText = nullptr;

    void UpdateSummary();
    void OnFieldChanged(wxCommandEvent& event);
    void StoreResult(wxCommandEvent& event);
};

// The summary line for a count of pieces of width x height in a grid.
wxString SliceSummary(int count, int width, int height, int columns, int rows);
