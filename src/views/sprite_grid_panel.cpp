#include "views/sprite_grid_panel.h"

#include "document/sprite_document.h"
#include "views/grid_drop_target.h"
#include "views/logic/grid_selection.h"
#include "views/theme_palette.h"

wxBEGIN_EVENT_TABLE(SpriteGridPanel, wxScrolled<wxWindow>)
    EVT_PAINT(SpriteGridPanel::OnPaint)
    EVT_SIZE(SpriteGridPanel::OnSize)
    EVT_LEFT_DOWN(SpriteGridPanel::OnLeftDown)
    EVT_LEFT_UP(SpriteGridPanel::OnLeftUp)
    EVT_MOTION(SpriteGridPanel::OnMotion)
    EVT_LEFT_DCLICK(SpriteGridPanel::OnLeftDClick)
    EVT_RIGHT_DOWN(SpriteGridPanel::OnRightDown)
    EVT_KEY_DOWN(SpriteGridPanel::OnKeyDown)
    EVT_MOUSE_CAPTURE_LOST(SpriteGridPanel::OnMouseCaptureLost)
wxEND_EVENT_TABLE()

SpriteGridPanel::SpriteGridPanel(wxWindow* parent, SpriteDocument* doc)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "panel"),
      document(doc)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(ThemeBackground());
    SetScrollRate(0, 16);
    // An evicted thumbnail must not live on in its slot, or the budget
    // would bound nothing.
    thumbCache_.onEvict = [this](int slot, const wxBitmap& bitmap) {
        if (slot >= 0 && size_t(slot) < thumbnails.size() && thumbnails[size_t(slot)].IsSameAs(bitmap))
            thumbnails[size_t(slot)] = wxBitmap();
    };
    SetDropTarget(new GridDropTarget(this));
    Reload(false);
}

SpriteGridPanel::~SpriteGridPanel()
{
    thumbCache_.onEvict = nullptr;
    if (HasCapture())
        ReleaseMouse();
}

int SpriteGridPanel::FrameCount() const
{
    return document ? int(document->frames.size()) : 0;
}

GridLayout SpriteGridPanel::Layout() const
{
    return GridLayout{cellWidth, cellHeight, columns, FrameCount()};
}

void SpriteGridPanel::FireSelectionChanged()
{
    // A copy: the callback may reset the member while it runs.
    if (auto callback = selectionChanged)
        callback();
}

void SpriteGridPanel::Reload(bool keepSelection)
{
    // The frames changed under any press or drag in progress; its indices
    // no longer name the frames the user grabbed.
    CancelDrag();
    EnsureThumbnailCache();
    for (wxBitmap& thumb : thumbnails)
        thumb = wxBitmap();
    // Thumbnails of frames still in the list stay in the keyed cache, so an
    // unchanged frame is not scaled again.
    if (document)
        thumbCache_.KeepOnly(document->frames);
    else
        thumbCache_.Clear();

    GridSelection sel{std::move(selection), current};
    sel.Fix(FrameCount(), keepSelection);
    selection = std::move(sel.selected);
    current = sel.current;

    UpdateLayout();
    Refresh();
    FireSelectionChanged();
}

void SpriteGridPanel::SelectOnly(int index, bool notify)
{
    // Playback reports its frames with notify false; while the user holds a
    // press they would replace the selection the press is about to drag.
    if (!notify && pressArmed)
        return;
    std::vector<size_t> before;
    before.swap(selection);
    const int oldCurrent = current;
    if (!document || index < 0 || index >= FrameCount())
        index = -1;
    else
        selection.push_back(size_t(index));
    current = index;
    // Repaint just the cells whose look changed, unless that is most of them.
    if (before.size() > 64) {
        Refresh();
    } else {
        const GridLayout layout = Layout();
        auto refreshCell = [&](int cell) {
            if (cell >= 0 && cell < layout.count) {
                const wxRect rect = layout.CellRect(cell);
                RefreshRect(wxRect(CalcScrolledPosition(rect.GetTopLeft()), rect.GetSize()));
            }
        };
        for (size_t cell : before)
            refreshCell(int(cell));
        refreshCell(oldCurrent);
        refreshCell(index);
    }
    if (notify)
        FireSelectionChanged();
}

void SpriteGridPanel::ClickSelect(int index, bool ctrl, bool shift)
{
    if (index >= FrameCount())
        index = -1;
    GridSelection sel{CleanSelection(std::move(selection), FrameCount()), current};
    sel.Click(index, ctrl, shift);
    selection = std::move(sel.selected);
    current = sel.current;
    Refresh();
    FireSelectionChanged();
}

void SpriteGridPanel::UpdateLayout()
{
    columns = GridLayout::ColumnsFor(GetClientSize().GetWidth(), cellWidth);
    SetVirtualSize(Layout().VirtualSize());
}

void SpriteGridPanel::EnsureThumbnailCache()
{
    const size_t n = size_t(FrameCount());
    if (thumbnails.size() != n)
        thumbnails.assign(n, wxBitmap());
}

int SpriteGridPanel::IndexAt(const wxPoint& unscrolled) const
{
    return Layout().IndexAt(unscrolled);
}

int SpriteGridPanel::InsertionIndexAt(const wxPoint& unscrolled) const
{
    return Layout().InsertionIndexAt(unscrolled);
}

void SpriteGridPanel::OnSize(wxSizeEvent& event)
{
    UpdateLayout();
    Refresh();
    event.Skip();
}

void SpriteGridPanel::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && pressArmed) {
        CancelDrag();
        return;
    }
    // Keys during a drag would change the frames or the selection the
    // release is about to move.
    if (dragging)
        return;
    const int count = FrameCount();
    switch (key) {
    case WXK_DELETE:
    case WXK_BACK:
        if (auto callback = deleteRequested)
            callback();
        break;
    case WXK_LEFT:
        if (current > 0)
            SelectOnly(current - 1, true);
        break;
    case WXK_RIGHT:
        if (current >= 0 && current < count - 1)
            SelectOnly(current + 1, true);
        break;
    case WXK_UP:
        if (current - columns >= 0)
            SelectOnly(current - columns, true);
        break;
    case WXK_DOWN:
        if (current >= 0 && current + columns < count)
            SelectOnly(current + columns, true);
        break;
    default:
        event.Skip();
    }
}
