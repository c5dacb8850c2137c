#include <gtest/gtest.h>

#include "document/sheet_slicing.h"

namespace {

// A sheet whose cell (column, row) of the given size is filled with a colour
// that encodes the cell, so a piece tells where it was cut.
wxImage CellSheet(int columns, int rows, int cellWidth, int cellHeight)
{
    wxImage sheet(columns * cellWidth, rows * cellHeight);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            sheet.SetRGB(wxRect(c * cellWidth, r * cellHeight, cellWidth, cellHeight), 10 + c, 20 + r, 99);
    return sheet;
}

}  // namespace

TEST(SheetSlicing, PiecesAreCutRowByRowFromTheTopLeft)
{
    const wxImage sheet = CellSheet(4, 3, 8, 6);
    bool cancelled = true;
    const auto pieces = SliceSheet(sheet, 8, 6, 12, ProgressCallback(), cancelled);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(pieces.size(), 12u);
    for (int g = 0; g < 12; ++g) {
        const wxImage& piece = pieces[size_t(g)];
        ASSERT_EQ(piece.GetSize(), wxSize(8, 6));
        ASSERT_TRUE(piece.HasAlpha());
        EXPECT_EQ(piece.GetRed(7, 5), 10 + g % 4) << g;
        EXPECT_EQ(piece.GetGreen(0, 0), 20 + g / 4) << g;
        EXPECT_EQ(piece.GetAlpha(3, 3), 255);  // a sheet without alpha gives opaque pieces
    }
}

TEST(SheetSlicing, Geometry)
{
    struct Case {
        int sheetW, sheetH, w, h, count;
        size_t pieces;
        wxPoint lastOrigin;  // where the last piece was cut, by its colour
    } cases[] = {
        {256, 64, 64, 64, 1, 1, {0, 0}},
        {256, 64, 32, 32, 16, 16, {7, 1}},
        // 10 x 10 in 4 columns and 4 rows: pieces of 2 x 2, five to a row.
        {10, 10, 2, 2, 16, 16, {0, 3}},
        // A count past the grid is held to the pieces that start inside it.
        {256, 64, 64, 64, 65535, 4, {3, 0}},
        {5, 5, 8, 8, 3, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        const wxImage sheet = CellSheet(std::max(1, c.sheetW / c.w), std::max(1, c.sheetH / c.h), c.w, c.h)
                                  .Size(wxSize(c.sheetW, c.sheetH), wxPoint(0, 0));
        bool cancelled = false;
        const auto pieces = SliceSheet(sheet, c.w, c.h, c.count, ProgressCallback(), cancelled);
        ASSERT_EQ(pieces.size(), c.pieces) << c.sheetW << "x" << c.sheetH << " " << c.w << "x" << c.h;
        EXPECT_EQ(pieces.back().GetRed(0, 0), 10 + c.lastOrigin.x);
        EXPECT_EQ(pieces.back().GetGreen(0, 0), 20 + c.lastOrigin.y);
    }
    EXPECT_EQ(MaxSlicePieces(256, 64, 32, 32), 16);
    EXPECT_EQ(MaxSlicePieces(4096, 4096, 1, 1), 65535);
    EXPECT_EQ(MaxSlicePieces(0, 10, 1, 1), 0);
}

TEST(SheetSlicing, UnusableInputsAndCancelGiveNoPieces)
{
    bool cancelled = false;
    EXPECT_TRUE(SliceSheet(wxImage(), 4, 4, 2, ProgressCallback(), cancelled).empty());
    EXPECT_TRUE(SliceSheet(wxImage(8, 8), 0, 4, 2, ProgressCallback(), cancelled).empty());
    EXPECT_TRUE(SliceSheet(wxImage(8, 8), 4, 4, 0, ProgressCallback(), cancelled).empty());
    EXPECT_FALSE(cancelled);

    int calls = 0;
    const auto stopAtThird = [&](int value, int total, const wxString& message) {
        EXPECT_EQ(total, 4);
        EXPECT_EQ(message, "Slicing frames");
        EXPECT_EQ(value, calls);
        return ++calls < 3;
    };
    EXPECT_TRUE(SliceSheet(wxImage(8, 8), 4, 4, 4, stopAtThird, cancelled).empty());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(calls, 3);
}
