#pragma once

#include <wx/gdicmn.h>

// A grid cell: the square thumbnail area above the caption strip, with the
// padding split around them.
inline constexpr int kGridThumbSize = 96;
inline constexpr int kGridLabelHeight = 20;
inline constexpr int kGridPadding = 12;
inline constexpr int kGridCellWidth = kGridThumbSize + kGridPadding;
inline constexpr int kGridCellHeight = kGridThumbSize + kGridLabelHeight + kGridPadding;

// Cell arithmetic of the frame grid, in unscrolled pixel coordinates. Pure
// functions so the geometry can be checked without a window.
struct GridLayout {
    int cellWidth = kGridCellWidth;
    int cellHeight = kGridCellHeight;
    int columns = 1;
    int count = 0;  // frames

    // Columns that fit a client width; a window narrower than a cell still
    // has one.
    static int ColumnsFor(int clientWidth, int cellWidth);
    // Rows of the grid, at least 1 (an empty document shows one empty row).
    int Rows() const;
    wxSize VirtualSize() const;
    wxRect CellRect(int index) const;
    // Frame under a point, -1 for none.
    int IndexAt(const wxPoint& unscrolled) const;
    // Insertion index (0 .. count) nearest to a point; points above or below
    // the grid count as its first or last row.
    int InsertionIndexAt(const wxPoint& unscrolled) const;
    // Where the insertion line of an index is drawn: the left edge of the
    // cell it names, except after the last frame of a full last row, where
    // the left edge of the (non-existent) next row would lie outside the
    // grid; there it sits on the right edge of the last cell.
    wxPoint DropMarkerTop(int insertIndex) const;
};
