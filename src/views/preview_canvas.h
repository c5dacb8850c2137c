#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include "views/logic/preview_zoom.h"

class wxDC;
#ifdef __WXGTK3__
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_device cairo_device_t;
#endif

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
    // Zooms steps whole steps in (positive) or out within the zoom limits,
    // stops fitting to the window and repaints; false when a limit cut the
    // step short.
    bool StepZoom(int steps);

    // Paints the client rectangle area into dc, whose origin is the client's
    // top-left corner; scroll is the virtual position shown there. Only what
    // falls inside area is enlarged and drawn.
    void PaintTo(wxDC& dc, const wxRect& area, const wxPoint& scroll);

    void OnPaint(wxPaintEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

private:
    // Everything the composed view shows; any difference composes it anew.
    struct ViewKey {
        const void* data = nullptr;
        const void* alpha = nullptr;
        wxSize imageSize;
        bool hasMask = false;
        unsigned char mask[3] = {};
        int zoom = 0;
        wxSize size;
        PreviewColours colours{};
        bool dark = false;
        bool operator==(const ViewKey& other) const;
    };
    ViewKey KeyFor(const wxImage& shown, int zoom, const wxSize& size, const PreviewColours& colours) const;
    // Composes part (in view bitmap pixels) of the view at view's origin.
    bool ComposeInto(const wxImage& shown, const ViewKey& key, const wxPoint& origin, const wxRect& part);
    // Moves the kept view to origin and composes what that uncovers; false
    // when that is not worth it or not possible (the view must be composed whole).
    bool ScrollView(const wxImage& shown, const ViewKey& key, const wxPoint& origin);

    // Drops the kept view.
    void ReleaseView();

    WheelZoomAccumulator wheel_;
    // The last view composed, one client area's worth, kept while nothing it
    // shows changes and drawn as it is; a scroll wraps it around its surface
    // and composes only what the scroll uncovered. viewImage_ holds the frame it
    // was made from, so its pixel data cannot be freed and reused by another.
#ifdef __WXGTK3__
    // A drawing surface like the one painted on: for a window that is memory
    // the display server reads directly, so drawing it again copies nothing.
    cairo_surface_t* viewSurface_ = nullptr;
    cairo_device_t* viewDevice_ = nullptr;
#else
    wxBitmap viewBitmap_;
#endif
    wxImage viewImage_;
    bool viewComposed_ = false;
    ViewKey viewKey_;
    wxPoint viewOrigin_;
    // Where view pixel (0, 0) lives on the surface: a scroll moves this, not
    // the pixels.
    wxPoint viewWrap_;
    std::vector<unsigned char> scratch_;

    wxDECLARE_EVENT_TABLE();
};
