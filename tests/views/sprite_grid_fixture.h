#pragma once

// A grid in a window of its own, over a document the fixture owns, with
// helpers that send the grid mouse and key events as GTK would.
#include <wx/frame.h>

#include "document/sprite_document.h"
#include "support/gui_harness.h"
#include "views/sprite_grid_panel.h"

namespace gridtest {

// Frame i: its own colour, so a reorder is visible in the frame list.
inline wxColour FrameColour(int i)
{
    return wxColour((i * 37) & 255, (i * 91 + 40) & 255, (i * 17 + 80) & 255);
}

inline std::vector<wxImage> Frames(int count, int size = 16)
{
    std::vector<wxImage> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(gui::SolidFrame(size, size, FrameColour(i)));
    return frames;
}

class GridWindow {
public:
    explicit GridWindow(int frames, wxSize client = wxSize(560, 520), int frameSize = 16)
    {
        doc.frames = Frames(frames, frameSize);
        originals = doc.frames;
        window = new wxFrame(nullptr, wxID_ANY, "grid");
        grid = new SpriteGridPanel(window, &doc);
        window->SetClientSize(client);
        window->Show();
        gui::PumpUntil([&] { return grid->IsShownOnScreen() && grid->GetClientSize().x > 100; });
        gui::Pump(30);
    }
    ~GridWindow()
    {
        grid->document = nullptr;
        window->Destroy();
        gui::Pump(10);
    }

    // Order of the frames as indices of the frames the fixture started with.
    std::vector<int> Order() const
    {
        std::vector<int> order;
        for (const wxImage& f : doc.frames) {
            int found = -1;
            for (size_t i = 0; i < originals.size(); ++i)
                if (f.IsSameAs(originals[i]))
                    found = int(i);
            order.push_back(found);
        }
        return order;
    }

    // Client position of the centre of frame index's cell.
    wxPoint Centre(int index) const
    {
        const wxRect r = grid->Layout().CellRect(index);
        return grid->CalcScrolledPosition(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }

    void Mouse(wxEventType type, wxPoint client, bool leftHeld = false, bool ctrl = false, bool shift = false)
    {
        wxMouseEvent e(type);
        e.SetPosition(client);
        e.m_leftDown = leftHeld;
        e.SetControlDown(ctrl);
        e.SetShiftDown(shift);
        e.SetEventObject(grid);
        e.SetId(grid->GetId());
        grid->GetEventHandler()->ProcessEvent(e);
    }
    void Press(wxPoint p, bool ctrl = false, bool shift = false) { Mouse(wxEVT_LEFT_DOWN, p, true, ctrl, shift); }
    void MoveHeld(wxPoint p) { Mouse(wxEVT_MOTION, p, true); }
    void Release(wxPoint p) { Mouse(wxEVT_LEFT_UP, p, false); }
    void Click(int index, bool ctrl = false, bool shift = false)
    {
        Press(Centre(index), ctrl, shift);
        Release(Centre(index));
    }

    // Whether the grid handled the key (a skipped key travels on).
    bool Key(int code, bool shift = false)
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.SetShiftDown(shift);
        e.SetEventObject(grid);
        e.SetId(grid->GetId());
        return grid->GetEventHandler()->ProcessEvent(e);
    }

    SpriteDocument doc;
    std::vector<wxImage> originals;
    wxFrame* window = nullptr;
    SpriteGridPanel* grid = nullptr;
};

}  // namespace gridtest
