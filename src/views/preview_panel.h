#pragma once

#include <functional>
#include <vector>

#include <wx/image.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "views/playback_ids.h"

class PreviewCanvas;
class wxButton;
class wxStaticText;

// Playback rates in frames per second, slowest first.
inline constexpr int PreviewFpsSteps[8] = {2, 5, 10, 15, 20, 30, 40, 60};
inline constexpr int kPreviewFpsStepCount = 8;

// Timer interval in milliseconds for a speed step (clamped to the table).
int PreviewTimerInterval(int fpsStep);
// The speed label, "20 fps (engine)" at the game's own rate.
wxString PreviewFpsLabel(int fpsStep);

// Right pane: the canvas above the playback bar.
class PreviewPanel : public wxPanel {
public:
    PreviewPanel(wxWindow* parent, const std::vector<wxImage>* frames);
    ~PreviewPanel() override;

    std::function<void(int index)> frameChanged;
    const std::vector<wxImage>* frames = nullptr;
    PreviewCanvas* canvas = nullptr;
    wxPanel* controls = nullptr;
    wxButton* prevButton = nullptr;
    wxButton* playButton = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* slowerButton = nullptr;
    wxButton* fasterButton = nullptr;
    wxStaticText* fpsLabel = nullptr;
    wxTimer timer;
    int current = -1;
    bool playing = false;
    int fpsStep = 4;

    void UpdateControls();
    void ShowCurrentFrame(bool fit);

    void OnPrev(wxCommandEvent& event);
    void OnPlay(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnSlower(wxCommandEvent& event);
    void OnFaster(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

private:
    wxButton* MakeButton(int id, const wxString& label, const wxString& tooltip);
    int FrameCount() const;
    void StopPlayback();
    void StepBy(int delta);
    void ChangeSpeed(int delta);

    wxDECLARE_EVENT_TABLE();
};
