#include "views/sprite_grid_panel.h"

#include "document/sprite_document.h"
#include "views/theme_palette.h"

wxBEGIN_EVENT_TABLE(SpriteGridPanel, wxScrolled<wxWindow>)
wxEND_EVENT_TABLE()

SpriteGridPanel::SpriteGridPanel(wxWindow* parent, SpriteDocument* doc)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "panel"),
      document(doc)
{
    SetBackgroundColour(ThemeBackground());
    SetScrollRate(0, 16);
    Reload(false);
}

SpriteGridPanel::~SpriteGridPanel() = default;

int SpriteGridPanel::FrameCount() const
{
    return document ? int(document->frames.size()) : 0;
}

void SpriteGridPanel::Reload(bool keepSelection)
{
    const int count = FrameCount();
    if (!keepSelection) {
        selection.clear();
        current = count > 0 ? 0 : -1;
        if (count > 0)
            selection.push_back(0);
    }
    Refresh();
    if (selectionChanged)
        selectionChanged();
}

void SpriteGridPanel::SelectOnly(int index, bool notify)
{
    selection.clear();
    current = -1;
    if (index >= 0 && index < FrameCount()) {
        selection.push_back(size_t(index));
        current = index;
    }
    Refresh();
    if (notify && selectionChanged)
        selectionChanged();
}

void SpriteGridPanel::ClickSelect(int, bool, bool) {}

void SpriteGridPanel::UpdateLayout() {}

void SpriteGridPanel::EnsureThumbnailCache() {}

int SpriteGridPanel::IndexAt(const wxPoint&) const
{
    return -1;
}

int SpriteGridPanel::InsertionIndexAt(const wxPoint&) const
{
    return 0;
}

void SpriteGridPanel::MoveSelectionTo(int) {}
