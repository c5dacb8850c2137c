#pragma once

#include <array>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "tint/tint_colour.h"
#include "tint/tint_sampling.h"
#include "tint/tint_score.h"
#include "tint/tint_search_scheduler.h"
#include "tint/tint_values.h"

struct SpriteDocument;
class TintPreview;
class wxButton;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxSysColourChangedEvent;
class wxTextCtrl;

// The status line's colour-difference text, with the manual prefix or without.
wxString TintDifferenceStatus(bool manual, double difference);

// Finds the CAOS TINT closest to a hue, saturation and lightness shift of a
// document frame or the colour chart, searching on a worker thread.
class TintDialog : public wxDialog {
public:
    TintDialog(wxWindow* parent, const SpriteDocument& document, int currentFrame, unsigned long selectedCount);
    ~TintDialog() override;

    const SpriteDocument& document;
    size_t selectedCount;
    wxChoice* sourceChoice = nullptr;
    wxSpinCtrl* frameSpin = nullptr;
    wxStaticText* frameRangeLabel = nullptr;
    std::array<wxSlider*, 3> hslSliders{};
    std::array<wxSpinCtrl*, 3> hslSpins{};
    std::array<wxSpinCtrl*, 5> tintSpins{};
    std::array<TintPreview*, 3> sourcePreviews{};
    std::array<TintPreview*, 3> stripPreviews{};
    wxStaticText* statusText = nullptr;
    wxTextCtrl* commandText = nullptr;
    wxChoice* applyToChoice = nullptr;
    wxButton* copyButton = nullptr;
    wxButton* applyButton = nullptr;
    wxImage sourceImage;
    wxImage hueStrip;
    int sourceKey = -2;
    std::vector<tint::Sample> samples;
    tint::HslShift hsl;
    TintValues tintValues = kNeutralTint;
    bool manualTint = false;
    // The TINT values belong to the shift shown; false while a search for
    // it is due and after it failed, so stale values are never applied.
    bool tintCurrent = true;
    // Pending, generation, deadline, cancel flag and the worker's future.
    tint::SearchScheduler scheduler;
    // The source's colours, for fast HSL previews while a slider moves.
    tint::IndexedColours sourceColours;
    bool hslPreviewsQueued = false;
    wxTimer timer;

    int MaxFrame() const;
    // typedFrame: a frame number just typed, which the spin control may
    // not hold yet; -1 reads the spin control.
    void UpdateSource(int typedFrame = -1);
    void StartSearch();
    void CancelSearch();
    void OnTimer(wxTimerEvent& event);
    void UpdateTintPreviews();
    void UpdateHslPreviews();
    // Recomputes the HSL previews once the pending events are handled, so
    // a dragged slider costs one recomputation per event-loop pass.
    void QueueHslPreviews();
    void UpdateButtons();
    void OnCopyCommand(wxCommandEvent& event);
    void OnResetHsl(wxCommandEvent& event);

    void SetHslControl(int i, int value);
    void TakeHslValues();
    void OnHslSlider(int i);
    void OnHslSpin(int i, int value);
    void OnHslText(int i, const wxString& text);
    void OnTintValue(int i, int value);
    void OnTintText(int i, const wxString& text);
    void OnFrameText(const wxString& text);
    void OnApply(wxCommandEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
};
