/*
 * Cuts a sheet image into equally sized pieces, numbered along each row and then downwards.
 * SliceSheet holds the requested count to what MaxSlicePieces allows, and both derive the column
 * count the same way, so each piece number lands in the grid that was counted.
 */
#include "document/sheet_slicing.h"

#include <algorithm>
#include <new>

#include "document/frame_allocation.h"

int MaxSlicePieces(int sheetWidth, int sheetHeight, int width, int height)
{
    if (sheetWidth < 1 || sheetHeight < 1 || width < 1 || height < 1)
        return 0;
    // Only whole cells count, but at least one each way: a 100 x 50 sheet cut at 30 x 20 gives 3 *
    // 2 = 6. The product is taken in 64 bits, ahead of the cap.
    const long long columns = std::max(1, sheetWidth / width);
    const long long rows = std::max(1, sheetHeight / height);
    return int(std::min<long long>(columns * rows, 65535));
}

std::vector<wxImage> SliceSheet(const wxImage& sheet, int width, int height, int count,
                                const ProgressCallback& progress, bool& cancelled)
{
    cancelled = false;
    std::vector<wxImage> pieces;
    if (!sheet.IsOk() || width < 1 || height < 1 || count < 1)
        return pieces;
    // A count typed past the grid would cut pieces lying wholly outside the
    // sheet until memory runs out.
    count = std::min(count, MaxSlicePieces(sheet.GetWidth(), sheet.GetHeight(), width, height));
    const int columns = std::max(1, sheet.GetWidth() / width);
    try {
        pieces.reserve(size_t(count));
        for (int g = 0; g < count; ++g) {
            if (!ReportProgress(progress, g, count, "Slicing frames")) {
                cancelled = true;
                return {};
            }
            // With 3 columns, g = 4 lands in column 1, row 1.
            wxImage piece = CropFrame(sheet, width * (g % columns), height * (g / columns), width, height);
            if (!piece.IsOk())
                return {};
            AppendFrame(pieces, piece);
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
    return pieces;
}
