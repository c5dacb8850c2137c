#include "views/preview_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#ifdef __WXGTK3__
#include <cairo.h>
#include <gtk/gtk.h>
#endif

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
#ifdef __WXGTK3__
    // Overlay scrollbars are drawn over the view at every paint, which costs
    // more than blitting the kept view itself; classic ones sit beside it.
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
#endif
}

PreviewCanvas::~PreviewCanvas()
{
    ReleaseView();
}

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

bool PreviewCanvas::StepZoom(int steps)
{
    const int wanted = zoom + steps;
    zoom = ClampPreviewZoom(wanted);
    fitToWindow = false;
    UpdateVirtualSize();
    Refresh();
    return zoom == wanted;
}

namespace {

// The kept view wraps around its surface: view pixel (x, y) lives at
// ((x + wrap.x) mod width, (y + wrap.y) mod height), so a scroll moves the
// wrap instead of the pixels. Calls each(viewPart, surfaceTopLeft) for the up
// to four pieces that the view rectangle r falls into.
template <class Each>
void ForEachWrappedPiece(const wxRect& r, const wxPoint& wrap, const wxSize& size, Each each)
{
    if (r.IsEmpty())
        return;
    const int x0 = (r.x + wrap.x) % size.x, y0 = (r.y + wrap.y) % size.y;
    const int w0 = std::min(r.width, size.x - x0), h0 = std::min(r.height, size.y - y0);
    const int xs[2][3] = {{r.x, w0, x0}, {r.x + w0, r.width - w0, 0}};
    const int ys[2][3] = {{r.y, h0, y0}, {r.y + h0, r.height - h0, 0}};
    for (const auto& y : ys)
        for (const auto& x : xs)
            if (x[1] > 0 && y[1] > 0)
                each(wxRect(x[0], y[0], x[1], y[1]), wxPoint(x[2], y[2]));
}

}  // namespace

bool PreviewCanvas::ViewKey::operator==(const ViewKey& other) const
{
    return data == other.data && alpha == other.alpha && imageSize == other.imageSize && hasMask == other.hasMask &&
           std::memcmp(mask, other.mask, sizeof mask) == 0 && zoom == other.zoom && size == other.size &&
           std::memcmp(&colours, &other.colours, sizeof colours) == 0 && dark == other.dark;
}

PreviewCanvas::ViewKey PreviewCanvas::KeyFor(const wxImage& shown, int z, const wxSize& size,
                                             const PreviewColours& colours) const
{
    ViewKey key;
    if (shown.IsOk()) {
        key.data = shown.GetData();
        key.alpha = shown.GetAlpha();
        key.imageSize = shown.GetSize();
        key.hasMask = shown.HasMask();
        if (key.hasMask) {
            key.mask[0] = shown.GetMaskRed();
            key.mask[1] = shown.GetMaskGreen();
            key.mask[2] = shown.GetMaskBlue();
        }
    }
    key.zoom = z;
    key.size = size;
    key.colours = colours;
    key.dark = darkAppearance;
    return key;
}

bool PreviewCanvas::ComposeInto(const wxImage& shown, const ViewKey& key, const wxPoint& origin, const wxRect& part)
{
    if (part.IsEmpty())
        return true;
    ZoomSource source;
    if (shown.IsOk())
        source = ZoomSource{shown.GetData(), shown.GetAlpha(), shown.GetWidth(), shown.GetHeight()};
    const int z = key.zoom;
    // Bands of rows, so the scratch stays small whatever the view's size.
    const int bandRows = std::clamp(65536 / std::max(1, part.width), 1, part.height);
    scratch_.resize(std::size_t(part.width) * std::size_t(bandRows) * 3);
    auto composeBand = [&](const wxRect& piece, int row, int rows) {
        const wxRect band(origin.x + piece.x, origin.y + piece.y + row, piece.width, rows);
        bool opaque = true;
        if (source.rgb) {
            const wxRect inView = band.Intersect(wxRect(wxPoint(0, 0), ZoomedSize(shown.GetSize(), z)));
            if (!inView.IsEmpty())
                opaque = ZoomRegionOpaque(source, z, ZoomRegion{inView.x, inView.y, inView.width, inView.height});
        }
        return ComposePreviewFast(source, z, band.x, band.y, band.width, band.height, key.colours, scratch_.data(),
                                  opaque);
    };
#ifdef __WXGTK3__
    // Straight into the drawing surface: no image to convert and no new
    // bitmap for the toolkit to upload and release.
    cairo_surface_t* surface = viewSurface_;
    if (!surface)
        return false;
    cairo_surface_flush(surface);  // waits for the server to finish reading it
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface));
    const wxSize size(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    bool ok = pixels && (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) && part.x >= 0 &&
              part.y >= 0 && part.GetRight() < size.x && part.GetBottom() < size.y;
    if (!ok)
        return false;
    ForEachWrappedPiece(part, viewWrap_, size, [&](const wxRect& piece, const wxPoint& at) {
        for (int row = 0; ok && row < piece.height; row += bandRows) {
            const int rows = std::min(bandRows, piece.height - row);
            ok = composeBand(piece, row, rows);
            if (ok)
                PackPreviewRows(scratch_.data(), piece.width, rows,
                                pixels + std::size_t(at.y + row) * stride + std::size_t(at.x) * 4, stride);
        }
        cairo_surface_mark_dirty_rectangle(surface, at.x, at.y, piece.width, piece.height);
    });
    return ok;
#else
    // Elsewhere the view is composed whole into an image.
    if (part != wxRect(wxPoint(0, 0), key.size))
        return false;
    wxImage composed(part.width, part.height, false);
    for (int row = 0; row < part.height; row += bandRows) {
        const int rows = std::min(bandRows, part.height - row);
        if (!composeBand(part, row, rows))
            return false;
        std::memcpy(composed.GetData() + std::size_t(row) * part.width * 3, scratch_.data(),
                    std::size_t(rows) * part.width * 3);
    }
    viewBitmap_ = wxBitmap(composed, -1, 1.0);
    return viewBitmap_.IsOk();
#endif
}

bool PreviewCanvas::ScrollView(const wxImage& shown, const ViewKey& key, const wxPoint& origin)
{
#ifdef __WXGTK3__
    const int w = key.size.x, h = key.size.y;
    const std::int64_t dx64 = std::int64_t(origin.x) - viewOrigin_.x;
    const std::int64_t dy64 = std::int64_t(origin.y) - viewOrigin_.y;
    // With most of the view uncovered, composing it whole costs the same.
    if (std::abs(dx64) * 2 >= w || std::abs(dy64) * 2 >= h)
        return false;
    const int dx = int(dx64), dy = int(dy64);
    cairo_surface_t* surface = viewSurface_;
    if (!surface || cairo_image_surface_get_width(surface) != w || cairo_image_surface_get_height(surface) != h)
        return false;
    // New pixel (x, y) is old pixel (x + dx, y + dy): the pixels kept stay
    // where they are on the surface, and only the wrap moves.
    viewWrap_ = wxPoint(int((viewWrap_.x + dx % w + w) % w), int((viewWrap_.y + dy % h + h) % h));
    // What came into view: a band of rows across the whole width, and a band
    // of columns beside the rows that were kept.
    const wxRect rows = dy > 0 ? wxRect(0, h - dy, w, dy) : wxRect(0, 0, w, -dy);
    const int keptTop = dy < 0 ? -dy : 0, keptHeight = h - std::abs(dy);
    const wxRect columns = dx > 0 ? wxRect(w - dx, keptTop, dx, keptHeight) : wxRect(0, keptTop, -dx, keptHeight);
    viewOrigin_ = origin;
    return ComposeInto(shown, key, origin, rows) && ComposeInto(shown, key, origin, columns);
#else
    (void)shown;
    (void)key;
    (void)origin;
    return false;
#endif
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
    const wxPoint origin{int(originX), int(originY)};
    const ViewKey key = KeyFor(image, z, area.GetSize(), colours);
    // A mask colour becomes alpha, so both kinds of transparency compose alike.
    auto shown = [this] {
        wxImage prepared = image;
        if (prepared.IsOk() && prepared.HasMask() && !prepared.HasAlpha()) {
            prepared = prepared.Copy();
            prepared.InitAlpha();
        }
        return prepared;
    };
#ifdef __WXGTK3__
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return;
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_device_t* device = cairo_surface_get_device(target);
    if (viewSurface_ && (device != viewDevice_ || cairo_image_surface_get_width(viewSurface_) != area.width ||
                         cairo_image_surface_get_height(viewSurface_) != area.height))
        ReleaseView();
    if (!viewSurface_) {
        cairo_surface_t* made = cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, area.width, area.height);
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_get_type(made) != CAIRO_SURFACE_TYPE_IMAGE) {
            cairo_surface_destroy(made);
            return;
        }
        viewSurface_ = made;
        viewDevice_ = device ? cairo_device_reference(device) : nullptr;
    }
#else
    if (!viewBitmap_.IsOk() || viewBitmap_.GetSize() != area.GetSize())
        ReleaseView();
#endif
    // Frames are never changed in place, so the same image data means the
    // same pixels; the reference kept in viewImage_ stops that data from
    // being freed and its address reused while the view lives.
    bool ready = viewComposed_ && viewImage_.IsSameAs(image) && viewKey_ == key;
    if (ready && viewOrigin_ != origin)
        ready = ScrollView(shown(), key, origin);
    if (!ready) {
        viewImage_ = wxImage();
        viewComposed_ = false;
        viewWrap_ = wxPoint(0, 0);
        if (!ComposeInto(shown(), key, origin, wxRect(wxPoint(0, 0), area.GetSize())))
            return;
        viewComposed_ = true;
        viewImage_ = image;
        viewKey_ = key;
        viewOrigin_ = origin;
    }
#ifdef __WXGTK3__
    ForEachWrappedPiece(wxRect(wxPoint(0, 0), area.GetSize()), viewWrap_, area.GetSize(),
                        [&](const wxRect& piece, const wxPoint& at) {
                            cairo_save(cr);
                            cairo_set_source_surface(cr, viewSurface_, area.x + piece.x - at.x,
                                                     area.y + piece.y - at.y);
                            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                            cairo_rectangle(cr, area.x + piece.x, area.y + piece.y, piece.width, piece.height);
                            cairo_clip(cr);
                            cairo_paint(cr);
                            cairo_restore(cr);
                        });
#else
    dc.DrawBitmap(viewBitmap_, area.x, area.y, false);
#endif
}

void PreviewCanvas::ReleaseView()
{
    viewComposed_ = false;
    viewWrap_ = wxPoint(0, 0);
    viewImage_ = wxImage();
#ifdef __WXGTK3__
    if (viewSurface_)
        cairo_surface_destroy(viewSurface_);
    if (viewDevice_)
        cairo_device_destroy(viewDevice_);
    viewSurface_ = nullptr;
    viewDevice_ = nullptr;
#else
    viewBitmap_ = wxBitmap();
#endif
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
    // Rotation beyond a limit must not have to be unwound before zooming back.
    if (!StepZoom(steps))
        wheel_.Reset();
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
