/*
 * Drives importing and exporting of frames through a live main window, with the choosers and
 * message boxes answered from scripted queues. A test fills the document, queues its answers,
 * sends the command or calls the frame directly, and then inspects the frames, selection, undo
 * stack, status text, recorded messages or scratch files. Answers must be queued before the
 * command runs, since the command asks for them while it works. Image widths act as identities:
 * old and new images differ in width, so a width tells which one ended up at an index or in a
 * file. The cancel tests put their own PNG handler in front of the real one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/imagpng.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "document/background_format.h"
#include "document/bmp_sheet_format.h"
#include "document/c16_format.h"
#include "document/file_io.h"
#include "document/import_export_texts.h"
#include "document/s16_format.h"
#include "document/s32_format.h"
#include "document/sprite_document.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "views/sprite_grid_panel.h"

namespace {

// The name may end in .png while the content is plain text, so the file opens but cannot be
// decoded, unlike a missing file. The temporary stream closes at the end of its statement, so the
// text is on disk before the path is returned.
wxString WriteText(const ScratchFolder& dir, const wxString& name)
{
    const wxString path = dir.File(name);
    std::ofstream(path.ToStdString()) << "not an image";
    return path;
}

// The red channel is ten times the loop index, so frame 3 has red 30 and can be recognised after
// others are inserted around it. Counts above 26 would push red past 255. The frames go straight
// into the document, which records no undo step, so tests can count the steps of the command
// alone.
void AddFrames(MainFrame& frame, int count)
{
    for (int i = 0; i < count; ++i)
        frame.document.frames.push_back(gui::SolidFrame(2, 2, wxColour(i * 10, 0, 0)));
    frame.grid->Reload(false);
}

// Reduces a frame list to numbers, so one comparison covers count, order and identity.
std::vector<int> Widths(const std::vector<wxImage>& frames)
{
    std::vector<int> widths;
    for (const wxImage& frame : frames)
        widths.push_back(frame.GetWidth());
    return widths;
}

// Stands in for the PNG codec while it lives: notes the width of every image
// it reads or writes and presses Cancel in the progress dialog while it works
// on an image of pressWidth, so a test cancels in the middle of a command.
class CancellingPngHandler : public wxPNGHandler {
public:
    // The type and extension come from the wxPNGHandler base, so look-ups for PNG match this
    // object too.
    explicit CancellingPngHandler(int width) : pressWidth(width)
    {
        SetName("PNG file that presses Cancel");
        // First in the list, so it is found before the real one.
        wxImage::GetHandlers().Insert(this);
    }
    // Takes the entry out of the global handler list. The object itself lives on a test's stack,
    // so an entry left behind would point to a dead object in later tests.
    ~CancellingPngHandler() override { wxImage::GetHandlers().DeleteObject(this); }

    // The width is known only after decoding, so Cancel is pressed when the image is already
    // complete. A file that fails to decode leaves no entry in widths.
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index) override
    {
        const bool ok = wxPNGHandler::LoadFile(image, stream, verbose, index);
        if (ok)
            Note(image->GetWidth());
        return ok;
    }
    // Here the width is noted before encoding, so an image whose file cannot be written is listed
    // as well, and Cancel is pressed while its encoding is still to come.
    bool SaveFile(wxImage* image, wxOutputStream& stream, bool verbose) override
    {
        Note(image->GetWidth());
        return wxPNGHandler::SaveFile(image, stream, verbose);
    }

    const int pressWidth;
    // In the order of the codec calls: successful reads and attempted writes.
    std::vector<int> widths;
    // Stays false if no image had pressWidth or no Cancel could be pressed. The tests assert it
    // first, because without a press their other checks would say nothing about cancelling.
    bool pressed = false;

private:
    // A second image of pressWidth would press again and overwrite the result, so a test gives
    // that width to one image only.
    void Note(int width)
    {
        widths.push_back(width);
        if (width == pressWidth)
            pressed = gui::PressProgressCancel();
    }
};

}  // namespace

TEST(Import, InsertsAfterTheCurrentFrameAndSelectsTheFirstNewOne)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 5);
    // Frame 2 is current, so the insertion point is 3: the old frames 3 and 4 move to 4 and 5, and
    // the new one is selected at 3.
    frame->grid->SelectOnly(2, false);
    const wxString green = WritePng(dir.File("green.png"), gui::SolidFrame(7, 3, wxColour(0, 200, 0)));
    prompts.openAnswers.push_back(wxArrayString(1, &green));
    gui::SendCommand(frame.get(), ID_IMPORT_FRAMES);
    ASSERT_EQ(frame->document.frames.size(), 6u);
    EXPECT_EQ(frame->document.frames[3].GetWidth(), 7);
    EXPECT_TRUE(frame->document.frames[3].HasAlpha());
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{3});
    // AddFrames bypasses undo, so this single step belongs to the import.
    EXPECT_EQ(frame->document.undoStack.size(), 1u);
    EXPECT_EQ(frame->document.format, SpriteFormatS32);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(Import, KeepsTheGoodFilesAndListsTheBadOnes)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    wxFileName::Mkdir(dir.File("a folder"));
    // Good, undecodable, a folder, good: the two failures between the good files show that a
    // failure neither stops the import nor leaves a gap.
    const std::vector<wxString> files = {WritePng(dir.File("one.png"), gui::SolidFrame(1, 3, *wxRED)),
                                         WriteText(dir, "broken.png"), dir.File("a folder"),
                                         WritePng(dir.File("three.png"), gui::SolidFrame(3, 3, *wxBLUE))};
    frame->ImportFiles(files, 0);
    ASSERT_EQ(frame->document.frames.size(), 2u);
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 1);
    EXPECT_EQ(frame->document.frames[1].GetWidth(), 3);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Import");
    // Only the start is compared, as the reason after the file name is the decoder's own wording.
    EXPECT_TRUE(prompts.messages[0].text.StartsWith("Some files could not be imported:\n\nbroken.png: "));
    EXPECT_NE(prompts.messages[0].text.Find("a folder: Could not open the file for reading."), wxNOT_FOUND);
    EXPECT_TRUE(prompts.messages[0].style & wxICON_WARNING);
}

TEST(Import, NothingLoadedRecordsNoUndoStep)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    // Two kinds of failure, an undecodable file and an absent one, share a single message.
    frame->ImportFiles({WriteText(dir, "x.png"), dir.File("missing.png")}, 0);
    EXPECT_TRUE(frame->document.frames.empty());
    // A step recorded before loading would leave the user an Undo that changes nothing.
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// Cancel pressed while the fourth of six files is decoded, after that file's
// last step: the fourth is finished and kept; the reporter says no at the
// fifth file's first step, which drops the fifth, and the sixth is never read.
TEST(Import, ACancelKeepsTheFilesFinishedBeforeIt)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    gui::ImmediateProgress immediate;
    AddFrames(*frame, 2);
    std::vector<wxString> files = {WritePng(dir.File("one.png"), gui::SolidFrame(1, 3, *wxRED)),
                                   WriteText(dir, "broken.png")};
    // Widths 3 to 6 follow width 1 and the broken file, so width 4 is the fourth of six files.
    // Width 2 is left out because the frames already in the document have it.
    for (int width = 3; width <= 6; ++width)
        files.push_back(WritePng(dir.File(wxString::Format("%d.png", width)), gui::SolidFrame(width, 3, *wxRED)));
    // Installed after the files are written, so widths holds only what the import reads.
    CancellingPngHandler png(4);
    frame->ImportFiles(files, 1);

    ASSERT_TRUE(png.pressed) << "the progress dialog was not shown";
    // The broken file adds nothing, 4 presses Cancel, 5 is still decoded but then dropped, and 6
    // is not reached.
    EXPECT_EQ(png.widths, (std::vector<int>{1, 3, 4, 5}));
    // The insertion index was 1, so the three kept images stand between the two old frames of
    // width 2.
    EXPECT_EQ(Widths(frame->document.frames), (std::vector<int>{2, 1, 3, 4, 2}));
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{1});
    EXPECT_EQ(frame->document.undoStack.size(), 1u);
    EXPECT_TRUE(frame->document.modified);
    // broken.png failed, but a cancelled import says nothing.
    EXPECT_TRUE(prompts.messages.empty());
    // The window must take input again once the progress dialog has gone, also after a cancel.
    EXPECT_TRUE(frame->IsEnabled());
}

// The game's own kinds, written by the program's writers, come in whole at
// the insertion point after the current frame.
TEST(Import, EveryGameKindInsertsAllItsFrames)
{
    ScratchFolder dir;
    SpriteDocument sprite;
    sprite.frames = {gui::SolidFrame(5, 4, *wxRED), gui::SolidFrame(3, 2, *wxBLUE), gui::SolidFrame(6, 1, *wxGREEN)};
    SpriteDocument background;
    background.frames = {gui::SolidFrame(200, 100, *wxRED)};
    struct Case {
        const char* name;
        std::vector<wxSize> sizes;
    };
    const std::vector<wxSize> spriteSizes = {{5, 4}, {3, 2}, {6, 1}};
    // The 200 x 100 background comes back as 256 x 128, with 56 columns and 28 rows of padding.
    // The sheet's cell takes the greatest width, 6 from the third frame, and the greatest height,
    // 4 from the first.
    const Case cases[] = {
        {"walk.s16", spriteSizes},
        {"walk.c16", spriteSizes},
        {"walk.s32", spriteSizes},
        {"back.blk", {{256, 128}}},
        {"back.blk32", {{256, 128}}},
        {"sheet.bmp", {{6, 4}, {6, 4}, {6, 4}}},  // one cell size for all
    };
    // All files are written before the window exists. The encoders only fill bytes, so a second
    // call stores them, and && skips it when encoding fails, leaving error with the encoder's
    // reason. SaveBmpSheet takes the path and writes the file itself.
    for (const Case& c : cases) {
        const wxString path = dir.File(c.name);
        std::vector<uint8_t> bytes;
        wxString error;
        bool padded = false;
        const wxString ext = wxFileName(path).GetExt();
        bool written = false;
        if (ext == "s16")
            written = EncodeS16(sprite.frames, 0, bytes, error, {}) && WriteFileBytes(path, bytes, error);
        else if (ext == "c16")
            written = EncodeC16(sprite.frames, 1, bytes, error, {}) && WriteFileBytes(path, bytes, error);
        else if (ext == "s32")
            written = EncodeS32(sprite.frames, bytes, error, {}) && WriteFileBytes(path, bytes, error);
        else if (ext == "blk" || ext == "blk32")
            written = EncodeBackground(background.frames, ext == "blk32", 0, padded, bytes, error, {}) &&
                      WriteFileBytes(path, bytes, error);
        else
            written = SaveBmpSheet(sprite.frames, path, padded, error, {});
        ASSERT_TRUE(written) << c.name << ": " << error;
    }

    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all the cases, so the frames and undo steps of the previous case must
        // go, or the counts below would include them.
        frame->document.frames.clear();
        frame->document.undoStack.clear();
        AddFrames(*frame, 4);
        frame->grid->SelectOnly(1, false);
        const wxString path = dir.File(c.name);
        prompts.openAnswers.push_back(wxArrayString(1, &path));
        gui::SendCommand(frame.get(), ID_IMPORT_FRAMES);

        const auto& frames = frame->document.frames;
        // New frames take indexes 2 to 1 + n, and old frame 2 moves to 2 + n. For walk.s16, n is
        // 3: seven frames in all, with the old red value 20 now at index 5.
        const size_t n = c.sizes.size();
        ASSERT_EQ(frames.size(), 4 + n);
        for (size_t k = 0; k < n; ++k)
            EXPECT_EQ(frames[2 + k].GetSize(), c.sizes[k]) << "frame " << 2 + k;
        // Both source documents begin with a red frame, whose full and zero channels survive even
        // the 16-bit kinds exactly.
        EXPECT_EQ(frames[2].GetRed(0, 0), 255);
        EXPECT_EQ(frames[2].GetGreen(0, 0), 0);
        // The frames around the insertion point are the old ones.
        EXPECT_EQ(frames[1].GetRed(0, 0), 10);
        EXPECT_EQ(frames[2 + n].GetRed(0, 0), 20);
        EXPECT_EQ(frame->grid->selection, std::vector<size_t>{2});
        EXPECT_EQ(frame->document.undoStack.size(), 1u);
        EXPECT_EQ(frame->document.format, SpriteFormatS32);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(Import, DroppedFilesLandAtTheDropIndex)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    AddFrames(*frame, 3);
    // Calls the grid's drop callback directly. The index is an insertion position, so old frame 1
    // moves to 2.
    frame->grid->filesDropped({WritePng(dir.File("d.png"), gui::SolidFrame(9, 3, *wxGREEN))}, 1);
    ASSERT_EQ(frame->document.frames.size(), 4u);
    EXPECT_EQ(frame->document.frames[1].GetWidth(), 9);
}

TEST(Export, SelectedFramesAreNumberedByTheirIndex)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 12);
    // Numbering by place in the selection would give 0000 and 0001; the document index gives 0003
    // and 0010. That is why twelve frames are needed and why frame_0000.png must be absent.
    frame->grid->selection = {3, 10};
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    EXPECT_TRUE(wxFileExists(dir.File("frame_0003.png")));
    EXPECT_TRUE(wxFileExists(dir.File("frame_0010.png")));
    EXPECT_FALSE(wxFileExists(dir.File("frame_0000.png")));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(Export, OneFrameTakesTheTypedExtensionOrPng)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 3);
    frame->grid->selection = {1};

    // No extension was typed, so .png is appended. The suggested name carries the plain index,
    // without the zero padding used when exporting to a folder.
    prompts.saveAnswers.push_back({dir.File("hero"), 1});
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    EXPECT_EQ(prompts.lastSaveDefaultName, "frame_1");
    EXPECT_EQ(wxImage(dir.File("hero.png"), wxBITMAP_TYPE_PNG).GetWidth(), 2);

    prompts.saveAnswers.push_back({dir.File("hero.bmp"), 0});
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    EXPECT_TRUE(wxImage(dir.File("hero.bmp"), wxBITMAP_TYPE_BMP).IsOk());

    // An unknown extension is not swapped for PNG: the export fails and names the full path. One
    // message in total also shows that the two exports before it were silent.
    prompts.saveAnswers.push_back({dir.File("hero.xyz"), 0});
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Could not export the frame.\n\n" + dir.File("hero.xyz"));
    EXPECT_EQ(prompts.messages[0].caption, "Export Failed");
}

TEST(Export, AppendingPngAsksBeforeReplacingAFile)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 1);
    frame->grid->selection = {0};
    const wxString existing = WritePng(dir.File("hero.png"), gui::SolidFrame(5, 3, *wxBLUE));

    // The typed name "hero" matches no file; the clash with hero.png arises only once the
    // extension is added, so the command has to ask by itself.
    prompts.saveAnswers.push_back({dir.File("hero"), 0});
    prompts.messageAnswers.push_back(wxNO);
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].style & wxYES_NO);
    EXPECT_EQ(prompts.messages[0].text, "A file named \"hero.png\" already exists. Replace it?");
    EXPECT_EQ(prompts.messages[0].caption, "Replace File");
    EXPECT_EQ(wxImage(existing).GetWidth(), 5);  // kept

    prompts.saveAnswers.push_back({dir.File("hero"), 0});
    prompts.messageAnswers.push_back(wxYES);
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    // The width tells the files apart: 5 is the old image, 2 the exported frame.
    EXPECT_EQ(wxImage(existing).GetWidth(), 2);
}

TEST(Export, AllFramesUseTheDocumentName)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 2);
    // Only the last extension is cut, which leaves "walk.anim". The directory part plays no role,
    // as the files go to the chosen folder.
    frame->document.path = "/x/walk.anim.s16";
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    EXPECT_TRUE(wxFileExists(dir.File("walk.anim_0000.png")));
    EXPECT_TRUE(wxFileExists(dir.File("walk.anim_0001.png")));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Exported 2 frames.");

    // Without a path the base name falls back to "frame". One frame fewer also checks the singular
    // in the status text.
    frame->document.path.clear();
    frame->document.frames.pop_back();
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    EXPECT_TRUE(wxFileExists(dir.File("frame_0000.png")));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Exported 1 frame.");
}

// Cancel pressed while a frame is encoded: that frame is still written, the
// next step stops the command, and what is on disk stays there.
TEST(Export, ACancelKeepsTheWrittenFiles)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    gui::ImmediateProgress immediate;
    // Width is index plus one, so the widths noted by the handler translate directly to frame
    // indexes.
    for (int width = 1; width <= 4; ++width)
        frame->document.frames.push_back(gui::SolidFrame(width, 2, *wxRED));
    frame->grid->Reload(false);
    // Frame 0 cannot be written: a folder has its name.
    wxFileName::Mkdir(dir.File("frame_0000.png"));
    frame->SetStatusText("before", 0);

    {
        SCOPED_TRACE("Export Selected Frames stops silently");
        frame->grid->selection = {0, 2, 3};
        prompts.folderAnswers.push_back(dir.path());
        // Scoped to this block, so the next one starts with an empty list and another width to
        // press at.
        CancellingPngHandler png(3);
        gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
        ASSERT_TRUE(png.pressed) << "the progress dialog was not shown";
        // Frame 0 is encoded although its target is blocked, and the press comes at width 3, which
        // is frame 2. Width 4, frame 3, is not encoded.
        EXPECT_EQ(png.widths, (std::vector<int>{1, 3}));
        EXPECT_TRUE(wxFileExists(dir.File("frame_0002.png")));
        EXPECT_FALSE(wxFileExists(dir.File("frame_0003.png")));
        // Not even the failed frame 0 is reported.
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "before");
    }
    {
        SCOPED_TRACE("Export All Frames counts the files it wrote");
        // The new base name avoids frame_0002.png from the block above, so no question about
        // replacing files interrupts the command.
        frame->document.path = "/x/walk.s16";
        prompts.folderAnswers.push_back(dir.path());
        wxFileName::Mkdir(dir.File("walk_0000.png"));
        CancellingPngHandler png(2);
        gui::SendCommand(frame.get(), ID_EXPORT_ALL);
        ASSERT_TRUE(png.pressed) << "the progress dialog was not shown";
        EXPECT_EQ(png.widths, (std::vector<int>{1, 2}));
        EXPECT_TRUE(wxFileExists(dir.File("walk_0001.png")));
        EXPECT_FALSE(wxFileExists(dir.File("walk_0002.png")));
        EXPECT_TRUE(prompts.messages.empty());
        // Two frames were tried before the cancel and one of them failed.
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Export cancelled. Saved 1 of 4 frames.");
    }
    EXPECT_TRUE(frame->IsEnabled());
    // Exporting only reads the document, so there is nothing new to save.
    EXPECT_FALSE(frame->document.modified);
}

// A frame that cannot be encoded is reported once, by the command.
TEST(Export, AFailedEncodingIsReportedOnce)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 2);
    prompts.folderAnswers.push_back(dir.path());
    gui::FailingPngEncoder failing;
    CountingLog counting;
    wxLog* previous = wxLog::SetActiveTarget(&counting);
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    // Restored before the assertions: a failing ASSERT leaves the function, and the log target
    // would then be a destroyed local.
    wxLog::SetActiveTarget(previous);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Could not export 2 frames.");
    // A warning logged by the codec would be a second report of the same failure.
    EXPECT_EQ(counting.warnings, 0);
}

TEST(Export, AnUnwritableTargetIsCounted)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 2);
    frame->SetStatusText("before", 0);
    // A folder where the second file should go cannot be written over.
    wxFileName::Mkdir(dir.File("frame_0001.png"));
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Could not export 1 frame.");
    // Frame 0 was written, yet the status text stays, because "Exported" is not announced when a
    // frame failed.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "before");
}

// Both exports of several frames look before they write: one question for
// all the files that are there, No the default, and No writes nothing.
TEST(Export, SeveralFramesAskOnceBeforeReplacingFiles)
{
    for (const int command : {ID_EXPORT_SELECTED, ID_EXPORT_ALL}) {
        for (const int answer : {wxNO, wxYES}) {
            SCOPED_TRACE(testing::Message() << "command " << command << " answer " << answer);
            // Built afresh for each of the four combinations, so files written after a Yes cannot
            // change the next question.
            ScratchFolder dir;
            gui::MainFrameFixture frame;
            gui::ScriptedPrompts prompts;
            AddFrames(*frame, 3);
            frame->grid->selection = {0, 1, 2};
            WritePng(dir.File("frame_0001.png"), gui::SolidFrame(5, 3, *wxBLUE));
            WritePng(dir.File("frame_0002.png"), gui::SolidFrame(5, 3, *wxBLUE));
            prompts.folderAnswers.push_back(dir.path());
            prompts.messageAnswers.push_back(answer);
            gui::SendCommand(frame.get(), command);

            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].caption, "Replace Files");
            EXPECT_EQ(prompts.messages[0].style, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
            EXPECT_EQ(prompts.messages[0].text,
                      "2 of the 3 files already exist in the folder:\n\nframe_0001.png\nframe_0002.png\n\n"
                      "Replace them?");
            const int width = answer == wxYES ? 2 : 5;
            EXPECT_EQ(wxImage(dir.File("frame_0001.png")).GetWidth(), width);
            EXPECT_EQ(wxImage(dir.File("frame_0002.png")).GetWidth(), width);
            // This name was free, so only the answer decides: after No, not even the file without
            // a clash is written.
            EXPECT_EQ(wxFileExists(dir.File("frame_0000.png")), answer == wxYES);
        }
    }
}
