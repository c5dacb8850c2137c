/*
 * Scales an image to the panel and draws it over a checkerboard that shows through its transparent
 * parts. The scaled bitmap is kept between paints: a new image or panel size only empties it and
 * asks for a repaint, and the next OnPaint builds it again. Code that changes the image in another
 * way has to empty the bitmap too.
 */
#include "app/tint_preview.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "views/theme_palette.h"

namespace {

constexpr int kChecker = 8;
constexpr double kMaxZoom = 8.0;

}  // namespace

wxRect TintPreviewPlacement(const wxSize& imageSize, const wxSize& clientSize, bool stretch)
{
    const int cw = clientSize.x, ch = clientSize.y;
    int bw = cw, bh = ch;
    if (!stretch) {
        // The tighter side decides: a 50 x 40 image in 200 x 170 gives min(4, 4.25) = 4 and is
        // drawn 200 x 160 at (0, 5).
        double f = std::min(double(cw) / imageSize.x, double(ch) / imageSize.y);
        if (f >= 1.0)
            f = std::min(std::floor(f), kMaxZoom);
        // A 1000 x 1 image shrunk to 200 wide would get height 0, which Scale can't take.
        bw = std::max(1, int(imageSize.x * f));
        bh = std::max(1, int(imageSize.y * f));
    }
    return wxRect((cw - bw) / 2, (ch - bh) / 2, bw, bh);
}

TintPreview::TintPreview(wxWindow* parent, bool stretchImage) : wxPanel(parent), stretch(stretchImage)
{
    // wxAutoBufferedPaintDC requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(stretch ? wxSize(200, 14) : wxSize(200, 170));
    Bind(wxEVT_PAINT, &TintPreview::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        cachedBitmap = wxBitmap();
        Refresh();
        event.Skip();
    });
}

TintPreview::~TintPreview() = default;

void TintPreview::SetImage(const wxImage& newImage)
{
    image = newImage;
    cachedBitmap = wxBitmap();
    Refresh();
}

void TintPreview::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ThemeBackground()));
    dc.Clear();
    const wxSize client = GetClientSize();
    const int cw = client.x, ch = client.y;
    if (cw <= 0 || ch <= 0 || !image.IsOk())
        return;

    if (!cachedBitmap.IsOk()) {
        const wxRect target = TintPreviewPlacement(image.GetSize(), client, stretch);
        cachedBitmap = wxBitmap(image.Scale(target.width, target.height, wxIMAGE_QUALITY_NEAREST));
    }
    const int bw = cachedBitmap.GetWidth(), bh = cachedBitmap.GetHeight();
    const int x = (cw - bw) / 2, y = (ch - bh) / 2;
    {
        // Squares start at or before the image's corner (a margin of 50 puts the image at 25 and
        // the first square at 24), so the overhang is clipped.
        wxDCClipper clip(dc, x, y, bw, bh);
        dc.SetPen(*wxTRANSPARENT_PEN);
        const wxBrush first(ThemeChecker1()), second(ThemeChecker2());
        // The squares sit on the panel's own grid, so they stay put while
        // the image changes size.
        for (int Y = ((ch - bh) / 16) * kChecker; Y < y + bh; Y += kChecker)
            for (int X = ((cw - bw) / 16) * kChecker; X < x + bw; X += kChecker) {
                dc.SetBrush((X / kChecker + Y / kChecker) % 2 == 0 ? first : second);
                dc.DrawRectangle(X, Y, kChecker, kChecker);
            }
    }
    dc.DrawBitmap(cachedBitmap, x, y, true);
}
