#pragma once

#include <wx/image.h>
#include <wx/scrolwin.h>

// Zoomable view of one image over a transparency checkerboard.
class PreviewCanvas : public wxScrolled<wxWindow> {
public:
    explicit PreviewCanvas(wxWindow* parent);
    ~PreviewCanvas() override;

    wxImage image;
    int zoom = 4;
    bool fitToWindow = true;

    void UpdateVirtualSize();
    int FitZoom() const;

private:
    wxDECLARE_EVENT_TABLE();
};
