// Painting of the frame grid.
#include <algorithm>

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "document/sprite_document.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

namespace {

constexpr int kCheckerSquare = 8;
constexpr int kCheckerPeriod = 2 * kCheckerSquare;
// Caption extents kept before the table is started afresh.
constexpr size_t kCaptionExtentLimit = 4096;

int FloorMod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

}  // namespace

void SpriteGridPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PrepareDC(dc);
    const wxSize client = GetClientSize();
    Draw(dc, wxRect(CalcUnscrolledPosition(wxPoint(0, 0)), client));
}

const wxBitmap& SpriteGridPanel::CheckerTile(int x, int y)
{
    const wxColour& even = ThemeChecker1();
    const wxColour& odd = ThemeChecker2();
    if (even != checkerEven_ || odd != checkerOdd_) {
        checkerTiles_.clear();
        checkerEven_ = even;
        checkerOdd_ = odd;
    }
    // The squares are anchored to the virtual canvas, so a tile depends only
    // on where the area starts within one period of the pattern.
    const int px = FloorMod(x, kCheckerPeriod), py = FloorMod(y, kCheckerPeriod);
    wxBitmap& tile = checkerTiles_[py * kCheckerPeriod + px];
    if (!tile.IsOk()) {
        wxImage image(thumbSize, thumbSize, false);
        unsigned char* out = image.GetData();
        for (int j = 0; j < thumbSize; ++j)
            for (int i = 0; i < thumbSize; ++i, out += 3) {
                const bool isEven = ((px + i) / kCheckerSquare + (py + j) / kCheckerSquare) % 2 == 0;
                const wxColour& c = isEven ? even : odd;
                out[0] = c.Red();
                out[1] = c.Green();
                out[2] = c.Blue();
            }
        tile = wxBitmap(image, -1, 1.0);
    }
    return tile;
}

wxSize SpriteGridPanel::CaptionExtent(wxDC& dc, const wxString& text)
{
    const wxFont& font = dc.GetFont();
    if (!(font == captionFont_) || captionExtents_.size() > kCaptionExtentLimit) {
        captionExtents_.clear();
        captionFont_ = font;
    }
    const std::string key = text.utf8_string();
    auto found = captionExtents_.find(key);
    if (found != captionExtents_.end())
        return found->second;
    const wxSize extent = dc.GetTextExtent(text);
    captionExtents_.emplace(key, extent);
    return extent;
}

void SpriteGridPanel::Draw(wxDC& dc, const wxRect& visible)
{
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    if (!document)
        return;
    EnsureThumbnailCache();
    const int count = FrameCount();
    const GridLayout layout = Layout();

    const int y0 = visible.GetTop();
    const int firstRow = std::max(0, y0 / cellHeight);
    const int lastRow = (y0 + visible.GetHeight()) / cellHeight;

    const wxColour& selColour = ThemeSelection();
    const wxColour fill(selColour.Red(), selColour.Green(), selColour.Blue(), 60);
    const wxBrush fillBrush(fill, wxBRUSHSTYLE_SOLID);
    const wxPen currentPen(selColour, 2, wxPENSTYLE_SOLID);
    const wxPen selectedPen(selColour, 1, wxPENSTYLE_SOLID);
    dc.SetFont(GetFont());
    dc.SetTextForeground(ThemeLabelText());
    const int inset = padding / 2;

    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const long long wide = (long long)row * columns + column;
            if (wide >= count)
                break;
            const int index = int(wide);
            const int cellX = column * cellWidth, cellY = row * cellHeight;
            const int tx = cellX + inset, ty = cellY + inset;
            const bool selected = std::binary_search(selection.begin(), selection.end(), size_t(index));

            if (selected) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(fillBrush);
                dc.DrawRoundedRectangle(cellX + 2, cellY + 2, cellWidth - 4, cellHeight - 4, 4.0);
            }

            dc.DrawBitmap(CheckerTile(tx, ty), tx, ty, false);

            const wxImage& frame = document->frames[size_t(index)];
            wxBitmap& thumb = thumbnails[size_t(index)];
            if (!thumb.IsOk())
                thumb = thumbCache_.Get(frame, thumbSize, index);
            if (thumb.IsOk())
                dc.DrawBitmap(thumb, tx + (thumbSize - thumb.GetWidth()) / 2, ty + (thumbSize - thumb.GetHeight()) / 2,
                              true);

            if (selected || index == current) {
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.SetPen(index == current ? currentPen : selectedPen);
                dc.DrawRoundedRectangle(tx - 2, ty - 2, thumbSize + 4, thumbSize + 4, 4.0);
            }

            const bool ok = frame.IsOk();
            const wxString caption =
                wxString::Format("%d  %dx%d", index, ok ? frame.GetWidth() : 0, ok ? frame.GetHeight() : 0);
            const wxSize extent = CaptionExtent(dc, caption);
            const int captionY = ty + thumbSize + 1;
            dc.DrawText(caption, cellX + (cellWidth - extent.x) / 2, captionY + (labelHeight - extent.y) / 2);
        }
    }

    if (dragging && dropIndex >= 0) {
        const wxPoint top = layout.DropMarkerTop(dropIndex);
        dc.SetPen(wxPen(ThemeDropMarker(), 3, wxPENSTYLE_SOLID));
        dc.DrawLine(top.x, top.y + 2, top.x, top.y + cellHeight - 2);
    }
}
