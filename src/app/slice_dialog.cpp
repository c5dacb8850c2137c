/*
 * Works out how a sheet image is cut into equal frames, from either a frame size or a grid of
 * columns and rows. A change to the mode or a spin field runs UpdateSummary, which derives the
 * other pair of numbers, limits the frame count to the cells of the grid and rewrites the summary
 * line. OK runs that pass once more, then stores the frame size and count in the public members
 * for the caller to read. Division is by whole numbers, so pixels left over at the right and
 * bottom edges belong to no cell.
 */
#include "app/slice_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

struct SheetSize {
    int width, height;
};

// An image that is not loaded counts as 1 x 1, so spin ranges never end below their minimum of 1.
SheetSize UsableSize(const wxImage& sheet)
{
    if (!sheet.IsOk())
        return {1, 1};
    return {sheet.GetWidth(), sheet.GetHeight()};
}

}  // namespace

// Each noun gets its own singular or plural: 1 frame of 32 x 48 gives "1 frame, 32 x 48 pixels (1
// column, 1 row).", while 6 give "6 frames, 32 x 48 pixels each (3 columns, 2 rows)."
wxString SliceSummary(int count, int width, int height, int columns, int rows)
{
    const wxString first = count == 1 ? wxString("1 frame") : wxString::Format("%d frames", count);
    return wxString::Format("%s, %d x %d pixels%s (%d %s, %d %s).", first, width, height, count == 1 ? "" : " each",
                            columns, columns == 1 ? "column" : "columns", rows, rows == 1 ? "row" : "rows");
}

SliceDialog::SliceDialog(wxWindow* parent, const wxImage& sheetImage)
    : wxDialog(parent, wxID_ANY, "Slice Into Frames", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      sheet(sheetImage)
{
    const SheetSize size = UsableSize(sheet);
    const int W = size.width, H = size.height;
    // The first proposal is the largest square that fits: a 320 x 64 sheet starts with 64 x 64
    // frames, 5 columns and 1 row.
    const int side = std::max(1, std::min(W, H));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::Format("Sheet is %d x %d pixels.", W, H)), 0, wxALL, 8);

    const wxString modes[] = {"By frame size", "By columns and rows"};
    modeBox = new wxRadioBox(this, wxID_ANY, "Slice", wxDefaultPosition, wxDefaultSize, 2, modes, 1,
                             wxRA_SPECIFY_COLS);
    modeBox->SetSelection(0);
    top->Add(modeBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* fields = new wxFlexGridSizer(2, 8, 8);
    auto addField = [&](const wxString& label, int minimum, int maximum, int initial) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, minimum, maximum, initial);
        fields->Add(spin, 0, wxEXPAND);
        return spin;
    };
    widthSpin = addField("Frame width:", 1, W, side);
    heightSpin = addField("Frame height:", 1, H, side);
    columnsSpin = addField("Columns:", 1, W, std::max(1, W / side));
    rowsSpin = addField("Rows:", 1, H, std::max(1, H / side));
    // UpdateSummary lowers this count to the number of cells but leaves a smaller one alone, so
    // the dialog opens with 1 frame and not with the full grid.
    countSpin = addField("Frame count:", 1, 65535, 1);
    top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    summaryText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    // Room for the largest numbers is reserved now, because the label is still empty when
    // SetSizerAndFit measures it.
    summaryText->SetMinSize(
        summaryText->GetTextExtent(wxString::Format("%d frames, %d x %d pixels each (%d columns, %d rows).",
                                                    countSpin->GetMax(), W, H, W, H)));
    top->Add(summaryText, 0, wxALL, 8);
    top->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
             wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);

    Bind(wxEVT_RADIOBOX, &SliceDialog::OnFieldChanged, this);
    Bind(wxEVT_SPINCTRL, &SliceDialog::OnFieldChanged, this);
    Bind(wxEVT_BUTTON, &SliceDialog::StoreResult, this, wxID_OK);
    UpdateSummary();
}

SliceDialog::~SliceDialog() = default;

void SliceDialog::UpdateSummary()
{
    const SheetSize size = UsableSize(sheet);
    const int mode = modeBox->GetSelection();
    // The disabled pair keeps its own numbers, which count again when the user switches back.
    widthSpin->Enable(mode == 0);
    heightSpin->Enable(mode == 0);
    columnsSpin->Enable(mode != 0);
    rowsSpin->Enable(mode != 0);

    int width, height, columns, rows;
    if (mode == 0) {
        width = std::max(1, widthSpin->GetValue());
        height = std::max(1, heightSpin->GetValue());
        // A 100 pixel wide sheet with 30 pixel frames gives 3 columns. A result of 0 is raised to
        // 1.
        columns = std::max(1, size.width / width);
        rows = std::max(1, size.height / height);
    } else {
        columns = std::max(1, columnsSpin->GetValue());
        rows = std::max(1, rowsSpin->GetValue());
        width = std::max(1, size.width / columns);
        height = std::max(1, size.height / rows);
    }
    // Multiplied as long long, since a large sheet cut into single pixels can have more cells than
    // an int holds.
    const long long cells = (long long)columns * rows;
    if (countSpin->GetValue() > cells || countSpin->GetValue() < 1)
        countSpin->SetValue(int(std::min<long long>(cells, countSpin->GetMax())));
    summaryText->SetLabel(SliceSummary(countSpin->GetValue(), width, height, columns, rows));
    Layout();
}

void SliceDialog::OnFieldChanged(wxCommandEvent&)
{
    UpdateSummary();
}

void SliceDialog::StoreResult(wxCommandEvent& event)
{
    // GTK commits a typed value late, so the fields are read and limited
    // here again rather than trusting the last change event.
    UpdateSummary();
    const int W = sheet.IsOk() ? sheet.GetWidth() : 0;
    const int H = sheet.IsOk() ? sheet.GetHeight() : 0;
    // UpdateSummary does not write its derived size into the disabled fields, so the grid mode
    // divides again here: 100 pixels in 3 columns give a width of 33.
    if (modeBox->GetSelection() == 1) {
        frameWidth = std::max(1, W / std::max(1, columnsSpin->GetValue()));
        frameHeight = std::max(1, H / std::max(1, rowsSpin->GetValue()));
    } else {
        frameWidth = widthSpin->GetValue();
        frameHeight = heightSpin->GetValue();
    }
    frameCount = countSpin->GetValue();
    // Lets the dialog's own OK handling run, which closes it.
    event.Skip();
}
