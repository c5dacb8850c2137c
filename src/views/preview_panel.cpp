/*
 * Steps through a list of images the panel does not own and shows the current one on a canvas, by
 * hand or on a repeating timer. Button and timer handlers change current, playing or fpsStep, then
 * push the result to the canvas through ShowCurrentFrame and to the bar through UpdateControls. A
 * step made here is reported through frameChanged after the canvas has been updated. Code that
 * changes current or the list from outside has to call those two methods itself.
 */
#include "views/preview_panel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "views/preview_canvas.h"
#include "views/theme_palette.h"

// The buttons are children of controls, not of this panel; their command events reach this table
// by propagating up the parent chain.
wxBEGIN_EVENT_TABLE(PreviewPanel, wxPanel)
    EVT_BUTTON(ID_PLAY, PreviewPanel::OnPlay)
    EVT_BUTTON(ID_PREV_FRAME, PreviewPanel::OnPrev)
    EVT_BUTTON(ID_NEXT_FRAME, PreviewPanel::OnNext)
    EVT_BUTTON(ID_SLOWER, PreviewPanel::OnSlower)
    EVT_BUTTON(ID_FASTER, PreviewPanel::OnFaster)
    EVT_TIMER(ID_PLAY_TIMER, PreviewPanel::OnTimer)
wxEND_EVENT_TABLE()

namespace {

int ClampFpsStep(int step)
{
    return std::clamp(step, 0, kPreviewFpsStepCount - 1);
}

}  // namespace

int PreviewTimerInterval(int fpsStep)
{
    // Integer division rounds the interval down: step 4 gives 1000 / 20 = 50 ms, step 5 gives 1000
    // / 30 = 33 ms.
    return std::max(1, 1000 / PreviewFpsSteps[ClampFpsStep(fpsStep)]);
}

wxString PreviewFpsLabel(int fpsStep)
{
    const int rate = PreviewFpsSteps[ClampFpsStep(fpsStep)];
    return rate == 20 ? wxString::Format("%d fps (engine)", rate) : wxString::Format("%d fps", rate);
}

PreviewPanel::PreviewPanel(wxWindow* parent, const std::vector<wxImage>* frameList)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      frames(frameList)
{
    // Timer events go to this panel under ID_PLAY_TIMER, so the owner must be set before OnPlay
    // can start the timer.
    timer.SetOwner(this, ID_PLAY_TIMER);
    SetBackgroundColour(ThemeBackground());
    canvas = new PreviewCanvas(this);
    // Must exist before the first MakeButton call, which uses it as the parent.
    controls = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");

    prevButton = MakeButton(ID_PREV_FRAME, "Prev", "Previous frame");
    playButton = MakeButton(ID_PLAY, "Play", "Play");
    // As wide as its wider label, so the bar stays put when Play becomes Pause.
    playButton->SetLabel("Pause");
    playButton->InvalidateBestSize();
    const int pauseWidth = playButton->GetBestSize().x;
    playButton->SetLabel("Play");
    playButton->InvalidateBestSize();
    playButton->SetMinSize(wxSize(std::max(pauseWidth, playButton->GetBestSize().x), -1));
    nextButton = MakeButton(ID_NEXT_FRAME, "Next", "Next frame");
    slowerButton = MakeButton(ID_SLOWER, "Slower", "Decrease playback speed");
    fasterButton = MakeButton(ID_FASTER, "Faster", "Increase playback speed");
    fpsLabel = new wxStaticText(controls, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL, "staticText");
    // A fixed width keeps the bar from jumping when the rate text changes.
    fpsLabel->SetMinSize(wxSize(120, -1));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int flags = wxALIGN_CENTER_VERTICAL | wxRIGHT;
    row->AddStretchSpacer(1);
    row->Add(prevButton, 0, flags, 4);
    row->Add(playButton, 0, flags, 4);
    row->Add(nextButton, 0, flags, 12);
    row->Add(slowerButton, 0, flags, 4);
    row->Add(fpsLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    row->Add(fasterButton, 0, flags, 4);
    row->AddStretchSpacer(1);
    auto* bar = new wxBoxSizer(wxVERTICAL);
    bar->Add(row, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    controls->SetSizer(bar);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(canvas, 1, wxEXPAND);
    sizer->Add(controls, 0, wxEXPAND);
    SetSizer(sizer);
    // Runs last because it touches the three frame buttons, both speed buttons and the label; it
    // also gives the label its first text.
    UpdateControls();
}

PreviewPanel::~PreviewPanel()
{
    // No step may run, or report, once the panel is going.
    timer.Stop();
    playing = false;
    frameChanged = nullptr;
    frames = nullptr;
}

wxButton* PreviewPanel::MakeButton(int id, const wxString& label, const wxString& tooltip)
{
    auto* button = new wxButton(controls, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetToolTip(tooltip);
    return button;
}

int PreviewPanel::FrameCount() const
{
    // A null list counts as empty, so callers need no null check of their own.
    return frames ? int(frames->size()) : 0;
}

// Leaves the buttons as they are; callers follow up with UpdateControls so that Pause turns back
// into Play.
void PreviewPanel::StopPlayback()
{
    playing = false;
    if (timer.IsRunning())
        timer.Stop();
}

// With fit true the canvas returns to fitting the window; with false a zoom the user chose
// survives the change of frame. An index outside the list, such as the initial -1, blanks the
// canvas.
void PreviewPanel::ShowCurrentFrame(bool fit)
{
    if (current >= 0 && current < FrameCount()) {
        if (fit)
            canvas->fitToWindow = true;
        canvas->image = (*frames)[size_t(current)];
        if (canvas->fitToWindow)
            canvas->zoom = canvas->FitZoom();
    } else {
        canvas->fitToWindow = true;
        canvas->image = wxImage();
        canvas->zoom = canvas->FitZoom();
    }
    // Comes after image and zoom are both set, since the scrollable extent depends on them.
    canvas->UpdateVirtualSize();
    canvas->Refresh();
}

void PreviewPanel::UpdateControls()
{
    const bool enough = FrameCount() >= 2;
    prevButton->Enable(enough);
    playButton->Enable(enough);
    nextButton->Enable(enough);
    slowerButton->Enable(fpsStep > 0);
    fasterButton->Enable(fpsStep < kPreviewFpsStepCount - 1);
    const wxString play = playing ? "Pause" : "Play";
    playButton->SetLabel(play);
    playButton->SetToolTip(play);
    fpsLabel->SetLabel(PreviewFpsLabel(fpsStep));
    controls->Layout();
}

void PreviewPanel::OnPlay(wxCommandEvent&)
{
    if (playing) {
        StopPlayback();
    } else if (FrameCount() >= 2) {
        if (current < 0)
            current = 0;
        playing = true;
        timer.Start(PreviewTimerInterval(fpsStep), wxTIMER_CONTINUOUS);
    }
    UpdateControls();
}

void PreviewPanel::OnTimer(wxTimerEvent&)
{
    // A step that arrives after playback was stopped (or the frames were
    // taken away at shutdown) must neither move nor report.
    if (!playing) {
        if (timer.IsRunning())
            timer.Stop();
        return;
    }
    // Counted afresh on each tick because the list can shrink during playback.
    const int count = FrameCount();
    if (count < 2) {
        StopPlayback();
        UpdateControls();
        return;
    }
    // Wraps past the end: with 8 frames, 7 goes to 0.
    current = ((current + 1) % count + count) % count;
    ShowCurrentFrame(false);
    if (frameChanged)
        frameChanged(current);
}

void PreviewPanel::StepBy(int delta)
{
    const int count = FrameCount();
    if (count == 0)
        return;
    StopPlayback();
    const int from = std::max(current, 0);
    // The remainder of a negative number is negative in C++, hence the added count: from 0 by -1
    // with 5 frames gives (-1 + 5) % 5 = 4.
    current = ((from + delta) % count + count) % count;
    ShowCurrentFrame(false);
    UpdateControls();
    if (frameChanged)
        frameChanged(current);
}

void PreviewPanel::OnNext(wxCommandEvent&)
{
    StepBy(1);
}

void PreviewPanel::OnPrev(wxCommandEvent&)
{
    StepBy(-1);
}

void PreviewPanel::ChangeSpeed(int delta)
{
    const int next = fpsStep + delta;
    if (next < 0 || next >= kPreviewFpsStepCount)
        return;
    fpsStep = next;
    // Restarting applies the new interval at once; when paused, OnPlay reads fpsStep at the next
    // start.
    if (playing)
        timer.Start(PreviewTimerInterval(fpsStep), wxTIMER_CONTINUOUS);
    UpdateControls();
}

void PreviewPanel::OnSlower(wxCommandEvent&)
{
    ChangeSpeed(-1);
}

void PreviewPanel::OnFaster(wxCommandEvent&)
{
    ChangeSpeed(1);
}
