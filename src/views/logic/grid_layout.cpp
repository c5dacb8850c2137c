/*
 * Maps between frame indices and pixels of a grid filled row by row. The column count drives both
 * directions: division and remainder place an index, and row times columns plus column turns a
 * point back into one. Cell sizes must be positive before a point is looked up, since they are
 * divisors.
 */
#include "views/logic/grid_layout.h"

#include <algorithm>

int GridLayout::ColumnsFor(int clientWidth, int cellWidth)
{
    if (cellWidth <= 0)
        return 1;
    return std::max(1, std::max(cellWidth, clientWidth) / cellWidth);
}

int GridLayout::Rows() const
{
    const int cols = std::max(1, columns);
    return std::max(1, (std::max(0, count) + cols - 1) / cols);
}

wxSize GridLayout::VirtualSize() const
{
    return wxSize(std::max(1, columns) * cellWidth, Rows() * cellHeight);
}

wxRect GridLayout::CellRect(int index) const
{
    const int cols = std::max(1, columns);
    return wxRect(index % cols * cellWidth, index / cols * cellHeight, cellWidth, cellHeight);
}

int GridLayout::IndexAt(const wxPoint& p) const
{
    if (p.x < 0 || p.y < 0)
        return -1;
    const int column = p.x / cellWidth;
    const int row = p.y / cellHeight;
    // Without this test a point right of the last column would name a frame of the next row.
    if (column >= columns)
        return -1;
    const long long index = (long long)row * columns + column;
    return index < count ? int(index) : -1;
}

int GridLayout::InsertionIndexAt(const wxPoint& p) const
{
    if (count <= 0)
        return 0;
    const int cols = std::max(1, columns);
    const int row = p.y / cellHeight;  // truncates toward zero, like the rows above
    const int rows = (count + cols - 1) / cols;
    const int lastRow = std::max(0, rows - 1);
    int boundary = p.x / cellWidth;
    // Past the middle of a cell the nearer boundary is its right edge: with cells 108 wide, x 54
    // gives 0 and x 55 gives 1.
    if (p.x % cellWidth > cellWidth / 2)
        ++boundary;
    boundary = std::clamp(boundary, 0, cols);
    const long long index = boundary + (long long)cols * std::clamp(row, 0, lastRow);
    return int(std::clamp<long long>(index, 0, count));
}

wxPoint GridLayout::DropMarkerTop(int insertIndex) const
{
    const int cols = std::max(1, columns);
    // With 4 columns of 108 by 128 cells and 8 frames, index 8 gives (430, 128), just inside the
    // second row's right edge.
    if (insertIndex > 0 && insertIndex >= count && insertIndex % cols == 0)
        return wxPoint(cols * cellWidth - 2, (insertIndex - 1) / cols * cellHeight);
    return wxPoint(insertIndex % cols * cellWidth, insertIndex / cols * cellHeight);
}
