#pragma once

#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

struct SpriteDocument;

// Left pane: scrolling grid of frame thumbnails with the selection.
class SpriteGridPanel : public wxScrolled<wxWindow> {
public:
    SpriteGridPanel(wxWindow* parent, SpriteDocument* document);
    ~SpriteGridPanel() override;

    std::function<void()> selectionChanged;
    std::function<void(int index)> frameActivated;
    std::function<void(int index, const wxPoint& screenPoint)> contextMenuRequested;
    std::function<void()> framesMoved;
    std::function<void()> deleteRequested;
    std::function<void(const std::vector<wxString>& paths, int insertIndex)> filesDropped;

    SpriteDocument* document = nullptr;
    std::vector<wxBitmap> thumbnails;
    std::vector<size_t> selection;
    int current = -1;
    int columns = 1;
    bool pressArmed = false;
    bool dragging = false;
    int pressIndex = -1;
    wxPoint pressPoint{0, 0};
    int dropIndex = -1;
    const int thumbSize = 96;
    const int labelHeight = 20;
    const int padding = 12;
    const int cellWidth = 108;
    const int cellHeight = 128;

    void Reload(bool keepSelection);
    void SelectOnly(int index, bool notify);
    void ClickSelect(int index, bool ctrl, bool shift);
    void UpdateLayout();
    void EnsureThumbnailCache();
    int IndexAt(const wxPoint& unscrolled) const;
    int InsertionIndexAt(const wxPoint& unscrolled) const;
    void MoveSelectionTo(int insertIndex);
    int FrameCount() const;

private:
    wxDECLARE_EVENT_TABLE();
};
