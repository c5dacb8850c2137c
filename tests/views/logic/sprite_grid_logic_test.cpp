// The grid's arithmetic and rules without a window: cell layout, insertion
// indices, the click rule, selection fix-up and the block move.
#include <gtest/gtest.h>

#include "views/logic/grid_layout.h"
#include "views/logic/grid_selection.h"

namespace {

// The default cells, 108 x 128.
GridLayout Grid(int columns, int count)
{
    GridLayout grid;
    grid.columns = columns;
    grid.count = count;
    return grid;
}

std::vector<size_t> Ids(std::initializer_list<size_t> ids)
{
    return ids;
}

}  // namespace

TEST(SpriteGridLogic, ColumnsRowsAndVirtualSize)
{
    const struct {
        int width, columns;
    } widths[] = {{0, 1}, {100, 1}, {107, 1}, {108, 1}, {215, 1}, {216, 2}, {1079, 9}, {1080, 10}};
    for (const auto& w : widths)
        EXPECT_EQ(GridLayout::ColumnsFor(w.width, 108), w.columns) << w.width;

    EXPECT_EQ(Grid(10, 25).VirtualSize(), wxSize(1080, 384));
    EXPECT_EQ(Grid(10, 20).VirtualSize(), wxSize(1080, 256));
    EXPECT_EQ(Grid(3, 0).VirtualSize(), wxSize(324, 128));  // one empty row
    EXPECT_EQ(Grid(1, 1).VirtualSize(), wxSize(108, 128));
}

TEST(SpriteGridLogic, IndexAtPoint)
{
    const GridLayout g = Grid(5, 12);
    const struct {
        wxPoint p;
        int index;
    } cases[] = {
        {{0, 0}, 0},      {{107, 127}, 0},  {{108, 0}, 1},   {{539, 0}, 4},
        {{540, 0}, -1},   // right of the last column
        {{0, 128}, 5},    {{215, 300}, 11}, {{216, 300}, -1},  // past the last frame
        {{-1, 5}, -1},    {{5, -1}, -1},    {{0, 384}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.IndexAt(c.p), c.index) << c.p.x << "," << c.p.y;
    EXPECT_EQ(Grid(5, 0).IndexAt({1, 1}), -1);
}

TEST(SpriteGridLogic, InsertionIndexAtPoint)
{
    const GridLayout g = Grid(5, 12);
    const struct {
        wxPoint p;
        int index;
    } cases[] = {
        {{54, 10}, 0},    {{55, 10}, 1},    // exactly half stays left
        {{500, 140}, 10}, {{0, 260}, 10},   // end of a row equals start of the next
        {{-50, -50}, 0},  {{540 + 300, 10}, 5},
        {{300, 5000}, 12},  // below the grid: last row, clamped to the count
        {{0, 5000}, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.InsertionIndexAt(c.p), c.index) << c.p.x << "," << c.p.y;
    // Right half of column 4 in the last (partial) row clamps to the count.
    EXPECT_EQ(Grid(5, 7).InsertionIndexAt({4 * 108 + 80, 130}), 7);
    EXPECT_EQ(Grid(5, 0).InsertionIndexAt({300, 300}), 0);
}

TEST(SpriteGridLogic, DropMarkerStaysInsideTheGrid)
{
    // Inside a row: the left edge of the cell the index names.
    EXPECT_EQ(Grid(5, 12).DropMarkerTop(7), wxPoint(216, 128));
    EXPECT_EQ(Grid(5, 12).DropMarkerTop(10), wxPoint(0, 256));
    EXPECT_EQ(Grid(5, 12).DropMarkerTop(12), wxPoint(216, 256));
    // After the last frame of a full last row the next row does not exist:
    // the marker stays on the right edge of the last cell.
    const GridLayout full = Grid(5, 10);
    const wxPoint end = full.DropMarkerTop(10);
    EXPECT_EQ(end.y, 128);
    EXPECT_LT(end.x + 1, full.VirtualSize().x);
    EXPECT_GT(end.x, 4 * 108 + 54);
    EXPECT_LT(end.y + 128 - 2, full.VirtualSize().y + 1);
}

TEST(SpriteGridLogic, ClickRule)
{
    GridSelection s{Ids({3}), 3};
    s.Click(7, false, true);
    EXPECT_EQ(s.selected, Ids({3, 4, 5, 6, 7}));
    EXPECT_EQ(s.current, 3);  // the anchor stays
    s.Click(1, false, true);
    EXPECT_EQ(s.selected, Ids({1, 2, 3}));
    EXPECT_EQ(s.current, 3);

    s.Click(9, true, false);  // Ctrl adds and makes current
    EXPECT_EQ(s.selected, Ids({1, 2, 3, 9}));
    EXPECT_EQ(s.current, 9);
    s.Click(2, true, true);  // Ctrl+Shift with an anchor is a range
    EXPECT_EQ(s.selected, Ids({2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s.current, 9);

    GridSelection one{Ids({4}), 4};
    one.Click(4, true, false);  // toggling the only frame off
    EXPECT_TRUE(one.selected.empty());
    EXPECT_EQ(one.current, 4);

    GridSelection none{{}, -1};
    none.Click(5, false, true);  // Shift without anchor: a plain click
    EXPECT_EQ(none.selected, Ids({5}));
    none.current = -1;
    none.Click(2, true, true);  // Ctrl+Shift without anchor: a toggle
    EXPECT_EQ(none.selected, Ids({2, 5}));
    EXPECT_EQ(none.current, 2);

    none.Click(-1, true, true);
    EXPECT_TRUE(none.selected.empty());
    EXPECT_EQ(none.current, -1);
}

TEST(SpriteGridLogic, FixAfterTheFramesChanged)
{
    GridSelection s{Ids({2, 8, 9}), 9};
    s.Fix(7, true);
    EXPECT_EQ(s.selected, Ids({2}));
    EXPECT_EQ(s.current, 6);

    GridSelection none{Ids({}), -1};
    none.Fix(5, true);
    EXPECT_EQ(none.current, -1);  // no current stays none

    GridSelection emptied{Ids({0, 1}), 1};
    emptied.Fix(0, true);
    EXPECT_TRUE(emptied.selected.empty());
    EXPECT_EQ(emptied.current, -1);

    GridSelection reset{Ids({3, 4}), 4};
    reset.Fix(6, false);
    EXPECT_EQ(reset.selected, Ids({0}));
    EXPECT_EQ(reset.current, 0);
    reset.Fix(0, false);
    EXPECT_TRUE(reset.selected.empty());
    EXPECT_EQ(reset.current, -1);
}

TEST(SpriteGridLogic, BlockMoveOrder)
{
    const struct {
        std::vector<size_t> selection;
        int insert;
        std::vector<size_t> order;  // empty: nothing moves
        size_t pos;
    } cases[] = {
        {{2, 3}, 6, {0, 1, 4, 5, 2, 3, 6, 7, 8, 9}, 4},
        {{2, 3}, 2, {}, 0},
        {{2, 3}, 3, {}, 0},
        {{2, 3}, 4, {}, 0},
        {{1, 5}, 3, {0, 2, 1, 5, 3, 4, 6, 7, 8, 9}, 2},
        {{8, 9}, 0, {8, 9, 0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {{8, 9}, -5, {8, 9, 0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {{0}, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 9},
        {{8, 9}, 10, {}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, {}, 0},
    };
    for (const auto& c : cases) {
        size_t pos = 99;
        const auto order = BlockMoveOrder(c.selection, 10, c.insert, pos);
        EXPECT_EQ(order, c.order) << "insert " << c.insert;
        if (!c.order.empty()) {
            EXPECT_EQ(pos, c.pos) << "insert " << c.insert;
        }
    }
    size_t pos = 0;
    EXPECT_TRUE(BlockMoveOrder({}, 10, 3, pos).empty());
    EXPECT_TRUE(BlockMoveOrder({0}, 0, 3, pos).empty());
}

TEST(SpriteGridLogic, CleanSelectionDropsStaleEntries)
{
    EXPECT_EQ(CleanSelection({9, 2, 12, 2, 0}, 10), Ids({0, 2, 9}));
    EXPECT_TRUE(CleanSelection({10, 11}, 10).empty());
    EXPECT_TRUE(CleanSelection({0}, 0).empty());
}
