// The frame grid in a shown window: layout, selection by mouse and keys,
// reloads, the callbacks, drag to reorder and dropped files.
#include <gtest/gtest.h>

#include "sprite_grid_fixture.h"
#include "views/grid_drop_target.h"

using gridtest::GridWindow;

namespace {

std::vector<size_t> Ids(std::initializer_list<size_t> ids)
{
    return ids;
}

std::vector<int> Seq(std::initializer_list<int> ids)
{
    return ids;
}

// Counts every callback the grid fires.
struct Calls {
    int selection = 0, moved = 0, deletes = 0;
    std::vector<int> activated;
    std::vector<std::pair<int, wxPoint>> menus;
    std::vector<std::pair<std::vector<wxString>, int>> drops;

    void Attach(SpriteGridPanel* grid)
    {
        grid->selectionChanged = [this] { ++selection; };
        grid->framesMoved = [this] { ++moved; };
        grid->deleteRequested = [this] { ++deletes; };
        grid->frameActivated = [this](int i) { activated.push_back(i); };
        grid->contextMenuRequested = [this](int i, const wxPoint& p) { menus.emplace_back(i, p); };
        grid->filesDropped = [this](const std::vector<wxString>& paths, int i) { drops.emplace_back(paths, i); };
    }
};

}  // namespace

TEST(SpriteGrid, ConstructionAndLayoutForSeveralWidths)
{
    // GetVirtualSize reports at least the client size: keep the window
    // lower than the rows.
    GridWindow w(25, wxSize(1080, 300));
    SpriteGridPanel* grid = w.grid;
    EXPECT_EQ(grid->GetName(), "panel");
    EXPECT_TRUE(grid->HasFlag(wxWANTS_CHARS));
    EXPECT_EQ(grid->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_NE(dynamic_cast<GridDropTarget*>(grid->GetDropTarget()), nullptr);
    EXPECT_EQ(grid->selection, Ids({0}));
    EXPECT_EQ(grid->current, 0);
    int ux = -1, uy = -1;
    grid->GetScrollPixelsPerUnit(&ux, &uy);
    EXPECT_EQ(ux, 0);
    EXPECT_EQ(uy, 16);

    ASSERT_TRUE(gui::PumpUntil([&] { return grid->columns == 10; }));
    EXPECT_EQ(grid->GetVirtualSize(), wxSize(1080, 384));

    for (int width : {100, 250, 560, 1200}) {
        w.window->SetClientSize(width, 300);
        ASSERT_TRUE(gui::PumpUntil([&] {
            return grid->columns == GridLayout::ColumnsFor(grid->GetClientSize().x, 108) &&
                   grid->GetVirtualSize().y == (25 + grid->columns - 1) / grid->columns * 128;
        })) << width;
        const int columns = grid->columns;
        EXPECT_EQ(columns, std::max(1, grid->GetClientSize().x / 108)) << width;
        EXPECT_EQ(grid->GetVirtualSize().y, (25 + columns - 1) / columns * 128) << width;
    }
}

TEST(SpriteGrid, EmptyDocumentAndReloads)
{
    GridWindow w(0, wxSize(560, 100));
    Calls calls;
    calls.Attach(w.grid);
    w.grid->Reload(false);
    EXPECT_EQ(calls.selection, 1);
    EXPECT_TRUE(w.grid->selection.empty());
    EXPECT_EQ(w.grid->current, -1);
    EXPECT_EQ(w.grid->GetVirtualSize().y, 128);

    // Frames arrive: a reload without keep selects the first.
    w.doc.frames = gridtest::Frames(10);
    w.grid->Reload(false);
    EXPECT_EQ(w.grid->selection, Ids({0}));
    EXPECT_EQ(w.grid->thumbnails.size(), 10u);

    // Shrinking with keep drops what is gone and pulls current inside.
    w.grid->selection = {2, 8, 9};
    w.grid->current = 9;
    w.doc.frames.resize(7);
    w.grid->Reload(true);
    EXPECT_EQ(w.grid->selection, Ids({2}));
    EXPECT_EQ(w.grid->current, 6);
    EXPECT_EQ(calls.selection, 3);
    EXPECT_EQ(w.grid->thumbnails.size(), 7u);
}

TEST(SpriteGrid, SelectOnly)
{
    GridWindow w(6);
    Calls calls;
    calls.Attach(w.grid);
    w.grid->SelectOnly(4, false);
    EXPECT_EQ(w.grid->selection, Ids({4}));
    EXPECT_EQ(w.grid->current, 4);
    EXPECT_EQ(calls.selection, 0);
    w.grid->SelectOnly(6, true);  // out of range clears
    EXPECT_TRUE(w.grid->selection.empty());
    EXPECT_EQ(w.grid->current, -1);
    EXPECT_EQ(calls.selection, 1);
}

TEST(SpriteGrid, MouseSelection)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.Click(3);
    EXPECT_EQ(w.grid->selection, Ids({3}));
    w.Click(7, false, true);
    EXPECT_EQ(w.grid->selection, Ids({3, 4, 5, 6, 7}));
    EXPECT_EQ(w.grid->current, 3);
    w.Click(1, false, true);
    EXPECT_EQ(w.grid->selection, Ids({1, 2, 3}));
    w.Click(2, true);
    EXPECT_EQ(w.grid->selection, Ids({1, 3}));
    EXPECT_EQ(w.grid->current, 2);
    w.Click(9, true);
    EXPECT_EQ(w.grid->selection, Ids({1, 3, 9}));
    const int before = calls.selection;

    // A press on one frame of a multiple selection that ends without a drag
    // (6 pixels are not enough) leaves only that frame.
    const wxPoint p = w.Centre(3);
    w.Press(p);
    w.MoveHeld(p + wxPoint(6, -6));
    EXPECT_FALSE(w.grid->dragging);
    EXPECT_EQ(w.grid->selection, Ids({1, 3, 9}));
    w.Release(p + wxPoint(6, -6));
    EXPECT_EQ(w.grid->selection, Ids({3}));
    EXPECT_GT(calls.selection, before);

    // A press beside the frames clears everything.
    w.Press(w.grid->CalcScrolledPosition(wxPoint(5, 4 * 128)));
    EXPECT_TRUE(w.grid->selection.empty());
    EXPECT_EQ(w.grid->current, -1);
    EXPECT_FALSE(w.grid->pressArmed);
    EXPECT_EQ(calls.moved, 0);
}

TEST(SpriteGrid, Keys)
{
    GridWindow w(10);  // 5 columns
    ASSERT_EQ(w.grid->columns, 5);
    const struct {
        int from, key;
        bool shift;
        int to;
    } cases[] = {
        {5, WXK_LEFT, false, 4},  {0, WXK_LEFT, false, 0},  {3, WXK_RIGHT, false, 4}, {9, WXK_RIGHT, false, 9},
        {7, WXK_UP, false, 2},    {2, WXK_UP, false, 2},    {2, WXK_DOWN, false, 7},  {7, WXK_DOWN, false, 7},
        {3, WXK_RIGHT, true, 4},  // Shift does not extend
        // The last row is full: the moves that would land on the frame count.
        {5, WXK_DOWN, false, 5},  {8, WXK_RIGHT, false, 9}, {5, WXK_UP, false, 0},
    };
    Calls calls;
    calls.Attach(w.grid);
    for (const auto& c : cases) {
        w.grid->selection = {0, size_t(c.from)};
        w.grid->current = c.from;
        EXPECT_TRUE(w.Key(c.key, c.shift)) << c.from << " key " << c.key;
        EXPECT_EQ(w.grid->current, c.to) << c.from << " key " << c.key;
        const std::vector<size_t> selected = c.to != c.from ? Ids({size_t(c.to)}) : Ids({0, size_t(c.from)});
        EXPECT_EQ(w.grid->selection, selected) << c.from << " key " << c.key;
    }
    EXPECT_EQ(calls.selection, 7);  // only the moves that happened

    EXPECT_TRUE(w.Key(WXK_DELETE));
    EXPECT_TRUE(w.Key(WXK_BACK));
    EXPECT_EQ(calls.deletes, 2);
    EXPECT_FALSE(w.Key('A'));  // others travel on

    w.grid->SelectOnly(-1, false);
    for (int key : {WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN})
        w.Key(key);
    EXPECT_EQ(w.grid->current, -1);
}

TEST(SpriteGrid, DragMovesTheSelectionAsOneUndoableBlock)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.Click(2);
    w.Click(3, false, true);
    ASSERT_EQ(w.grid->selection, Ids({2, 3}));
    const int before = calls.selection;

    // The press on a selected frame keeps the selection but is reported,
    // so a running playback stops.
    const wxPoint start = w.Centre(3);
    w.Press(start);
    EXPECT_EQ(w.grid->selection, Ids({2, 3}));
    EXPECT_EQ(w.grid->current, 3);
    EXPECT_EQ(calls.selection, before + 1);

    w.MoveHeld(start + wxPoint(0, 7));
    EXPECT_TRUE(w.grid->dragging);
    // Left part of cell 6 (row 1, column 1): insertion index 6.
    const wxPoint target = w.grid->CalcScrolledPosition(wxPoint(108 + 20, 128 + 60));
    w.MoveHeld(target);
    EXPECT_EQ(w.grid->dropIndex, 6);
    w.Release(target);

    EXPECT_EQ(w.Order(), Seq({0, 1, 4, 5, 2, 3, 6, 7, 8, 9}));
    EXPECT_EQ(w.grid->selection, Ids({4, 5}));
    EXPECT_EQ(w.grid->current, 4);
    EXPECT_EQ(w.doc.undoStack.size(), 1u);
    EXPECT_EQ(calls.moved, 1);
    EXPECT_FALSE(w.grid->dragging);
    EXPECT_FALSE(w.grid->pressArmed);
    EXPECT_EQ(w.grid->dropIndex, -1);
    EXPECT_FALSE(w.grid->HasCapture());

    // The undo snapshot is the order before the drag.
    ASSERT_EQ(w.doc.undoStack[0].size(), 10u);
    EXPECT_TRUE(w.doc.undoStack[0][2].IsSameAs(w.originals[2]));
}

TEST(SpriteGrid, DragsThatMoveNothing)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.Click(2);
    w.Click(3, false, true);

    // Released where the block already is.
    w.Press(w.Centre(2));
    w.MoveHeld(w.Centre(2) + wxPoint(20, 0));
    ASSERT_TRUE(w.grid->dragging);
    w.Release(w.Centre(2) + wxPoint(20, 0));
    EXPECT_FALSE(w.grid->dragging);
    EXPECT_EQ(w.grid->dropIndex, -1);
    EXPECT_EQ(w.grid->selection, Ids({2, 3}));
    EXPECT_EQ(w.grid->current, 2);
    EXPECT_TRUE(w.doc.undoStack.empty());
    EXPECT_EQ(calls.moved, 0);

    // A Ctrl-press never arms a drag.
    w.Press(w.Centre(5), true);
    w.MoveHeld(w.Centre(8));
    EXPECT_FALSE(w.grid->dragging);
    w.Release(w.Centre(8));
    EXPECT_EQ(w.Order(), Seq({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Losing the capture abandons the drag.
    w.Click(0);
    w.Press(w.Centre(0));
    w.MoveHeld(w.Centre(6));
    ASSERT_TRUE(w.grid->dragging);
    wxMouseCaptureLostEvent lost(w.grid->GetId());
    lost.SetEventObject(w.grid);
    w.grid->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(w.grid->dragging);
    EXPECT_FALSE(w.grid->pressArmed);
    w.Release(w.Centre(6));
    EXPECT_TRUE(w.doc.undoStack.empty());
    EXPECT_EQ(calls.moved, 0);
}

TEST(SpriteGrid, PlaybackCannotChangeWhatAPressDrags)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.Click(2);
    w.Click(3, false, true);
    w.Press(w.Centre(3));
    // Playback steps arriving during the press and the drag.
    w.grid->SelectOnly(7, false);
    w.MoveHeld(w.Centre(3) + wxPoint(0, 30));
    w.grid->SelectOnly(8, false);
    EXPECT_EQ(w.grid->selection, Ids({2, 3}));
    w.Release(w.grid->CalcScrolledPosition(wxPoint(0, 10)));
    EXPECT_EQ(w.Order(), Seq({2, 3, 0, 1, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.grid->selection, Ids({0, 1}));

    // Once released, the preview drives the selection again.
    w.grid->SelectOnly(7, false);
    EXPECT_EQ(w.grid->selection, Ids({7}));
}

TEST(SpriteGrid, StaleSelectionMovesOnlyRealFrames)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.grid->selection = {3, 12};
    w.grid->current = 3;
    w.grid->MoveSelectionTo(3);
    EXPECT_EQ(calls.moved, 0);
    EXPECT_TRUE(w.doc.undoStack.empty());
    EXPECT_EQ(w.grid->selection, Ids({3, 12}));

    w.grid->MoveSelectionTo(0);
    EXPECT_EQ(w.Order(), Seq({3, 0, 1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.grid->selection, Ids({0}));
    EXPECT_EQ(w.grid->current, 0);
    EXPECT_EQ(w.doc.undoStack.size(), 1u);
    EXPECT_EQ(calls.moved, 1);
}

TEST(SpriteGrid, KeysAndRightPressesWaitForTheDrag)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.Click(4);
    w.Press(w.Centre(4));
    w.MoveHeld(w.Centre(0));
    ASSERT_TRUE(w.grid->dragging);

    w.Key(WXK_DELETE);
    w.Key(WXK_RIGHT);
    w.Mouse(wxEVT_RIGHT_DOWN, w.Centre(8), true);
    EXPECT_EQ(calls.deletes, 0);
    EXPECT_TRUE(calls.menus.empty());
    EXPECT_EQ(w.grid->selection, Ids({4}));
    EXPECT_TRUE(w.grid->dragging);

    EXPECT_TRUE(w.Key(WXK_ESCAPE));
    EXPECT_FALSE(w.grid->dragging);
    EXPECT_EQ(w.grid->dropIndex, -1);
    w.Release(w.Centre(0));
    EXPECT_EQ(w.Order(), Seq({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(calls.moved, 0);

    // Frames deleted by a menu command mid-drag: the reload ends the drag,
    // so the release cannot move whatever is now at the pressed index.
    w.Click(4);
    w.Press(w.Centre(4));
    w.MoveHeld(w.Centre(0));
    ASSERT_TRUE(w.grid->dragging);
    w.doc.frames.erase(w.doc.frames.begin() + 4);
    w.grid->Reload(false);
    EXPECT_FALSE(w.grid->dragging);
    w.Release(w.Centre(0));
    EXPECT_EQ(w.Order(), Seq({0, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(calls.moved, 0);
    EXPECT_TRUE(w.doc.undoStack.empty());
}

TEST(SpriteGrid, DoubleAndRightClicks)
{
    GridWindow w(10);
    Calls calls;
    calls.Attach(w.grid);
    w.Mouse(wxEVT_LEFT_DCLICK, w.Centre(6), true);
    w.Mouse(wxEVT_LEFT_DCLICK, w.grid->CalcScrolledPosition(wxPoint(300, 400)), true);
    EXPECT_EQ(calls.activated, Seq({6}));

    w.Click(1);
    w.Click(3, true);
    // On a selected frame the selection stays; on another it is replaced.
    w.Mouse(wxEVT_RIGHT_DOWN, w.Centre(3));
    EXPECT_EQ(w.grid->selection, Ids({1, 3}));
    w.Mouse(wxEVT_RIGHT_DOWN, w.Centre(7));
    EXPECT_EQ(w.grid->selection, Ids({7}));
    const wxPoint beside = w.grid->CalcScrolledPosition(wxPoint(300, 400));
    w.Mouse(wxEVT_RIGHT_DOWN, beside);
    EXPECT_EQ(w.grid->selection, Ids({7}));
    ASSERT_EQ(calls.menus.size(), 3u);
    EXPECT_EQ(calls.menus[0].first, 3);
    EXPECT_EQ(calls.menus[1].first, 7);
    EXPECT_EQ(calls.menus[2].first, -1);
    EXPECT_EQ(calls.menus[2].second, w.grid->ClientToScreen(beside));
}

TEST(SpriteGrid, DroppedFilesArriveAfterTheDropAtTheInsertionIndex)
{
    GridWindow w(60, wxSize(560, 300));
    Calls calls;
    calls.Attach(w.grid);
    w.grid->Scroll(0, 40);  // 640 pixels down
    ASSERT_TRUE(gui::PumpUntil([&] { return w.grid->CalcUnscrolledPosition(wxPoint(0, 0)).y == 640; }));
    auto* target = dynamic_cast<GridDropTarget*>(w.grid->GetDropTarget());
    ASSERT_NE(target, nullptr);

    wxArrayString names;
    names.Add("/tmp/b.png");
    names.Add("/tmp/a.png");
    // Right half of column 1, in the row at the top of the view.
    const wxPoint at(108 + 80, 10);
    const int expected = w.grid->InsertionIndexAt(w.grid->CalcUnscrolledPosition(at));
    EXPECT_EQ(expected, 5 * w.grid->columns + 2);
    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, names));
    EXPECT_TRUE(calls.drops.empty());  // not inside the toolkit's callback
    ASSERT_TRUE(gui::PumpUntil([&] { return !calls.drops.empty(); }));
    EXPECT_EQ(calls.drops[0].first, (std::vector<wxString>{"/tmp/b.png", "/tmp/a.png"}));
    EXPECT_EQ(calls.drops[0].second, expected);

    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, wxArrayString()));
    gui::Pump(50);
    EXPECT_EQ(calls.drops.size(), 1u);

    // The source is told the files were copied, never moved away.
    EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragMove), wxDragCopy);
    EXPECT_EQ(target->OnEnter(at.x, at.y, wxDragMove), wxDragCopy);

    // A drop whose grid is gone before the import runs does nothing.
    w.grid->filesDropped = nullptr;
    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, names));
    gui::Pump(50);
    EXPECT_EQ(calls.drops.size(), 1u);
}

TEST(SpriteGrid, UnsetCallbacksAndAMissingDocument)
{
    GridWindow w(10);
    w.Click(2);
    w.Click(4, false, true);
    w.Key(WXK_DELETE);
    w.Key(WXK_RIGHT);
    w.Mouse(wxEVT_RIGHT_DOWN, w.Centre(1));
    w.Mouse(wxEVT_LEFT_DCLICK, w.Centre(1), true);
    w.Press(w.Centre(1));
    w.MoveHeld(w.Centre(7));
    w.Release(w.Centre(7));
    EXPECT_EQ(w.Order(), Seq({0, 2, 3, 4, 5, 6, 1, 7, 8, 9}));
    auto* target = dynamic_cast<GridDropTarget*>(w.grid->GetDropTarget());
    wxArrayString names;
    names.Add("/tmp/x.png");
    EXPECT_TRUE(target->OnDropFiles(5, 5, names));

    // As while the main window is closing.
    w.grid->document = nullptr;
    w.grid->Reload(true);
    EXPECT_TRUE(w.grid->selection.empty());
    EXPECT_EQ(w.grid->current, -1);
    w.grid->SelectOnly(3, true);
    w.grid->ClickSelect(3, false, false);
    w.grid->selection = {1};
    w.grid->MoveSelectionTo(0);
    EXPECT_EQ(w.grid->IndexAt(wxPoint(5, 5)), -1);
    EXPECT_EQ(w.grid->InsertionIndexAt(wxPoint(500, 500)), 0);
    w.Click(0);
    w.Key(WXK_LEFT);
    w.grid->Refresh();
    w.grid->Update();
    gui::Pump(30);
    EXPECT_EQ(w.doc.frames.size(), 10u);
}
