#pragma once

#include <functional>
#include <vector>

#include <wx/image.h>
#include <wx/panel.h>
#include <wx/timer.h>

class PreviewCanvas;
class wxButton;
class wxStaticText;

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

private:
    wxDECLARE_EVENT_TABLE();
};
