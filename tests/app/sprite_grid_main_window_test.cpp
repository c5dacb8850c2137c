// The grid inside the main window: its callbacks reach the main window's
// handlers, and playback cannot disturb a press or a drag.
#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "views/grid_drop_target.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

namespace {

// Hands the event straight to the grid's handlers, so its effects are there on return. The held
// button is set by hand because a made-up event does not take it from the real mouse, and a drag
// depends on it.
void Mouse(SpriteGridPanel* grid, wxEventType type, wxPoint client, bool leftHeld)
{
    wxMouseEvent e(type);
    e.SetPosition(client);
    e.m_leftDown = leftHeld;
    e.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(e);
}

// Cell rectangles ignore scrolling while mouse events use window positions, so the centre has to
// be converted.
wxPoint Centre(SpriteGridPanel* grid, int index)
{
    const wxRect r = grid->Layout().CellRect(index);
    return grid->CalcScrolledPosition(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

}  // namespace

TEST(SpriteGridInMainWindow, PressStopsPlaybackAndTheDragMovesWhatWasPressed)
{
    gui::MainFrameFixture frame;
    SpriteGridPanel* grid = frame->grid;
    std::vector<wxImage> originals;
    // Six shades of red from 0 to 200 in steps of 40 let frames be told apart after the move.
    for (int i = 0; i < 6; ++i)
        originals.push_back(gui::SolidFrame(16, 16, wxColour(40 * i, 0, 0)));
    frame->document.frames = originals;
    grid->Reload(false);
    // Waits for the layout, so that the cells used below stand in one row.
    ASSERT_TRUE(gui::PumpUntil([&] { return grid->columns >= 3; }));
    grid->ClickSelect(1, false, false);
    grid->ClickSelect(2, false, true);

    PreviewPanel* preview = frame->preview;
    preview->playing = true;
    // Ten seconds, so the timer cannot fire by itself during the test; the step is sent by hand
    // instead.
    preview->timer.Start(10000);
    Mouse(grid, wxEVT_LEFT_DOWN, Centre(grid, 2), true);
    EXPECT_FALSE(preview->playing);
    EXPECT_FALSE(preview->timer.IsRunning());

    // A playback step that was already on its way.
    preview->frameChanged(4);
    // Frame 4 would be selected if the step got through, and the drag would then move the wrong
    // frame.
    EXPECT_EQ(grid->selection, (std::vector<size_t>{1, 2}));

    // A first move of 10 pixels turns the press into a drag; the next one goes to the target.
    Mouse(grid, wxEVT_MOTION, Centre(grid, 2) + wxPoint(0, 10), true);
    ASSERT_TRUE(grid->dragging);
    // Close to the left edge of cell 0, so the drop is before the first frame. Moving 1 and 2
    // there turns 0 1 2 3 4 5 into 1 2 0 3 4 5, and the selection follows to 0 and 1.
    const wxPoint start = grid->CalcScrolledPosition(wxPoint(2, 40));
    Mouse(grid, wxEVT_MOTION, start, true);
    Mouse(grid, wxEVT_LEFT_UP, start, false);
    ASSERT_EQ(frame->document.frames.size(), 6u);
    EXPECT_TRUE(frame->document.frames[0].IsSameAs(originals[1]));
    EXPECT_TRUE(frame->document.frames[1].IsSameAs(originals[2]));
    EXPECT_TRUE(frame->document.frames[2].IsSameAs(originals[0]));
    EXPECT_EQ(grid->selection, (std::vector<size_t>{0, 1}));
    // Both frames move as one undo step.
    EXPECT_EQ(frame->document.undoStack.size(), 1u);
    EXPECT_TRUE(frame->document.modified);

    // Released, playback steps select again.
    preview->frameChanged(4);
    EXPECT_EQ(grid->selection, (std::vector<size_t>{4}));
}

TEST(SpriteGridInMainWindow, DoubleClickAndDropReachTheMainWindow)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    ScratchFolder dir;
    SpriteGridPanel* grid = frame->grid;
    for (int i = 0; i < 4; ++i)
        frame->document.frames.push_back(gui::SolidFrame(16, 16, wxColour(0, 40 * i, 0)));
    grid->Reload(false);
    ASSERT_TRUE(gui::PumpUntil([&] { return grid->columns >= 3; }));

    // Double click opens Replace Frame Image, which asks for a file.
    prompts.openAnswers.push_back(wxArrayString());
    Mouse(grid, wxEVT_LEFT_DCLICK, Centre(grid, 1), true);
    gui::Pump(50);
    // The scripted answer has been used up, which shows that the file prompt was reached. The
    // answer was empty, so no file was chosen.
    EXPECT_TRUE(prompts.openAnswers.empty());

    const wxString png = dir.File("dropped.png");
    ASSERT_TRUE(gui::SolidFrame(10, 12, *wxBLUE).SaveFile(png, wxBITMAP_TYPE_PNG));
    wxArrayString names;
    names.Add(png);
    auto* target = dynamic_cast<GridDropTarget*>(grid->GetDropTarget());
    ASSERT_NE(target, nullptr);
    // Left half of cell 1: inserted before frame 1.
    const wxPoint at = grid->CalcScrolledPosition(wxPoint(108 + 10, 30));
    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, names));
    ASSERT_TRUE(gui::PumpUntil([&] { return frame->document.frames.size() == 5; }));
    // The size tells the dropped image from the 16 by 16 frames around it.
    EXPECT_EQ(frame->document.frames[1].GetSize(), wxSize(10, 12));
}
