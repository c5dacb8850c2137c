// Painting of the frame grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#ifdef __WXGTK3__
#include <cairo.h>
#endif

#include "document/sprite_document.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

namespace {

// The pattern repeats every two squares, 16 pixels, in both directions, so CheckerTile never needs
// more than 16 x 16 different tiles.
constexpr int kCheckerSquare = 8;
constexpr int kCheckerPeriod = 2 * kCheckerSquare;
// Captions kept before the table is started afresh (a few screens' worth).
constexpr size_t kCaptionLimit = 2048;

// The % operator keeps the sign of its left operand: -3 % 16 is -3, which becomes 13 here. For a
// positive m the result lies in 0..m-1.
int FloorMod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

// The rectangles the window is asked to paint, in client coordinates. On
// GTK 3 wxWidgets reports only their bounding box as the update region, so
// they are read from the paint context's clip, which GTK sets to the exact
// invalidated area.
std::vector<wxRect> UpdateRects(wxWindow* window)
{
    std::vector<wxRect> rects;
#ifdef __WXGTK3__
    cairo_t* cr = window->GTKPaintContext();
    if (cr && window->GetLayoutDirection() != wxLayout_RightToLeft) {
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        // A clip that cannot be expressed as rectangles reports an error status; the update region
        // below then serves instead.
        const bool exact = list->status == CAIRO_STATUS_SUCCESS;
        if (exact)
            for (int i = 0; i < list->num_rectangles; ++i) {
                const cairo_rectangle_t& r = list->rectangles[i];
                // Fractional edges are rounded outwards so no touched pixel is missed: x 10.5 with
                // width 4 covers 10 to 15.
                const int left = int(std::floor(r.x)), top = int(std::floor(r.y));
                const int right = int(std::ceil(r.x + r.width)), bottom = int(std::ceil(r.y + r.height));
                rects.emplace_back(left, top, right - left, bottom - top);
            }
        // The list belongs to the caller and has to be destroyed even when its status is an error.
        cairo_rectangle_list_destroy(list);
        if (exact)
            return rects;
    }
#endif
    for (wxRegionIterator it(window->GetUpdateRegion()); it; ++it)
        rects.push_back(it.GetRect());
    return rects;
}

}  // namespace

void SpriteGridPanel::OnPaint(wxPaintEvent&)
{
    // Only the cells the invalidated rectangles meet: playback touches two
    // cells per step, often rows apart, and their bounding box would span
    // every row between them. Read before the DC touches the context.
    const std::vector<wxRect> rects = UpdateRects(this);
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll offset, so cells are drawn in the same canvas coordinates
    // that CalcUnscrolledPosition yields below.
    PrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    const wxRect client(wxPoint(0, 0), GetClientSize());
    std::vector<int> cells;
    for (const wxRect& r : rects) {
        const wxRect rect = r.Intersect(client);
        if (!rect.IsEmpty())
            AddCellsMeeting(wxRect(CalcUnscrolledPosition(rect.GetTopLeft()), rect.GetSize()), cells);
    }
    // With no rectangle reported, every cell in view is drawn rather than none.
    if (rects.empty())
        AddCellsMeeting(wxRect(CalcUnscrolledPosition(wxPoint(0, 0)), client.GetSize()), cells);
    // A cell met by two rectangles is drawn once: its selection fill is
    // translucent and would darken on a second pass.
    std::sort(cells.begin(), cells.end());
    // unique removes only neighbouring duplicates and so depends on the sort: 3, 7, 3 becomes 3,
    // 3, 7 and then 3, 7.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    DrawCells(dc, cells);
}

// Returns a thumbSize square of the pattern for an area starting at canvas point x, y, built on
// first use. The key holds only the offset within the pattern, so a change of thumbSize has to
// empty checkerTiles_. Use the reference before the next call, which may clear the table.
const wxBitmap& SpriteGridPanel::CheckerTile(int x, int y)
{
    const wxColour& even = ThemeChecker1();
    const wxColour& odd = ThemeChecker2();
    // Colours are baked into the tiles, so a theme switch makes all of them stale.
    if (even != checkerEven_ || odd != checkerOdd_) {
        checkerTiles_.clear();
        checkerEven_ = even;
        checkerOdd_ = odd;
    }
    // The squares are anchored to the virtual canvas, so a tile depends only
    // on where the area starts within one period of the pattern.
    const int px = FloorMod(x, kCheckerPeriod), py = FloorMod(y, kCheckerPeriod);
    // An area starting at 36, 20 has px 4 and py 4, hence key 4 * 16 + 4 = 68.
    wxBitmap& tile = checkerTiles_[py * kCheckerPeriod + px];
    if (!tile.IsOk()) {
        wxImage image(thumbSize, thumbSize, false);
        unsigned char* out = image.GetData();
        for (int j = 0; j < thumbSize; ++j)
            for (int i = 0; i < thumbSize; ++i, out += 3) {
                // With px 4 the first square is cut to 4 pixels: i = 3 still gives 7 / 8 = 0, i =
                // 4 gives 1 and the other colour.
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

// Renders each distinct caption once and reuses it as a bitmap. The font is taken from dc, so it
// must be set there first. The returned reference lasts only until a later call clears the table.
const wxBitmap& SpriteGridPanel::CaptionBitmap(wxDC& dc, const wxString& text)
{
    const wxFont& font = dc.GetFont();
    const wxColour& colour = ThemeLabelText();
    if (!(font == captionFont_) || colour != captionColour_ || captions_.size() > kCaptionLimit) {
        captions_.clear();
        captionFont_ = font;
        captionColour_ = colour;
    }
    wxBitmap& bitmap = captions_[text.utf8_string()];
    if (bitmap.IsOk())
        return bitmap;
    const wxSize extent = dc.GetTextExtent(text);
    // Text without extent leaves an invalid bitmap in the table, so callers have to check IsOk.
    if (extent.x < 1 || extent.y < 1)
        return bitmap;
    // White on black gives the coverage of every pixel.
    wxBitmap ink(extent.x, extent.y, 24);
    {
        // The inner scope ends this DC before ink is converted, because a bitmap should not be
        // read while selected into a DC.
        wxMemoryDC mdc(ink);
        mdc.SetBackground(*wxBLACK_BRUSH);
        mdc.Clear();
        mdc.SetFont(font);
        mdc.SetTextForeground(*wxWHITE);
        mdc.DrawText(text, 0, 0);
    }
    const wxImage coverage = ink.ConvertToImage();
    wxImage out(extent.x, extent.y, false);
    out.SetAlpha();
    const unsigned char* in = coverage.GetData();
    unsigned char* rgb = out.GetData();
    unsigned char* alpha = out.GetAlpha();
    for (int i = 0; i < extent.x * extent.y; ++i, in += 3, rgb += 3) {
        rgb[0] = colour.Red();
        rgb[1] = colour.Green();
        rgb[2] = colour.Blue();
        // Subpixel smoothing can give the channels different values; the strongest becomes the
        // opacity, so 120, 200, 80 yields 200.
        alpha[i] = std::max({in[0], in[1], in[2]});
    }
    bitmap = wxBitmap(out, -1, 1.0);
    return bitmap;
}

// Appends the indices of the cells that area, in canvas coordinates, touches. With 4 columns of
// 100 x 120 cells, an area at 150, 130 sized 100 x 50 ends at 249, 179 and adds cells 5 and 6.
// Repeated calls may add the same cell again.
void SpriteGridPanel::AddCellsMeeting(const wxRect& area, std::vector<int>& cells) const
{
    const int count = FrameCount();
    // Division truncates towards zero, so an area wholly left of or above the canvas would
    // otherwise count as column or row 0.
    if (area.IsEmpty() || area.GetBottom() < 0 || area.GetRight() < 0 || count == 0)
        return;
    const int firstRow = std::max(0, area.GetTop() / cellHeight);
    const int lastRow = area.GetBottom() / cellHeight;
    const int firstColumn = std::max(0, area.GetLeft() / cellWidth);
    const int lastColumn = std::min(columns - 1, area.GetRight() / cellWidth);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Computed in long long so a very tall area cannot overflow int. Indices only grow, so
            // the first one past the last frame ends the whole search.
            const long long wide = (long long)row * columns + column;
            if (wide >= count)
                return;
            cells.push_back(int(wide));
        }
}

// Takes visible in canvas coordinates and leaves any scroll offset on dc to the caller.
void SpriteGridPanel::Draw(wxDC& dc, const wxRect& visible)
{
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    std::vector<int> cells;
    AddCellsMeeting(visible, cells);
    DrawCells(dc, cells);
}

// Expects valid indices without duplicates. Each cell is layered as selection fill, checker,
// thumbnail, outline, caption. Without a document only the cleared background remains.
void SpriteGridPanel::DrawCells(wxDC& dc, const std::vector<int>& cells)
{
    if (!document)
        return;
    EnsureThumbnailCache();
    const GridLayout layout = Layout();

    const wxColour& selColour = ThemeSelection();
    const wxColour fill(selColour.Red(), selColour.Green(), selColour.Blue(), 60);
    const wxBrush fillBrush(fill, wxBRUSHSTYLE_SOLID);
    const wxPen currentPen(selColour, 2, wxPENSTYLE_SOLID);
    const wxPen selectedPen(selColour, 1, wxPENSTYLE_SOLID);
    dc.SetFont(GetFont());
    const int inset = padding / 2;

    for (int index : cells) {
        ++cellsDrawn_;
        const int cellX = index % columns * cellWidth, cellY = index / columns * cellHeight;
        const int tx = cellX + inset, ty = cellY + inset;
        // The binary search relies on selection being in ascending order.
        const bool selected = std::binary_search(selection.begin(), selection.end(), size_t(index));

        if (selected) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(fillBrush);
            dc.DrawRoundedRectangle(cellX + 2, cellY + 2, cellWidth - 4, cellHeight - 4, 4.0);
        }

        // Opaque, so it covers the selection fill and the tint shows only around the thumbnail
        // square.
        dc.DrawBitmap(CheckerTile(tx, ty), tx, ty, false);

        const wxImage& frame = document->frames[size_t(index)];
        wxBitmap& thumb = thumbnails[size_t(index)];
        // The index goes along as the slot, which the cache hands back on eviction. An invalid
        // frame yields no bitmap, so only the checker shows.
        if (!thumb.IsOk())
            thumb = thumbCache_.Get(frame, thumbSize, index);
        if (thumb.IsOk())
            dc.DrawBitmap(thumb, tx + (thumbSize - thumb.GetWidth()) / 2, ty + (thumbSize - thumb.GetHeight()) / 2,
                          true);

        // The current cell is outlined even when it is not selected, and its thicker pen wins when
        // it is both.
        if (selected || index == current) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(index == current ? currentPen : selectedPen);
            dc.DrawRoundedRectangle(tx - 2, ty - 2, thumbSize + 4, thumbSize + 4, 4.0);
        }

        const bool ok = frame.IsOk();
        const wxString caption =
            wxString::Format("%d  %dx%d", index, ok ? frame.GetWidth() : 0, ok ? frame.GetHeight() : 0);
        const wxBitmap& text = CaptionBitmap(dc, caption);
        if (text.IsOk()) {
            const int captionY = ty + thumbSize + 1;
            dc.DrawBitmap(text, cellX + (cellWidth - text.GetWidth()) / 2,
                          captionY + (labelHeight - text.GetHeight()) / 2, true);
        }
    }

    // Drawn after all cells so none covers it; a negative dropIndex means there is no drop
    // position.
    if (dragging && dropIndex >= 0) {
        const wxPoint top = layout.DropMarkerTop(dropIndex);
        dc.SetPen(wxPen(ThemeDropMarker(), 3, wxPENSTYLE_SOLID));
        dc.DrawLine(top.x, top.y + 2, top.x, top.y + cellHeight - 2);
    }
}
