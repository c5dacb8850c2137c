/*
 * Converts between a list of frames and a pair of files: one BMP sheet holding the frames as a
 * grid of equal cells, and a 12-byte .hed beside it that gives cell width, cell height and frame
 * count. Loading decodes the sheet, turns near-black pixels transparent and only then cuts it, so
 * the cells carry the alpha. Saving composes the sheet and both files' bytes in memory and hands
 * them over for one commit. Near-black is the only mark of transparency in the sheet, so loading
 * and saving share one test for it.
 */
#include "document/bmp_sheet_format.h"

#include <algorithm>
#include <climits>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "document/byte_buffer.h"
#include "document/file_io.h"
#include "document/file_messages.h"
#include "document/frame_allocation.h"
#include "document/ordinary_image_decode.h"

namespace {

constexpr size_t kHedSize = 12;
constexpr uint64_t kMaxFrames = 65535;

// Would pack to 0 in RGB 565: the sheet's transparent colour.
inline bool IsTransparentKey(unsigned r, unsigned g, unsigned b)
{
    // RGB 565 drops the low 3, 2 and 3 bits, hence the limits 8, 4 and 8: (7, 3, 7) is
    // transparent, (8, 0, 0) is not.
    return r < 8 && g < 4 && b < 8;
}

// False when the sheet's alpha plane can't be had.
bool KeyNearBlack(wxImage& sheet)
{
    if (!InitAlphaChecked(sheet))
        return false;
    const size_t count = size_t(sheet.GetWidth()) * size_t(sheet.GetHeight());
    const unsigned char* rgb = sheet.GetData();
    unsigned char* alpha = sheet.GetAlpha();
    for (size_t i = 0; i < count; ++i)
        alpha[i] = IsTransparentKey(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]) ? 0 : 255;
    return true;
}

}  // namespace

uint64_t SheetColumnsFor(uint64_t count)
{
    // Smallest r with r * r >= count, written as r >= ceil(count / r) so the
    // square never overflows; a binary search over whole numbers only.
    uint64_t low = 1, high = uint64_t(1) << 32;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        // For count 10, r = 3 needs 3 + 1 = 4 and fails, r = 4 needs 2 + 1 = 3 and passes, so the
        // answer is 4. A count of 0 passes everywhere and ends at 1, and mid is never 0.
        if (mid >= count / mid + (count % mid != 0))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void SliceSheetByHed(SpriteLoadResult& result, const wxImage& sheet, const uint8_t* hed, size_t hedSize,
                     const ProgressCallback& progress, DecodeBudget& budget)
{
    const uint64_t sheetWidth = uint64_t(sheet.GetWidth());
    const uint64_t sheetHeight = uint64_t(sheet.GetHeight());
    uint64_t cellWidth = 0, cellHeight = 0, count = 0;
    if (hed && hedSize >= kHedSize) {
        ByteReader reader(hed, kHedSize);
        cellWidth = reader.ReadU32();
        cellHeight = reader.ReadU32();
        count = reader.ReadU32();
    }
    if (cellWidth == 0 || cellHeight == 0 || count == 0 || cellWidth > sheetWidth || cellHeight > sheetHeight) {
        AppendFrame(result.frames, sheet);
        result.ok = true;
        return;
    }

    count = std::min(count, kMaxFrames);
    // All frames are charged as one area before the first is created. With count capped and the
    // cell no wider than the sheet, count * cellWidth cannot overflow.
    if (!budget.Charge(count * cellWidth, cellHeight, decode_rate::kFrame)) {
        result.error = kHedTooManyFrames;
        return;
    }
    // A sheet 100 wide with cells 30 wide has 3 columns; the 10 pixels left over at the right
    // belong to no frame.
    const uint64_t columns = std::max<uint64_t>(1, sheetWidth / cellWidth);
    result.frames.reserve(size_t(count));
    for (uint64_t g = 0; g < count; ++g) {
        if (!ReportProgress(progress, int(g), int(count), "Slicing frames")) {
            result.error = kCancelled;
            return;
        }
        const uint64_t x = cellWidth * (g % columns);
        // Rows below the sheet are all transparent; keep the origin in range.
        const uint64_t y = std::min(cellHeight * (g / columns), sheetHeight);
        const wxImage frame = CropFrame(sheet, int(x), int(y), int(cellWidth), int(cellHeight));
        if (!frame.IsOk()) {
            result.error = SheetFrameNotCut(unsigned(g));
            return;
        }
        AppendFrame(result.frames, frame);
    }
    // Set only after the last cell; a cancelled or failed cut leaves the frames made so far in
    // result, so ok decides whether they count.
    result.ok = true;
}

void LoadBmpSheet(SpriteLoadResult& result, const wxString& path, const ProgressCallback& progress,
                  DecodeBudget& budget)
{
    result = SpriteLoadResult();
    if (progress)
        progress(0, 0, "Loading image");
    wxImage sheet;
    {
        // Read and decoded as ordinary images are, so the same checks guard it.
        WholeFile file;
        switch (ReadWholeFile(path, file)) {
        case FileReadStatus::Ok:
            break;
        case FileReadStatus::NotRegular:
            result.error = kLoadCannotOpen;
            return;
        case FileReadStatus::NoMemory:
            result.error = kLoadNoMemory;
            return;
        default:  // missing, empty or cut short: no BMP to decode
            result.error = kBmpUndecodable;
            return;
        }
        switch (DecodeOrdinaryImage(file.data.get(), file.size, budget, sheet)) {
        case ImageDecodeStatus::Ok:
            // Asked after decoding and while the file is still held: a mapped file truncated
            // meanwhile reads as zeros, and those can decode without an error.
            if (!file.Intact()) {  // cut short while it was read
                result.error = kBmpUndecodable;
                return;
            }
            break;
        case ImageDecodeStatus::TooLarge:
            result.error = kLoadTooLarge;
            return;
        case ImageDecodeStatus::Unreadable:
            result.error = kBmpUndecodable;
            return;
        }
    }
    if (!KeyNearBlack(sheet)) {
        result.error = kLoadNoMemory;
        return;
    }
    result.format = SpriteFormatBmpSheet;
    result.is555 = 0;

    // The companion is optional: any trouble with it, a FIFO or a folder by
    // its name included, just means one frame.
    uint8_t hed[kHedSize] = {};
    const size_t hedSize = ReadFileStart(HedPathFor(path), hed, kHedSize) ? kHedSize : 0;
    SliceSheetByHed(result, sheet, hed, hedSize, progress, budget);
}

wxString HedPathFor(const wxString& path)
{
    wxFileName name(path);
    name.SetExt("hed");
    return name.GetFullPath();
}

bool EncodeBmpSheet(const std::vector<wxImage>& frames, const wxString& path, bool& padded,
                    std::vector<EncodedFile>& files, wxString& error, const ProgressCallback& progress)
{
    padded = false;
    if (frames.empty()) {
        error = kNoFramesToSave;
        return false;
    }
    int cellWidth = 0, cellHeight = 0;
    // The cell is the largest width and the largest height found, possibly from two different
    // frames: 10 x 40 and 30 x 20 give 30 x 40.
    for (const wxImage& frame : frames)
        if (frame.IsOk()) {
            cellWidth = std::max(cellWidth, frame.GetWidth());
            cellHeight = std::max(cellHeight, frame.GetHeight());
        }
    for (const wxImage& frame : frames) {
        // An image that is not valid counts as 0 x 0, so it sets padded and keeps its number as an
        // empty cell.
        const int w = frame.IsOk() ? frame.GetWidth() : 0, h = frame.IsOk() ? frame.GetHeight() : 0;
        if (w != cellWidth || h != cellHeight)
            padded = true;
    }
    if (cellWidth < 1 || cellHeight < 1) {
        error = kSheetNoPixels;
        return false;
    }

    const uint64_t count = frames.size();
    // Ten frames get 4 columns and (10 + 3) / 4 = 3 rows; the two spare cells stay black and are
    // not counted in the .hed.
    const uint64_t columns = SheetColumnsFor(count);
    const uint64_t rows = (count + columns - 1) / columns;
    const uint64_t sheetWidth = columns * uint64_t(cellWidth);
    const uint64_t sheetHeight = rows * uint64_t(cellHeight);
    // The sides are checked before their product, which keeps the 64-bit multiplication from
    // wrapping; the count must fit the .hed's 32-bit field. The pixel data has to stay below 2
    // GiB.
    if (count > UINT32_MAX || sheetWidth > INT_MAX || sheetHeight > INT_MAX ||
        sheetWidth * sheetHeight * 3 >= (uint64_t(1) << 31)) {
        error = kSheetTooLarge;
        return false;
    }
    wxImage sheet;
    // The true clears the pixels to black. Padding, spare cells and transparent pixels are never
    // written afterwards and depend on it.
    if (!sheet.Create(int(sheetWidth), int(sheetHeight), true)) {
        error = kSheetNoMemory;
        return false;
    }

    unsigned char* sheetRgb = sheet.GetData();
    for (size_t k = 0; k < frames.size(); ++k) {
        if (!ReportProgress(progress, int(k), int(count), "Building sheet")) {
            error = kCancelled;
            return false;
        }
        const wxImage& frame = frames[k];
        if (!frame.IsOk())
            continue;
        const size_t fw = size_t(frame.GetWidth()), fh = size_t(frame.GetHeight());
        const size_t left = size_t(k % columns) * size_t(cellWidth);
        const size_t top = size_t(k / columns) * size_t(cellHeight);
        const unsigned char* rgb = frame.GetData();
        const unsigned char* alpha = frame.HasAlpha() ? frame.GetAlpha() : nullptr;
        for (size_t y = 0; y < fh; ++y) {
            unsigned char* dst = sheetRgb + ((top + y) * size_t(sheetWidth) + left) * 3;
            for (size_t x = 0; x < fw; ++x, dst += 3) {
                const size_t i = y * fw + x;
                if (alpha && alpha[i] < 128)
                    continue;  // the sheet is already black there
                const unsigned r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
                // (3, 2, 5) is stored as (8, 4, 8), the smallest value in each channel that
                // survives the 565 cut.
                if (IsTransparentKey(r, g, b)) {
                    // Opaque near-black must not read back as transparent.
                    dst[0] = 8;
                    dst[1] = 4;
                    dst[2] = 8;
                } else {
                    // Cuts to 565 precision and copies the top bits into the freed low ones: red
                    // 200 becomes 200 | 6 = 206, and 206 maps to itself on the next save. Masking
                    // never takes a channel below its limit, so no pixel turns transparent.
                    dst[0] = uint8_t((r & 0xF8) | (r >> 5));
                    dst[1] = uint8_t((g & 0xFC) | (g >> 6));
                    dst[2] = uint8_t((b & 0xF8) | (b >> 5));
                }
            }
        }
    }

    // Encoded in memory first: SaveFile to a path reports success even when
    // the disk fills up, and would truncate the old sheet on the way.
    std::vector<uint8_t> sheetBytes;
    {
        wxLogNull quiet;
        wxMemoryOutputStream stream;
        if (!sheet.SaveFile(stream, wxBITMAP_TYPE_BMP) || stream.GetLength() <= 0) {
            error = kSheetNotWritten;
            return false;
        }
        sheetBytes.resize(size_t(stream.GetLength()));
        stream.CopyTo(sheetBytes.data(), sheetBytes.size());
    }
    // Field order must match the reads in SliceSheetByHed: width, height, count.
    std::vector<uint8_t> hedBytes;
    AppendU32(hedBytes, uint32_t(cellWidth));
    AppendU32(hedBytes, uint32_t(cellHeight));
    AppendU32(hedBytes, uint32_t(count));

    // The sheet is put in place first, so the .hed's messages say what became of it.
    files.push_back({path, std::move(sheetBytes), kSheetNotWritten, kSheetNotWritten});
    files.push_back({HedPathFor(path), std::move(hedBytes),
                     kHedNotWrittenSoSheetNeither,
                     kHedNotWrittenAfterSheet});
    return true;
}

bool SaveBmpSheet(const std::vector<wxImage>& frames, const wxString& path, bool& padded, wxString& error,
                  const ProgressCallback& progress)
{
    EncodedSave save;
    // A failed encoding stops here, before the commit is tried.
    return EncodeBmpSheet(frames, path, padded, save.files, error, progress) && CommitEncodedSave(save, error);
}
