#pragma once

#include <wx/image.h>
#include <wx/scrolwin.h>

#include "views/preview_zoom.h"

class wxDC;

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

    // Paints the client rectangle area into dc, whose origin is the client's
    // top-left corner; scroll is the virtual position shown there. Only what
    // falls inside area is enlarged and drawn.
    void PaintTo(wxDC& dc, const wxRect& area, const wxPoint& scroll);

    void OnPaint(wxPaintEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

private:
    WheelZoomAccumulator wheel_;
    // The last view composed, never larger than the painted area, and what
    // it was made from.
    wxImage paintBuffer_;
    wxImage viewImage_;
    int viewZoom_ = 0;
    wxRect viewRect_;
    PreviewColours viewColours_{};

    wxDECLARE_EVENT_TABLE();
};
