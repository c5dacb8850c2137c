#include "views/preview_canvas.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "views/theme_palette.h"

wxBEGIN_EVENT_TABLE(PreviewCanvas, wxScrolled<wxWindow>)
    EVT_PAINT(PreviewCanvas::OnPaint)
    EVT_MOUSEWHEEL(PreviewCanvas::OnMouseWheel)
    EVT_SIZE(PreviewCanvas::OnSize)
wxEND_EVENT_TABLE()

namespace {

constexpr int kCheckerSize = 8;

}  // namespace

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
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(area);
    if (!image.IsOk())
        return;

    // Everything below works on the visible part only: the enlarged image can
    // be far larger than memory or the drawing surface allows.
    const int z = ClampPreviewZoom(zoom);
    const wxRect visible(area.x + scroll.x, area.y + scroll.y, area.width, area.height);
    wxRect placed;
    ZoomSource source{image.GetData(), image.GetAlpha(), image.GetWidth(), image.GetHeight()};
    const wxSize full = ZoomedSize(image.GetSize(), z);
    const wxRect shown = visible.Intersect(wxRect(wxPoint(0, 0), full));
    if (shown.IsEmpty())
        return;
    const bool opaque = !image.HasMask() &&
                        ZoomRegionOpaque(source, z, ZoomRegion{shown.x, shown.y, shown.width, shown.height});
    const wxImage part = ZoomVisiblePart(image, z, shown, &placed, opaque);
    if (!part.IsOk())
        return;
    const wxRect target(placed.x - scroll.x, placed.y - scroll.y, placed.width, placed.height);

    if (!opaque) {
        // Squares stay 8 screen pixels at every zoom; fill with the first
        // colour and draw only the squares of the second.
        wxDCClipper clip(dc, target);
        dc.SetBrush(wxBrush(ThemeChecker1()));
        dc.DrawRectangle(target);
        dc.SetBrush(wxBrush(ThemeChecker2()));
        const int x0 = placed.x - placed.x % kCheckerSize, y0 = placed.y - placed.y % kCheckerSize;
        const int x1 = placed.x + placed.width, y1 = placed.y + placed.height;
        for (int y = y0; y < y1; y += kCheckerSize) {
            int x = x0;
            if (((x / kCheckerSize) + (y / kCheckerSize)) % 2 == 0)
                x += kCheckerSize;
            for (; x < x1; x += 2 * kCheckerSize)
                dc.DrawRectangle(x - scroll.x, y - scroll.y, kCheckerSize, kCheckerSize);
        }
    }
    dc.DrawBitmap(wxBitmap(part, -1, 1.0), target.x, target.y, true);
}

void PreviewCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(wxPoint(0, 0), GetClientSize());
    wxRect area = GetUpdateClientRect();
    area = area.IsEmpty() ? client : area.Intersect(client);
    PaintTo(dc, area, CalcUnscrolledPosition(wxPoint(0, 0)));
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
