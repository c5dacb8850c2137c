/*
 * Drives frame import and export through the main frame with the dialogs replaced by scripted
 * answers, then checks the document, the files on disk and the messages shown. Tests build a frame
 * and usually a temporary folder, fill the document, queue the answers a command will ask for, and
 * only then send the command. Images are told apart by width: files written for import get a
 * chosen width, while frames made in memory are 2 pixels wide. The failure texts are also tested
 * on their own, without a window.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/import_export_texts.h"
#include "app/main_frame.h"
#include "support/gui_harness.h"
#include "views/sprite_grid_panel.h"

namespace {

wxString WritePng(const gui::TempDir& dir, const wxString& name, const wxColour& colour, int width = 4)
{
    const wxString path = dir.File(name);
    gui::SolidFrame(width, 3, colour).SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

// Gives a file whose content can't be decoded, whatever image extension the name carries. The
// temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned.
wxString WriteText(const gui::TempDir& dir, const wxString& name)
{
    const wxString path = dir.File(name);
    std::ofstream(path.ToStdString()) << "not an image";
    return path;
}

// Pushes straight into the document, so no undo step is recorded and a later import can be
// expected to leave exactly one. The grid must then be reloaded, because it isn't told about the
// change. Red is i * 10, which stays within a colour channel up to i = 25.
void AddFrames(MainFrame& frame, int count)
{
    for (int i = 0; i < count; ++i)
        frame.document.frames.push_back(gui::SolidFrame(2, 2, wxColour(i * 10, 0, 0)));
    frame.grid->Reload(false);
}

}  // namespace

TEST(Import, InsertsAfterTheCurrentFrameAndSelectsTheFirstNewOne)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 5);
    // With frame 2 current, the new frame must land at 3, and the old frames 3 and 4 move up to 4
    // and 5.
    frame->grid->SelectOnly(2, false);
    const wxString green = WritePng(dir, "green.png", wxColour(0, 200, 0), 7);
    prompts.openAnswers.push_back(wxArrayString(1, &green));
    gui::SendCommand(frame.get(), ID_IMPORT_FRAMES);
    // Fatal on purpose: the next lines index the vector, and carrying on with too few frames would
    // read past its end.
    ASSERT_EQ(frame->document.frames.size(), 6u);
    EXPECT_EQ(frame->document.frames[3].GetWidth(), 7);
    EXPECT_TRUE(frame->document.frames[3].HasAlpha());
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{3});
    EXPECT_EQ(frame->document.undoStack.size(), 1u);
    EXPECT_EQ(frame->document.format, 3);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(Import, KeepsTheGoodFilesAndListsTheBadOnes)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    wxFileName::Mkdir(dir.File("a folder"));
    // Good and bad files alternate, so widths 1 and 3 at indexes 0 and 1 show that order is kept
    // and a failed file leaves no gap.
    const std::vector<wxString> files = {WritePng(dir, "one.png", *wxRED, 1), WriteText(dir, "broken.png"),
                                         dir.File("a folder"), WritePng(dir, "three.png", *wxBLUE, 3)};
    frame->ImportFiles(files, 0);
    ASSERT_EQ(frame->document.frames.size(), 2u);
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 1);
    EXPECT_EQ(frame->document.frames[1].GetWidth(), 3);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Import");
    EXPECT_TRUE(prompts.messages[0].text.StartsWith("Some files could not be imported:\n\nbroken.png: "));
    EXPECT_NE(prompts.messages[0].text.Find("a folder: Could not open the file for reading."), wxNOT_FOUND);
    EXPECT_TRUE(prompts.messages[0].style & wxICON_WARNING);
}

TEST(Import, NothingLoadedRecordsNoUndoStep)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    // Two different failures, undecodable content and a file that doesn't exist, must share one
    // message.
    frame->ImportFiles({WriteText(dir, "x.png"), dir.File("missing.png")}, 0);
    EXPECT_TRUE(frame->document.frames.empty());
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST(Import, DroppedFilesLandAtTheDropIndex)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    AddFrames(*frame, 3);
    // Calls the grid's drop callback directly. Index 1 is the insertion point, so the old frames 1
    // and 2 become 2 and 3.
    frame->grid->filesDropped({WritePng(dir, "d.png", *wxGREEN, 9)}, 1);
    ASSERT_EQ(frame->document.frames.size(), 4u);
    EXPECT_EQ(frame->document.frames[1].GetWidth(), 9);
}

TEST(ImportFailureText, ListsAtMostAScreenful)
{
    std::vector<wxString> lines;
    for (int i = 0; i < 21; ++i)
        lines.push_back(wxString::Format("f%d.png: bad", i));
    // Two newlines come from the heading and its blank line, plus one after each entry.
    EXPECT_EQ(ImportFailureText(lines).Freq('\n'), 2 + 21);  // 21 fit as they are
    // The 22nd entry tips the list over: it is cut to the first 20, f0 to f19, and 22 - 20 = 2 are
    // only counted.
    lines.push_back("f21.png: bad");
    const wxString text = ImportFailureText(lines);
    EXPECT_TRUE(text.EndsWith("f19.png: bad\nand 2 more\n"));
    EXPECT_EQ(ExportFailureText(1), "Could not export 1 frame.");
    EXPECT_EQ(ExportFailureText(3), "Could not export 3 frames.");
}

TEST(Export, SelectedFramesAreNumberedByTheirIndex)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 12);
    frame->grid->selection = {3, 10};
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    EXPECT_TRUE(wxFileExists(dir.File("frame_0003.png")));
    EXPECT_TRUE(wxFileExists(dir.File("frame_0010.png")));
    // Numbering by position in the selection would have produced 0000 and 0001 instead of 0003 and
    // 0010.
    EXPECT_FALSE(wxFileExists(dir.File("frame_0000.png")));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(Export, OneFrameTakesTheTypedExtensionOrPng)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 3);
    frame->grid->selection = {1};

    // A name without an extension gets .png. The second value is 1 here and 0 in the replace test,
    // with the same result.
    prompts.saveAnswers.push_back({dir.File("hero"), 1});
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    EXPECT_EQ(prompts.lastSaveDefaultName, "frame_1");
    EXPECT_EQ(wxImage(dir.File("hero.png"), wxBITMAP_TYPE_PNG).GetWidth(), 2);

    prompts.saveAnswers.push_back({dir.File("hero.bmp"), 0});
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    EXPECT_TRUE(wxImage(dir.File("hero.bmp"), wxBITMAP_TYPE_BMP).IsOk());

    prompts.saveAnswers.push_back({dir.File("hero.xyz"), 0});
    gui::SendCommand(frame.get(), ID_EXPORT_SELECTED);
    // A count of one also proves that the two earlier exports showed no message.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Could not export the frame.\n\n" + dir.File("hero.xyz"));
    EXPECT_EQ(prompts.messages[0].caption, "Export Failed");
}

TEST(Export, AppendingPngAsksBeforeReplacingAFile)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 1);
    frame->grid->selection = {0};
    // The file on disk is 5 wide and the frame 2 wide, so the width read back tells whether it was
    // replaced.
    const wxString existing = WritePng(dir, "hero.png", *wxBLUE, 5);

    // The typed name is "hero", so the clash with hero.png only arises once the extension is
    // appended, and the command has to ask for itself.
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
    EXPECT_EQ(wxImage(existing).GetWidth(), 2);
}

TEST(Export, AllFramesUseTheDocumentName)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 2);
    // Only the last extension is dropped, giving "walk.anim". The directory part plays no role,
    // since output goes to the chosen folder.
    frame->document.path = "/x/walk.anim.s16";
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    EXPECT_TRUE(wxFileExists(dir.File("walk.anim_0000.png")));
    EXPECT_TRUE(wxFileExists(dir.File("walk.anim_0001.png")));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Exported 2 frames.");

    // Without a path there is no name to borrow, so the prefix falls back to "frame".
    frame->document.path.clear();
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    EXPECT_TRUE(wxFileExists(dir.File("frame_0000.png")));
}

TEST(Export, AnUnwritableTargetIsCounted)
{
    gui::TempDir dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    AddFrames(*frame, 2);
    // A marker text: if it survives, the export with a failure didn't report success in the status
    // bar.
    frame->SetStatusText("before", 0);
    // A folder where the second file should go cannot be written over.
    wxFileName::Mkdir(dir.File("frame_0001.png"));
    prompts.folderAnswers.push_back(dir.path());
    gui::SendCommand(frame.get(), ID_EXPORT_ALL);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The number is of failures, not of frames attempted: frame 0 has a free name and isn't
    // counted.
    EXPECT_EQ(prompts.messages[0].text, "Could not export 1 frame.");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "before");
}
