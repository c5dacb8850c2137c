/*
 * Finds the TINT values that come closest to an HSL shift chosen by the user, and shows the
 * original, the HSL target and the TINT result side by side. A new source or shift refreshes the
 * previews and starts a search; a timer polls the scheduler and puts the result into the TINT
 * fields. A TINT value entered by hand cancels the search and takes its place. tintCurrent says
 * whether tintValues may stand for the present source and shift, and the copy and apply buttons
 * depend on it. Nothing here recolours the document: Apply only closes the dialog with wxID_OK.
 */
#include "app/tint_dialog.h"

#include <algorithm>
#include <climits>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/tint_preview.h"
#include "document/sprite_document.h"
#include "tint/colour_chart.h"
#include "tint/tint_dialog_state.h"
#include "tint/tint_image.h"

namespace {

// WidestStatus measures the three failure texts by name, so a new one has to be added to its list
// as well or it may not fit the dialog.
const char* const kSearchFailed =
    "Could not find matching TINT values. Enter them manually or change an HSL setting to retry.";

const char* const kNoVisiblePixels = "No visible pixels in this frame. Choose another frame or the color chart.";
const char* const kCopyFailed = "Could not copy the command. The text is selected so you can copy it manually.";

// Largest shift either way for hue, saturation and lightness, in the order of hslSliders. Typed
// values are clamped to the same limits.
constexpr int kHslLimit[3] = {180, 100, 100};

// The widest line the status can show, so the dialog is made wide enough
// for it: a manual TINT with a three-digit difference (digits differ in
// width in some fonts), or one of the failures.
int WidestStatus(const wxWindow& label)
{
    int widest = 0;
    // Tries 111.1, 222.2 and so on up to 999.9, which puts each digit from 1 to 9 in all four
    // places.
    for (int digit = 1; digit <= 9; ++digit)
        widest = std::max(widest, label.GetTextExtent(TintDifferenceStatus(true, 111.1 * digit)).x);
    for (const char* text : {kSearchFailed, kNoVisiblePixels, kCopyFailed})
        widest = std::max(widest, label.GetTextExtent(text).x);
    return widest;
}

// False unless the whole text is a number, so the text handlers ignore a field that is empty or
// holds just a minus sign while the user types.
bool ParseInt(const wxString& text, long& value)
{
    return text.ToLong(&value, 10);
}

}  // namespace

wxString TintDifferenceStatus(bool manual, double difference)
{
    return wxString::Format("%sColor difference from the HSL preview (%.1f). Lower is closer. Zero is an exact match.",
                            manual ? "Manual TINT. " : "", difference);
}

// Creates the controls from top to bottom before the first UpdateSource, which writes to previews,
// fields, status and buttons and needs them all to exist. selected is the number of selected
// frames, used for the "Apply to" list and the button state.
TintDialog::TintDialog(wxWindow* parent, const SpriteDocument& doc, int currentFrame, unsigned long selected)
    : wxDialog(parent, wxID_ANY, "HSL to TINT", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      document(doc), selectedCount(selected), timer(this)
{
    const int maxFrame = MaxFrame();
    const bool hasFrames = !document.frames.empty();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Adjust hue, saturation, and lightness to find the closest CAOS TINT settings."),
             0, wxALL, 8);

    auto* sourceRow = new wxBoxSizer(wxHORIZONTAL);
    sourceRow->Add(new wxStaticText(this, wxID_ANY, "Preview:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    sourceChoice = new wxChoice(this, wxID_ANY);
    // Without frames the chart moves up to entry 0, so the selection index alone does not identify
    // the source. UpdateSource tests for an empty document first.
    if (hasFrames)
        sourceChoice->Append("Document frame");
    sourceChoice->Append("Color chart");
    sourceChoice->SetSelection(0);
    sourceRow->Add(sourceChoice, 0, wxRIGHT, 8);
    sourceRow->Add(new wxStaticText(this, wxID_ANY, "Frame:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // A currentFrame outside the document is pulled into range: with 10 frames, -1 starts at 0 and
    // 12 starts at 9.
    frameSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                               maxFrame, std::clamp(currentFrame, 0, maxFrame));
    sourceRow->Add(frameSpin, 0, wxRIGHT, 8);
    frameRangeLabel = new wxStaticText(
        this, wxID_ANY, hasFrames ? wxString::Format("(0 to %d)", maxFrame) : wxString("(no document frames)"));
    sourceRow->Add(frameRangeLabel, 0, wxALIGN_CENTER_VERTICAL, 0);
    top->Add(sourceRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    const char* const titles[3] = {"Original", "HSL target", "Engine TINT"};
    // The index is used throughout for both preview arrays: 0 is the original, 1 the HSL target
    // and 2 the TINT result.
    for (int i = 0; i < 3; ++i) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* title = new wxStaticText(this, wxID_ANY, titles[i]);
        title->SetFont(title->GetFont().Bold());
        column->Add(title, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
        sourcePreviews[i] = new TintPreview(this, false);
        column->Add(sourcePreviews[i], 1, wxEXPAND, 0);
        stripPreviews[i] = new TintPreview(this, true);
        stripPreviews[i]->SetToolTip("Compare the same colors across all three previews.");
        column->Add(stripPreviews[i], 0, wxEXPAND | wxTOP, 4);
        previewRow->Add(column, 1, wxEXPAND | wxRIGHT, i < 2 ? 8 : 0);
    }
    top->Add(previewRow, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* hslBox = new wxStaticBoxSizer(wxVERTICAL, this, "HSL target");
    wxStaticBox* hslParent = hslBox->GetStaticBox();
    auto* hslGrid = new wxFlexGridSizer(3, 4, 8);
    hslGrid->AddGrowableCol(1, 1);
    const char* const hslLabels[3] = {"Hue (degrees)", "Saturation (%)", "Lightness (%)"};
    for (int i = 0; i < 3; ++i) {
        const int limit = kHslLimit[i];
        hslGrid->Add(new wxStaticText(hslParent, wxID_ANY, hslLabels[i]), 0, wxALIGN_CENTER_VERTICAL, 0);
        hslSliders[i] = new wxSlider(hslParent, wxID_ANY, 0, -limit, limit, wxDefaultPosition, wxDefaultSize,
                                     wxSL_HORIZONTAL);
        // i is captured by value, because the handler runs long after the loop has ended.
        hslSliders[i]->Bind(wxEVT_SLIDER, [this, i](wxCommandEvent&) { OnHslSlider(i); });
        hslGrid->Add(hslSliders[i], 1, wxEXPAND, 0);
        hslSpins[i] = new wxSpinCtrl(hslParent, wxID_ANY, "0", wxDefaultPosition, wxSize(90, -1), wxSP_ARROW_KEYS,
                                     -limit, limit, 0);
        // GTK's spin button with its two buttons needs more than 90 pixels;
        // squeezed, it hides the + button and logs layout errors.
        hslSpins[i]->SetMinSize(wxSize(std::max(90, hslSpins[i]->GetBestSize().x), -1));
        hslSpins[i]->Bind(wxEVT_SPINCTRL, [this, i](wxSpinEvent& event) { OnHslSpin(i, event.GetPosition()); });
        // Follows the typing itself, so the previews need not wait for a spin event. Both handlers
        // may report the same value; TakeHslValues drops the repeat.
        hslSpins[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent& event) { OnHslText(i, event.GetString()); });
        hslGrid->Add(hslSpins[i], 0, wxEXPAND, 0);
    }
    hslBox->Add(hslGrid, 0, wxEXPAND | wxALL, 8);
    auto* resetButton = new wxButton(hslParent, wxID_ANY, "Reset");
    resetButton->Bind(wxEVT_BUTTON, &TintDialog::OnResetHsl, this);
    hslBox->Add(resetButton, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(hslBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* tintBox = new wxStaticBoxSizer(wxVERTICAL, this, "Engine TINT (0 to 255; 128 is neutral)");
    wxStaticBox* tintParent = tintBox->GetStaticBox();
    auto* tintGrid = new wxFlexGridSizer(2, 5, 4, 8);
    for (int c = 0; c < 5; ++c)
        tintGrid->AddGrowableCol(c, 1);
    const char* const tintLabels[5] = {"Red", "Green", "Blue", "Rotation", "Swap"};
    for (const char* label : tintLabels)
        tintGrid->Add(new wxStaticText(tintParent, wxID_ANY, label), 0, 0, 0);
    // These fields fill the grid's second row, under the labels, and share their index with
    // tintValues.
    for (int i = 0; i < 5; ++i) {
        tintSpins[i] = new wxSpinCtrl(tintParent, wxID_ANY, "128", wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, 0, 255, 128);
        tintSpins[i]->Bind(wxEVT_SPINCTRL, [this, i](wxSpinEvent& event) { OnTintValue(i, event.GetPosition()); });
        tintSpins[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent& event) { OnTintText(i, event.GetString()); });
        tintGrid->Add(tintSpins[i], 1, wxEXPAND, 0);
    }
    tintBox->Add(tintGrid, 0, wxEXPAND | wxALL, 8);
    top->Add(tintBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    statusText = new wxStaticText(this, wxID_ANY, " ");
    statusText->SetMinSize(wxSize(WidestStatus(*statusText), -1));
    top->Add(statusText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* commandRow = new wxBoxSizer(wxHORIZONTAL);
    commandText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    commandText->SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)));
    commandRow->Add(commandText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    copyButton = new wxButton(this, wxID_ANY, "Copy command");
    copyButton->Bind(wxEVT_BUTTON, &TintDialog::OnCopyCommand, this);
    commandRow->Add(copyButton, 0, 0, 0);
    top->Add(commandRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* applyRow = new wxBoxSizer(wxHORIZONTAL);
    applyRow->Add(new wxStaticText(this, wxID_ANY, "Apply to:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    applyToChoice = new wxChoice(this, wxID_ANY);
    applyToChoice->Append(wxString::Format("Selected frames (%zu)", selectedCount));
    applyToChoice->Append(wxString::Format("All frames (%zu)", document.frames.size()));
    // With nothing selected the list starts on "All frames".
    applyToChoice->SetSelection(selectedCount == 0 ? 1 : 0);
    applyToChoice->Enable(hasFrames);
    applyToChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateButtons(); });
    applyRow->Add(applyToChoice, 0, wxRIGHT, 8);
    applyRow->AddStretchSpacer(1);
    applyButton = new wxButton(this, wxID_OK, "Apply TINT");
    applyButton->SetToolTip(
        "Recolor the chosen frames at full resolution and keep their transparency. One Undo restores all affected "
        "frames.");
    applyButton->Bind(wxEVT_BUTTON, &TintDialog::OnApply, this);
    applyRow->Add(applyButton, 0, wxRIGHT, 8);
    applyRow->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, 0, 0);
    top->Add(applyRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Enter in a spin field activates the default button on GTK; with none,
    // typing a value and pressing Enter never ends the dialog.
    SetDefaultItem(nullptr);

    SetSizerAndFit(top);
    // The fitted size is also the smallest, so resizing can only enlarge the dialog.
    SetMinSize(GetSize());
    Centre(wxBOTH);

    // Must come before UpdateSource, which shows the strip and derives the HSL and TINT strips
    // from it.
    hueStrip = tint::HueStrip();
    UpdateSource();

    sourceChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateSource(); });
    frameSpin->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { UpdateSource(); });
    frameSpin->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { OnFrameText(event.GetString()); });
    // Binding after UpdateSource loses no tick, since timer events are delivered by the event
    // loop, which has not run in between.
    Bind(wxEVT_TIMER, &TintDialog::OnTimer, this, timer.GetId());
    Bind(wxEVT_SYS_COLOUR_CHANGED, &TintDialog::OnSysColourChanged, this);
}

TintDialog::~TintDialog()
{
    // Stopped outright, because CancelSearch leaves the timer running while the scheduler still
    // holds a search.
    timer.Stop();
    CancelSearch();
    // The scheduler's own destructor waits for a search still running; the
    // flag set above makes it return at its next check.
}

// Index of the last frame, so 10 frames give 9. An empty document gives 0, as size() - 1 would
// wrap around, and the limit keeps the result within the int range of the spin field.
int TintDialog::MaxFrame() const
{
    return document.frames.empty() ? 0 : int(std::min<size_t>(document.frames.size() - 1, size_t(INT_MAX)));
}

// A typedFrame of 0 or more is used in place of the spin field's value; a negative one means the
// field is read. sourceKey names the source on show, -1 for the chart or else the frame index. An
// unchanged key returns early, so a second event for the same frame does not restart the search.
void TintDialog::UpdateSource(int typedFrame)
{
    const bool chart = document.frames.empty() || sourceChoice->GetSelection() != 0;
    const int frame = typedFrame >= 0 ? typedFrame : frameSpin->GetValue();
    const int key = chart ? -1 : std::clamp(frame, 0, MaxFrame());
    if (key == sourceKey)
        return;
    sourceKey = key;
    frameSpin->Enable(!chart);
    frameRangeLabel->Enable(!chart);

    // The colours and samples are derived from this size-limited image, so the three must be
    // renewed together; otherwise the search would match the colours of the previous source.
    sourceImage = tint::LimitSourceSize(chart ? tint::ColourChart() : document.frames[size_t(key)]);
    sourceColours = tint::IndexedColours(sourceImage);
    samples = tint::SampleImage(sourceImage);
    sourcePreviews[0]->SetImage(sourceImage);
    stripPreviews[0]->SetImage(hueStrip);
    UpdateHslPreviews();
    StartSearch();
}

// Does not wait for a running search to end. If the timer is left on here, OnTimer stops it once
// the scheduler needs no more polling.
void TintDialog::CancelSearch()
{
    scheduler.Cancel();
    // A search still running keeps the timer, so its future gets collected.
    if (!scheduler.HoldsSearch())
        timer.Stop();
}

// Runs after a change of source or shift, when the present TINT values no longer answer the
// question. It also ends manual mode, so values entered by hand are replaced by the next result.
void TintDialog::StartSearch()
{
    CancelSearch();
    manualTint = false;
    // With no visible pixels there is nothing to match, and with no shift the neutral TINT is the
    // answer. Both cases finish at once without a search.
    if (samples.empty() || hsl.IsZero()) {
        tintValues = kNeutralTint;
        for (wxSpinCtrl* spin : tintSpins)
            spin->SetValue(128);
        tintCurrent = true;
        UpdateTintPreviews();
        return;
    }
    // Neither samples nor hsl is passed here. OnTick receives them later, so a search starts from
    // the values of that moment.
    scheduler.Schedule();
    // The fields still show the old numbers, and this marks them as out of date for the buttons.
    tintCurrent = false;
    statusText->SetLabelText("Finding the closest TINT...");
    UpdateButtons();
    // A cancelled search may have kept the timer running, and starting it again would put off the
    // next tick.
    if (!timer.IsRunning())
        timer.Start(int(tint::SearchScheduler::kPollInterval.count()), wxTIMER_CONTINUOUS);
}

// Collects results on the GUI thread, so they can go straight into the controls.
void TintDialog::OnTimer(wxTimerEvent&)
{
    const tint::SearchScheduler::Tick tick = scheduler.OnTick(samples, hsl);
    switch (tick.outcome) {
    case tint::SearchScheduler::TickOutcome::Found:
        tintValues = tick.result.Values();
        for (size_t i = 0; i < tintSpins.size(); ++i)
            tintSpins[i]->SetValue(tintValues[i]);
        tintCurrent = true;
        UpdateTintPreviews();
        break;
    // tintCurrent stays false after a failure, so the old numbers do not pass for a match. A new
    // shift, a new source or a TINT value entered by hand leads out of this state.
    case tint::SearchScheduler::TickOutcome::Failed:
    case tint::SearchScheduler::TickOutcome::StartFailed:
        statusText->SetLabelText(kSearchFailed);
        UpdateButtons();
        break;
    case tint::SearchScheduler::TickOutcome::Nothing:
    case tint::SearchScheduler::TickOutcome::Started:
        break;
    }
    // Checked after every outcome, because a tick without a result may mean that a search is still
    // under way.
    if (!scheduler.NeedsPolling())
        timer.Stop();
}

// Redraws what depends on tintValues. Callers set tintValues, tintCurrent and manualTint first,
// since the status line and the buttons are worked out from them here.
void TintDialog::UpdateTintPreviews()
{
    sourcePreviews[2]->SetImage(tint::ApplyToImage(sourceImage, tintValues, tint::RowProgress()));
    stripPreviews[2]->SetImage(tint::ApplyToImage(hueStrip, tintValues, tint::RowProgress()));
    // ChangeValue, unlike SetValue, sends no text event.
    commandText->ChangeValue(TintCommandText(tintValues));
    if (samples.empty()) {
        statusText->SetLabelText(kNoVisiblePixels);
    } else {
        const double difference = tint::ColourDifference(samples, hsl, tintValues);
        statusText->SetLabelText(TintDifferenceStatus(manualTint, difference));
    }
    UpdateButtons();
}

// Starts from the unshifted images each time, so successive shifts do not add up.
void TintDialog::UpdateHslPreviews()
{
    sourcePreviews[1]->SetImage(sourceColours.Adjust(hsl));
    stripPreviews[1]->SetImage(tint::AdjustImageHsl(hueStrip, hsl));
}

// Merges a burst of changes into one redraw. The first change posts a call and sets the flag, and
// later ones return until that call runs. It reads hsl only then, so three quick slider moves are
// drawn once, with the last value.
void TintDialog::QueueHslPreviews()
{
    if (hslPreviewsQueued)
        return;
    hslPreviewsQueued = true;
    CallAfter([this] {
        hslPreviewsQueued = false;
        UpdateHslPreviews();
    });
}

// Needs a call after each change to the search, tintCurrent, tintValues or the "Apply to" choice,
// because the button state is computed from these and does not update by itself.
void TintDialog::UpdateButtons()
{
    const TintButtonState state = TintButtons(scheduler.Idle(), tintCurrent, applyToChoice->GetSelection(),
                                              document.frames.size(), selectedCount, tintValues);
    copyButton->Enable(state.copy);
    commandText->Enable(state.copy);
    applyButton->Enable(state.apply);
}

void TintDialog::OnCopyCommand(wxCommandEvent&)
{
    if (!copyButton->IsEnabled())
        return;
    // Selected before the attempt, so the failure text is true when it says that the text is
    // selected.
    commandText->SelectAll();
    bool copied = false;
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        copied = wxTheClipboard->SetData(new wxTextDataObject(commandText->GetValue()));
        wxTheClipboard->Close();
    }
    if (copied) {
        // Keeps the text on the clipboard after the program exits.
        wxTheClipboard->Flush();
        return;
    }
    statusText->SetLabelText(kCopyFailed);
}

// Unlike TakeHslValues, this does not stop when the shift is already zero, so Reset also puts TINT
// values entered by hand back to neutral.
void TintDialog::OnResetHsl(wxCommandEvent&)
{
    hsl = tint::HslShift();
    for (int i = 0; i < 3; ++i)
        SetHslControl(i, 0);
    UpdateHslPreviews();
    StartSearch();
}

// Keeps the slider and the spin field of one setting equal. TakeHslValues reads only the sliders,
// so a value from a spin field counts once it has passed through here.
void TintDialog::SetHslControl(int i, int value)
{
    hslSliders[size_t(i)]->SetValue(value);
    hslSpins[size_t(i)]->SetValue(value);
}

void TintDialog::TakeHslValues()
{
    const tint::HslShift shift{hslSliders[0]->GetValue(), hslSliders[1]->GetValue(), hslSliders[2]->GetValue()};
    // One change can arrive through more than one event, and without this test each repeat would
    // cancel and restart the search.
    if (shift.hue == hsl.hue && shift.saturation == hsl.saturation && shift.lightness == hsl.lightness)
        return;
    // Stored before StartSearch, which tests hsl for zero to decide whether a search is needed.
    hsl = shift;
    QueueHslPreviews();
    StartSearch();
}

void TintDialog::OnHslSlider(int i)
{
    SetHslControl(i, hslSliders[size_t(i)]->GetValue());
    TakeHslValues();
}

void TintDialog::OnHslSpin(int i, int value)
{
    SetHslControl(i, value);
    TakeHslValues();
}

void TintDialog::OnHslText(int i, const wxString& text)
{
    long value = 0;
    if (!ParseInt(text, value))
        return;
    // A hue typed as 200 becomes 180, and both controls are set to that.
    const long limit = kHslLimit[i];
    SetHslControl(i, int(std::clamp(value, -limit, limit)));
    TakeHslValues();
}

// Makes the TINT manual. A repeat of the same value is ignored only in manual mode, so confirming
// a number the search found still switches over. The other four values keep their last numbers.
void TintDialog::OnTintValue(int i, int value)
{
    if (manualTint && value == tintValues[size_t(i)])
        return;
    // Comes first so that a late result cannot overwrite the manual value, and so that
    // UpdateButtons sees the scheduler after the cancel.
    CancelSearch();
    tintValues[size_t(i)] = value;
    manualTint = true;
    tintCurrent = true;
    UpdateTintPreviews();
}

void TintDialog::OnTintText(int i, const wxString& text)
{
    long value = 0;
    if (!ParseInt(text, value))
        return;
    // Out-of-range numbers are taken as the nearest limit: -5 counts as 0 and 300 as 255.
    OnTintValue(i, int(std::clamp(value, 0L, 255L)));
}

// A number outside the document is ignored, not clamped. With 10 frames, typing "12" shows frame 1
// after the first key and stays there after the second. The parsed value is passed on because the
// spin field may not have taken over the typed text yet.
void TintDialog::OnFrameText(const wxString& text)
{
    long value = 0;
    if (!ParseInt(text, value) || value < 0 || value > MaxFrame())
        return;
    UpdateSource(int(value));
}

// Leaves tintValues and the "Apply to" choice as they are. The search is cancelled first, so
// nothing goes on computing for a closed dialog.
void TintDialog::OnApply(wxCommandEvent&)
{
    if (!applyButton->IsEnabled())
        return;
    CancelSearch();
    EndModal(wxID_OK);
}

void TintDialog::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    for (TintPreview* preview : sourcePreviews)
        preview->Refresh();
    for (TintPreview* preview : stripPreviews)
        preview->Refresh();
    // Passes the event on, so the default handling of a colour change still takes place.
    event.Skip();
}
