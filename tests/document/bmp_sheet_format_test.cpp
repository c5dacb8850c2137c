/*
 * Checks the BMP sheet format: frames are laid out in a near-square grid in one .bmp, and a
 * companion .hed beside it records the cell width, cell height and frame count. Tests save frames
 * through SaveBmpSheet, look at the sheet and .hed on disk, then load them back, or write a .hed
 * by hand to see how the reader cuts the sheet. A sheet has no alpha, so black stands for
 * transparency, and both directions have to agree on which colours count as black. The failure
 * tests make sure that the two files are replaced together or not at all.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>

#include "document/bmp_sheet_format.h"
#include "document/byte_buffer.h"
#include "document/sprite_loader.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

// Gives readable wxString values in failure messages. It stays in the global namespace, where
// wxString lives, because gtest finds it by argument-dependent lookup.
[[maybe_unused]] static void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture object for each test, so every test works in a scratch folder of its
// own and can count the files in it.
class BmpSheet : public testing::Test {
protected:
    void SetUp() override { dir_ = folder_.path(); }

    wxString PathOf(const char* name) const { return wxString((dir_ / name).string()); }

    // The stream is a temporary, so the file is closed when the call returns and can be loaded at
    // once.
    static void WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(path.utf8_string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The expected .hed contents: three 32-bit numbers, 12 bytes in all. Tests also use it to
    // write impossible sizes and counts.
    static std::vector<uint8_t> Hed(uint32_t width, uint32_t height, uint32_t count)
    {
        std::vector<uint8_t> b;
        AppendU32(b, width);
        AppendU32(b, height);
        AppendU32(b, count);
        return b;
    }

    // Saves frames as path (a .bmp) and expects success.
    static bool Save(const std::vector<wxImage>& frames, const wxString& path)
    {
        // What comes back is the padded flag, not success; a failed save is reported through the
        // EXPECT below.
        bool padded = false;
        wxString error;
        const bool ok = SaveBmpSheet(frames, path, padded, error, {});
        EXPECT_TRUE(ok) << error;
        return padded;
    }

    ScratchFolder folder_;
    fs::path dir_;
};

// Makes an opaque frame with a real alpha plane, so that a test can change the alpha of single
// pixels afterwards.
wxImage Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), size_t(width) * size_t(height), 255);
    return image;
}

}  // namespace

// The grid has the square root of the frame count, rounded up, as its columns. Ten frames give 4
// columns and 3 rows, so cells of 32 x 40 make a sheet of 128 x 120.
TEST_F(BmpSheet, WriterLaysOutCellsAndTheHed)
{
    struct Case {
        const char* name;
        std::vector<wxSize> sizes;
        int sheetWidth, sheetHeight;
        uint32_t cellWidth, cellHeight;
        bool padded;
    };
    // In the mixed case the cell takes the largest width and the largest height separately: 20
    // from the second frame, 10 from the others. Three frames need 2 columns and 2 rows, which
    // gives 40 x 20.
    const Case cases[] = {
        {"ten of 32 x 40", std::vector<wxSize>(10, wxSize(32, 40)), 128, 120, 32, 40, false},
        {"mixed sizes", {wxSize(10, 10), wxSize(20, 5), wxSize(10, 10)}, 40, 20, 20, 10, true},
        {"one frame", {wxSize(7, 3)}, 7, 3, 7, 3, false},
        {"four frames, a square", std::vector<wxSize>(4, wxSize(2, 3)), 4, 6, 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wxImage> frames;
        for (size_t k = 0; k < c.sizes.size(); ++k)
            frames.push_back(Solid(c.sizes[k].x, c.sizes[k].y, uint8_t(40 + 20 * k), 200, 100));
        const wxString path = PathOf("sheet.bmp");
        EXPECT_EQ(Save(frames, path), c.padded);

        wxImage sheet;
        ASSERT_TRUE(sheet.LoadFile(path, wxBITMAP_TYPE_BMP));
        EXPECT_EQ(sheet.GetWidth(), c.sheetWidth);
        EXPECT_EQ(sheet.GetHeight(), c.sheetHeight);
        // Compares the whole file, so extra bytes after the three numbers would fail as well.
        EXPECT_EQ(ReadBytes(PathOf("sheet.hed")), Hed(c.cellWidth, c.cellHeight, uint32_t(c.sizes.size())));

        // Frame k at column k % columns, row k / columns, top-left aligned.
        const int columns = c.sheetWidth / int(c.cellWidth);
        for (size_t k = 0; k < frames.size(); ++k) {
            const int x = int(k % size_t(columns)) * int(c.cellWidth), y = int(k / size_t(columns)) * int(c.cellHeight);
            const int red = 40 + 20 * int(k);
            // Colours are cut to 16 bits and widened again before they are stored. Red keeps five
            // bits, with its top bits repeated below: 60 becomes 56 | 1 = 57.
            EXPECT_EQ(sheet.GetRed(x, y), (red & 0xF8) | (red >> 5)) << k;
            const int right = x + frames[k].GetWidth() - 1, bottom = y + frames[k].GetHeight() - 1;
            // Green keeps six bits, so 200 turns into 200 | 3 = 203. Looking at the bottom right
            // corner of the frame shows that it was copied in full.
            EXPECT_EQ(sheet.GetGreen(right, bottom), 203) << k;
            if (frames[k].GetWidth() < int(c.cellWidth)) {
                // The first column past a narrow frame is padding, stored as black so that it
                // reads back as transparent.
                EXPECT_EQ(sheet.GetGreen(right + 1, y), 0) << k;
            }
        }

        const SpriteLoadResult back = LoadSpriteFile(path, {});
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.format, SpriteFormatBmpSheet);
        EXPECT_EQ(back.is555, 0);
        ASSERT_EQ(back.frames.size(), frames.size());
        for (size_t k = 0; k < frames.size(); ++k) {
            // The .hed has one size for all frames, so a 10 x 10 frame from the mixed case comes
            // back as 20 x 10.
            EXPECT_EQ(back.frames[k].GetWidth(), int(c.cellWidth));
            EXPECT_EQ(back.frames[k].GetHeight(), int(c.cellHeight));
            EXPECT_EQ(back.frames[k].GetAlpha(0, 0), 255);
            if (frames[k].GetHeight() < int(c.cellHeight)) {
                EXPECT_EQ(back.frames[k].GetAlpha(0, int(c.cellHeight) - 1), 0) << "padding is transparent";
            }
        }
    }
}

// Black is the key for transparency, so an opaque pixel that would be stored as black has to be
// moved off it, or it would vanish on loading.
TEST_F(BmpSheet, WriterKeysTransparencyAndKeepsNearBlackOpaque)
{
    wxImage frame = Solid(6, 1, 200, 100, 50);
    frame.SetAlpha(1, 0, 100);
    // White under an alpha of 100: the colour must be dropped and the key stored in its place.
    frame.SetRGB(1, 0, 255, 255, 255);
    frame.SetRGB(2, 0, 0, 0, 0);
    // Pure black, and 7, 3, 7 next to it, both reduce to 0 in RGB 565. Being opaque, they are
    // lifted to 8, 4, 8, one step up in each channel.
    frame.SetRGB(3, 0, 7, 3, 7);
    frame.SetAlpha(4, 0, 128);  // the lowest opaque alpha, as in the 16-bit writers
    frame.SetAlpha(5, 0, 127);
    const wxString path = PathOf("keys.bmp");
    Save({frame}, path);

    wxImage sheet;
    ASSERT_TRUE(sheet.LoadFile(path, wxBITMAP_TYPE_BMP));
    const int expected[6][3] = {{206, 101, 49}, {0, 0, 0}, {8, 4, 8}, {8, 4, 8}, {206, 101, 49}, {0, 0, 0}};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(sheet.GetRed(x, 0), expected[x][0]) << x;
        EXPECT_EQ(sheet.GetGreen(x, 0), expected[x][1]) << x;
        EXPECT_EQ(sheet.GetBlue(x, 0), expected[x][2]) << x;
    }
    // Loads the same sheet to show that the reader draws the line where the writer does: the
    // lifted pixels stay opaque and the two keyed ones are transparent.
    const SpriteLoadResult back = LoadSpriteFile(path, {});
    ASSERT_TRUE(back.ok) << back.error;
    const wxImage& read = back.frames.at(0);
    EXPECT_EQ(read.GetAlpha(0, 0), 255);
    EXPECT_EQ(read.GetAlpha(1, 0), 0);
    EXPECT_EQ(read.GetAlpha(2, 0), 255);
    EXPECT_EQ(read.GetAlpha(3, 0), 255);
    EXPECT_EQ(read.GetAlpha(4, 0), 255);
    EXPECT_EQ(read.GetAlpha(5, 0), 0);
}

TEST_F(BmpSheet, WriterRefusals)
{
    struct Case {
        const char* name;
        std::vector<wxImage> frames;
        const char* message;
    };
    const Case cases[] = {
        {"no frames", {}, "There are no frames to save."},
        {"no pixels", {wxImage(), wxImage()}, "Frames have no pixels."},
        // Two 30000 x 30000 cells side by side would need 5.4 GB of RGB.
        {"sheet past an image", {wxImage(30000, 1), wxImage(1, 30000)}, "The frames are too large to fit in one BMP sheet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool padded = false;
        wxString error;
        EXPECT_FALSE(SaveBmpSheet(c.frames, PathOf("x.bmp"), padded, error, {}));
        EXPECT_EQ(error, c.message);
        // A refusal has to come before anything is written, so neither of the two files may
        // appear.
        EXPECT_FALSE(fs::exists(dir_ / "x.bmp"));
        EXPECT_FALSE(fs::exists(dir_ / "x.hed"));
    }

    bool padded = false;
    wxString error;
    // The frame itself is fine; the folder named in the path doesn't exist, so the write is what
    // fails.
    EXPECT_FALSE(SaveBmpSheet({Solid(2, 2, 9, 9, 9)}, PathOf("missing/x.bmp"), padded, error, {}));
    EXPECT_EQ(error, "Failed to write the BMP file.");

    int calls = 0;
    auto progress = [&](int value, int total, const wxString& message) {
        EXPECT_EQ(value, calls);
        EXPECT_EQ(total, 3);
        EXPECT_EQ(message, "Building sheet");
        // Allows the first frame and cancels at the second. The sheet is still being built then,
        // so there must be no file afterwards.
        return ++calls < 2;
    };
    EXPECT_FALSE(SaveBmpSheet(std::vector<wxImage>(3, Solid(2, 2, 9, 9, 9)), PathOf("x.bmp"), padded, error, progress));
    EXPECT_EQ(error, "Cancelled.");
    EXPECT_FALSE(fs::exists(dir_ / "x.bmp"));
}

TEST_F(BmpSheet, FailedWriteLeavesTheOldSheetAndHedUntouched)
{
    const wxString path = PathOf("walk.bmp");
    Save({Solid(3, 3, 200, 10, 10)}, path);
    const std::vector<uint8_t> oldSheet = ReadBytes(path), oldHed = ReadBytes(PathOf("walk.hed"));

    // A file size limit below the new sheet's size: the write fails as on
    // a full disk, where wxImage::SaveFile would still report success.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Lowers the soft limit alone; the hard limit stays, so the old value can be restored without
    // special rights. Twenty 16 x 16 frames make an 80 x 64 sheet, 15360 bytes of colour, far over
    // 1000.
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool padded = false;
    wxString error;
    const bool ok = SaveBmpSheet(std::vector<wxImage>(20, Solid(16, 16, 10, 200, 10)), path, padded, error, {});
    // The limit and the handler are put back before anything is checked, so that they can't
    // disturb the reads below or the test's own output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Failed to write the BMP file.");
    EXPECT_EQ(ReadBytes(path), oldSheet);
    EXPECT_EQ(ReadBytes(PathOf("walk.hed")), oldHed);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_))
        ++files;
    // Just walk.bmp and walk.hed may remain.
    EXPECT_EQ(files, 2u) << "no temporary file is left behind";
}

// A folder where the .hed should go: the sheet is prepared but never put in
// place, and the message doesn't claim it was saved.
TEST_F(BmpSheet, AHedThatCannotBeWrittenLeavesNoNewSheet)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(PathOf("old.bmp"), old);
    // Run once over an existing sheet and once with none, since the first must keep its old bytes
    // and the second must leave no .bmp.
    for (const char* name : {"old", "new"}) {
        SCOPED_TRACE(name);
        const wxString path = PathOf(name) + ".bmp";
        // A file can't be put in place of a folder, so this makes saving the .hed fail while the
        // .bmp alone could have been written.
        ASSERT_TRUE(fs::create_directory(dir_ / (std::string(name) + ".hed")));
        bool padded = false;
        wxString error;
        EXPECT_FALSE(SaveBmpSheet({Solid(3, 3, 200, 10, 10)}, path, padded, error, {}));
        EXPECT_EQ(error, "The companion .hed frame layout file could not be saved, so the BMP was not saved either.");
    }
    EXPECT_EQ(ReadBytes(PathOf("old.bmp")), old);
    EXPECT_FALSE(fs::exists(dir_ / "new.bmp"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_))
        ++files;
    // The three entries are old.bmp and the two folders named .hed.
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

// Zero frames still give one column, so a grid always has a width. The pairs around each square
// check both sides of the step: 16 needs 4 columns, 17 needs 5.
TEST(SheetColumns, CeilingOfTheSquareRootInWholeNumbers)
{
    const std::pair<uint64_t, uint64_t> cases[] = {
        {0, 1},          {1, 1},          {2, 2},           {4, 2},           {5, 3},
        {9, 3},          {10, 4},         {16, 4},          {17, 5},          {65535, 256},
        {65536, 256},    {65537, 257},    {4294967295, 65536}, {4294967296, 65536}, {4294967297, 65537},
        // (2^26 + 1)^2 and one below: a double's square root rounds these.
        {4503599761588225ull, 67108865}, {4503599761588224ull, 67108865}, {4503599761588226ull, 67108866},
    };
    for (const auto& [count, columns] : cases)
        EXPECT_EQ(SheetColumnsFor(count), columns) << count;
}

// A pixel is transparent if it reduces to 0 in RGB 565. So 7, 3, 7 is keyed out, while 8 in red or
// 4 in green, the first values to survive the reduction, stay opaque.
TEST_F(BmpSheet, ReaderKeysNearBlackAndAcceptsOtherImagesNamedBmp)
{
    wxImage image(4, 1);
    image.SetRGB(0, 0, 0, 0, 0);
    image.SetRGB(1, 0, 7, 3, 7);
    image.SetRGB(2, 0, 8, 0, 0);
    image.SetRGB(3, 0, 0, 4, 0);
    const int alpha[4] = {0, 0, 255, 255};
    for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_PNG}) {
        SCOPED_TRACE(type == wxBITMAP_TYPE_BMP ? "BMP" : "PNG named .bmp");
        // Works on a copy, so the alpha added for the PNG round stays out of the shared image.
        wxImage source = image.Copy();
        if (type == wxBITMAP_TYPE_PNG) {
            // Its own alpha is replaced by the key.
            source.InitAlpha();
            // An alpha of 77 matches none of the expected values and would show up if the reader
            // kept it.
            std::fill_n(source.GetAlpha(), 4, 77);
        }
        const wxString path = PathOf("plain.bmp");
        ASSERT_TRUE(source.SaveFile(path, type));
        const SpriteLoadResult result = LoadSpriteFile(path, {});
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.format, SpriteFormatBmpSheet);
        ASSERT_EQ(result.frames.size(), 1u);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(result.frames[0].GetAlpha(x, 0), alpha[x]) << x;
        // Keying changes the alpha and not the colour under it.
        EXPECT_EQ(result.frames[0].GetRed(1, 0), 7) << "colours stay as they are";
    }

    WriteBytes(PathOf("empty.bmp"), {});
    const SpriteLoadResult empty = LoadSpriteFile(PathOf("empty.bmp"), {});
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, "Could not decode the BMP file.");
}

TEST_F(BmpSheet, HedDecidesHowTheSheetIsCut)
{
    // A 6 x 4 sheet: 3 x 2 cells of 2 x 2, each cell a different red.
    wxImage sheet(6, 4);
    // Red encodes the cell number, counted along the rows: the cell at column 2, row 1 is number 5
    // and gets 150.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            sheet.SetRGB(x, y, uint8_t(100 + 10 * ((y / 2) * 3 + x / 2)), 50, 50);
    const wxString path = PathOf("cells.bmp");
    ASSERT_TRUE(sheet.SaveFile(path, wxBITMAP_TYPE_BMP));
    // The largest 32-bit value, which would turn into -1 if it were converted to a signed int
    // before being compared with the sheet.
    const uint32_t big = 0xFFFFFFFF;

    enum class Kind { File, Fifo, Folder };
    struct Case {
        const char* name;
        std::vector<uint8_t> hed;  // empty: no .hed file
        size_t frames;
        wxSize size;
        Kind kind = Kind::File;
    };
    // One byte short of the three numbers, so it has to be treated like no .hed at all. The
    // 40-byte one below is read by its first 12 bytes and the rest is ignored.
    std::vector<uint8_t> eleven = Hed(2, 2, 6);
    eleven.pop_back();
    std::vector<uint8_t> longer = Hed(2, 2, 6);
    longer.resize(40, 0xEE);
    // An unusable .hed is not an error: the load succeeds with the whole 6 x 4 sheet as one frame.
    // A count above the number of cells is followed, but stops at 65535.
    const Case cases[] = {
        {"no companion", {}, 1, wxSize(6, 4)},
        {"cells of 2 x 2", Hed(2, 2, 6), 6, wxSize(2, 2)},
        {"longer file", longer, 6, wxSize(2, 2)},
        {"11 bytes", eleven, 1, wxSize(6, 4)},
        {"count 0", Hed(2, 2, 0), 1, wxSize(6, 4)},
        {"width 0", Hed(0, 2, 6), 1, wxSize(6, 4)},
        {"height 0", Hed(2, 0, 6), 1, wxSize(6, 4)},
        {"cell wider than the sheet", Hed(7, 2, 6), 1, wxSize(6, 4)},
        {"cell taller than the sheet", Hed(2, 5, 6), 1, wxSize(6, 4)},
        {"width 0xFFFFFFFF", Hed(big, 2, 6), 1, wxSize(6, 4)},
        {"height 0xFFFFFFFF", Hed(2, big, 6), 1, wxSize(6, 4)},
        {"all 1", Hed(1, 1, 1), 1, wxSize(1, 1)},
        {"count past the cells", Hed(2, 2, 8), 8, wxSize(2, 2)},
        {"count 0xFFFFFFFF stops at 65535", Hed(1, 1, big), 65535, wxSize(1, 1)},
        // Neither may be read: a FIFO would block the open until a writer came.
        {"a FIFO", {}, 1, wxSize(6, 4), Kind::Fifo},
        {"a folder", {}, 1, wxSize(6, 4), Kind::Folder},
    };
    const std::string hedPath = (dir_ / "cells.hed").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round may have left a file, a FIFO or a folder under this name; remove_all
        // clears each of them.
        fs::remove_all(hedPath);
        if (!c.hed.empty())
            WriteBytes(PathOf("cells.hed"), c.hed);
        if (c.kind == Kind::Fifo) {
            ASSERT_EQ(mkfifo(hedPath.c_str(), 0644), 0);
        } else if (c.kind == Kind::Folder) {
            ASSERT_EQ(mkdir(hedPath.c_str(), 0755), 0);
        }
        const SpriteLoadResult result = LoadSpriteFile(path, {});
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.frames.size(), c.frames);
        for (const wxImage& frame : result.frames) {
            ASSERT_EQ(frame.GetSize(), c.size);
            ASSERT_TRUE(frame.HasAlpha());
        }
    }

    // Frame k is the cell at column k % 3, row k / 3; frames past the cells
    // come out transparent.
    fs::remove_all(hedPath);
    WriteBytes(PathOf("cells.hed"), Hed(2, 2, 8));
    const SpriteLoadResult cut = LoadSpriteFile(path, {});
    ASSERT_TRUE(cut.ok);
    for (size_t k = 0; k < 6; ++k) {
        // The exact red can be expected because the sheet was saved here by wxImage with full
        // colours and the reader leaves them alone.
        EXPECT_EQ(cut.frames[k].GetRed(1, 1), 100 + 10 * int(k)) << k;
        EXPECT_EQ(cut.frames[k].GetAlpha(1, 1), 255) << k;
    }
    for (size_t k = 6; k < 8; ++k)
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(cut.frames[k].GetAlpha()[p], 0) << k;
}

// A sheet 7 pixels wide holds two whole columns of 3-pixel cells; the
// partial third column is never a frame of its own.
TEST_F(BmpSheet, ThePartialColumnIsNotCut)
{
    // The red formula gives the partial column a number of its own, so 120 in a frame would betray
    // that column 2 had been cut. With two whole columns, the third frame wraps to row 1 and has
    // 130.
    wxImage sheet(7, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            sheet.SetRGB(x, y, uint8_t(100 + 10 * ((y / 2) * 3 + x / 3)), 50, 50);
    const wxString path = PathOf("partial.bmp");
    ASSERT_TRUE(sheet.SaveFile(path, wxBITMAP_TYPE_BMP));
    WriteBytes(PathOf("partial.hed"), Hed(3, 2, 3));
    const SpriteLoadResult result = LoadSpriteFile(path, {});
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.frames.size(), 3u);
    const int reds[3] = {100, 110, 130};  // frame 2 is row 1, column 0
    for (size_t k = 0; k < 3; ++k)
        for (const wxPoint p : {wxPoint(0, 0), wxPoint(2, 1)}) {
            EXPECT_EQ(result.frames[k].GetRed(p.x, p.y), reds[k]) << k;
            EXPECT_EQ(result.frames[k].GetAlpha(p.x, p.y), 255) << k;
        }
}

TEST_F(BmpSheet, ReaderChargesTheFramesAndCanBeCancelled)
{
    wxImage sheet(8, 8);
    sheet.SetRGB(wxRect(0, 0, 8, 8), 90, 90, 90);
    const wxString path = PathOf("budget.bmp");
    ASSERT_TRUE(sheet.SaveFile(path, wxBITMAP_TYPE_BMP));
    // The sheet holds four cells of 4 x 4, yet a thousand frames are asked for. Empty frames take
    // memory too, so they are charged like the others.
    WriteBytes(PathOf("budget.hed"), Hed(4, 4, 1000));

    // The 8 x 8 sheet itself is charged first (it keeps 4 bytes a pixel),
    // then the frames.
    DecodeBudget tight((64 + 1000 * 16) * 4 - 1);
    SpriteLoadResult refused;
    LoadBmpSheet(refused, path, {}, tight);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "The .hed file asks for more frames than can be loaded.");
    EXPECT_TRUE(refused.frames.empty());

    DecodeBudget enough((64 + 1000 * 16) * 4);
    SpriteLoadResult loaded;
    LoadBmpSheet(loaded, path, {}, enough);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.frames.size(), 1000u);
    // Nothing left over: the sheet and the frames together use exactly the calculated amount.
    EXPECT_EQ(enough.Remaining(), 0u);

    std::vector<wxString> messages;
    auto progress = [&](int value, int total, const wxString& message) {
        messages.push_back(wxString::Format("%d/%d %s", value, total, message));
        // The third call answers false, which is the second one about slicing, so the load stops
        // after one frame has been cut.
        return messages.size() < 3;
    };
    DecodeBudget budget;
    SpriteLoadResult cancelled;
    LoadBmpSheet(cancelled, path, progress, budget);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, "Cancelled.");
    // The first call's answer is ignored: loading the image cannot be cancelled.
    EXPECT_EQ(messages, (std::vector<wxString>{"0/0 Loading image", "0/1000 Slicing frames", "1/1000 Slicing frames"}));
}

// The extension is replaced whatever its case, and the new one is in small letters. A name without
// an extension gets .hed added, and earlier dots, as in a.b.bmp, are kept.
TEST(HedPath, ReplacesOnlyTheLastExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/sprites/walk.bmp", "/sprites/walk.hed"},
        {"/sprites/walk.BMP", "/sprites/walk.hed"},
        {"/sprites/walk", "/sprites/walk.hed"},
        {"/sprites/a.b.bmp", "/sprites/a.b.hed"},
    };
    for (const auto& [path, hed] : cases)
        EXPECT_EQ(HedPathFor(path), hed) << path;
}
