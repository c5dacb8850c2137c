#include "views/preview_canvas.h"

#include <cstring>

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "views/theme_palette.h"

wxBEGIN_EVENT_TABLE(PreviewCanvas, wxScrolled<wxWindow>)
    EVT_PAINT(PreviewCanvas::OnPaint)
    EVT_MOUSEWHEEL(PreviewCanvas::OnMouseWheel)
    EVT_SIZE(PreviewCanvas::OnSize)
wxEND_EVENT_TABLE()

PreviewCanvas::PreviewCanvas(wxWindow* parent)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE, "panel")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(ThemeBackground());
    SetScrollRate(16, 16);
}

PreviewCanvas::~PreviewCanvas() = default;

void PreviewCanvas::UpdateVirtualSize()
{
    if (image.IsOk())
        SetVirtualSize(ZoomedSize(image.GetSize(), zoom));
    else
        SetVirtualSize(0, 0);
}

int PreviewCanvas::FitZoom() const
{
    return FitZoomFor(image.IsOk(), image.IsOk() ? image.GetSize() : wxSize(), GetClientSize(), zoom);
}

void PreviewCanvas::PaintTo(wxDC& dc, const wxRect& area, const wxPoint& scroll)
{
    if (area.IsEmpty())
        return;
    auto rgb = [](const wxColour& c, unsigned char* out) {
        out[0] = c.Red();
        out[1] = c.Green();
        out[2] = c.Blue();
    };
    PreviewColours colours;
    rgb(GetBackgroundColour(), colours.background);
    rgb(ThemeChecker1(), colours.checker1);
    rgb(ThemeChecker2(), colours.checker2);

    // Only the part in view is enlarged, into a buffer of the painted area's
    // size: the whole enlarged image could be far larger than memory or a
    // drawing surface allows. The checkerboard is composed in the same pass,
    // so one opaque bitmap reaches the toolkit.
    const int z = ClampPreviewZoom(zoom);
    const std::int64_t originX = std::int64_t(area.x) + scroll.x;
    const std::int64_t originY = std::int64_t(area.y) + scroll.y;
    if (!PreviewViewValid(z, originX, originY, area.width, area.height)) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.DrawRectangle(area);
        return;
    }
    // A repaint of an unchanged view (an expose, a refresh from outside)
    // reuses the pixels composed last time. Frames are never changed in
    // place, so the same image data means the same pixels.
    const wxRect view(int(originX), int(originY), area.width, area.height);
    const bool same = paintBuffer_.IsOk() && viewImage_.IsSameAs(image) && viewZoom_ == z && viewRect_ == view &&
                      std::memcmp(&viewColours_, &colours, sizeof colours) == 0;
    if (!same) {
        // A mask colour becomes alpha, so both kinds of transparency compose alike.
        wxImage shown = image;
        if (shown.IsOk() && shown.HasMask() && !shown.HasAlpha()) {
            shown = shown.Copy();
            shown.InitAlpha();
        }
        ZoomSource source;
        if (shown.IsOk())
            source = ZoomSource{shown.GetData(), shown.GetAlpha(), shown.GetWidth(), shown.GetHeight()};
        bool opaque = true;
        if (source.rgb) {
            const wxRect inView = view.Intersect(wxRect(wxPoint(0, 0), ZoomedSize(shown.GetSize(), z)));
            if (!inView.IsEmpty())
                opaque = ZoomRegionOpaque(source, z, ZoomRegion{inView.x, inView.y, inView.width, inView.height});
        }
        if (!paintBuffer_.IsOk() || paintBuffer_.GetSize() != area.GetSize())
            paintBuffer_ = wxImage(area.width, area.height, false);
        viewImage_ = wxImage();
        if (!ComposePreviewFast(source, z, view.x, view.y, area.width, area.height, colours, paintBuffer_.GetData(),
                                opaque))
            return;
        viewImage_ = image;
        viewZoom_ = z;
        viewRect_ = view;
        viewColours_ = colours;
    }
    // The bitmap is not kept: on X11 releasing a bitmap that has been drawn
    // costs far more than making a new one, and playback makes one per frame.
    dc.DrawBitmap(wxBitmap(paintBuffer_, -1, 1.0), area.x, area.y, false);
}

void PreviewCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The whole view every time (the toolkit clips to what needs it), so a
    // partial expose can reuse the view composed before.
    PaintTo(dc, wxRect(wxPoint(0, 0), GetClientSize()), CalcUnscrolledPosition(wxPoint(0, 0)));
}

void PreviewCanvas::OnMouseWheel(wxMouseEvent& event)
{
    if (event.GetModifiers() != wxMOD_CONTROL) {
        event.Skip();
        return;
    }
    // A sideways swipe is not a zoom gesture; let it scroll.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    const int steps = wheel_.Add(event.GetWheelRotation(), event.GetWheelDelta());
    if (steps == 0)
        return;
    const int wanted = zoom + steps;
    const int next = ClampPreviewZoom(wanted);
    // Rotation beyond a limit must not have to be unwound before zooming back.
    if (next != wanted)
        wheel_.Reset();
    zoom = next;
    fitToWindow = false;
    UpdateVirtualSize();
    Refresh();
}

void PreviewCanvas::OnSize(wxSizeEvent& event)
{
    if (fitToWindow && image.IsOk()) {
        const int z = FitZoom();
        if (z != zoom) {
            zoom = z;
            UpdateVirtualSize();
            Refresh();
        }
    }
    event.Skip();
}
