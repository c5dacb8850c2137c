/*
 * Sends delete, duplicate, select all, pixel format, replace and move commands to a real main
 * window and checks the frames, selection, current frame and undo state they leave. Load gives the
 * document one-letter frames and an empty history, so a later undo stack of size one means the
 * command made exactly one step. Names turns the frames back into a string for comparison with the
 * expected order. The replace tests queue their file dialog answers before sending the command,
 * then read the messages that the scripted prompts collected.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "document/frame_edits.h"
#include "document/sprite_loader.h"
#include "support/gui_harness.h"
#include "support/named_frames.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "views/sprite_grid_panel.h"

// The frame commands through the window, as a menu click sends them.

namespace {

// One row of the delete and duplicate table. The strings hold one letter per frame, and the
// selection holds indexes into the string before the command. The selection must not be empty,
// because the test takes its last element as the current frame.
struct EditCase {
    int command;
    const char* before;
    std::vector<size_t> selection;
    const char* after;
};

// Puts named frames into a fresh history, with the given selection.
void Load(MainFrame& frame, const char* names, const std::vector<size_t>& selection, int current)
{
    frame.document.frames = Named(names);
    frame.document.undoStack.clear();
    frame.document.redoStack.clear();
    frame.document.modified = false;
    // Reload comes after the frames are replaced, so the grid works from the new list, and before
    // the selection is set, so whatever it leaves in selection and current is overwritten.
    frame.grid->Reload(false);
    frame.grid->selection = selection;
    frame.grid->current = current;
}

// A BMP sheet of three 4 x 3 cells, red, green and blue, with its .hed.
wxString WriteThreeFrameSheet(const ScratchFolder& dir)
{
    wxImage sheet(12, 3);
    sheet.SetRGB(wxRect(0, 0, 4, 3), 200, 0, 0);
    sheet.SetRGB(wxRect(4, 0, 4, 3), 0, 200, 0);
    sheet.SetRGB(wxRect(8, 0, 4, 3), 0, 0, 200);
    const wxString path = dir.File("three.bmp");
    sheet.SaveFile(path, wxBITMAP_TYPE_BMP);
    const unsigned char hed[12] = {4, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller can load the sheet.
    std::ofstream(dir.File("three.hed"), std::ios::binary)
        .write(reinterpret_cast<const char*>(hed), sizeof hed);
    return path;
}

}  // namespace

TEST(FrameEditCommands, DeleteAndDuplicateAreOneUndoStepEach)
{
    // Copies go in as one block behind the last selected frame, not each behind its original: with
    // A and C selected in ABCD, the block AC lands after C and gives ABCACD. The second row
    // empties the document, the case where no frame is left to select.
    const EditCase cases[] = {
        {wxID_DELETE, "ABCDE", {1, 3}, "ACE"},
        {wxID_DELETE, "ABCDE", {0, 1, 2, 3, 4}, ""},
        {ID_DUPLICATE_FRAMES, "ABCD", {0, 2}, "ABCACD"},
        {ID_DUPLICATE_FRAMES, "ABCD", {3}, "ABCDD"},
    };
    gui::MainFrameFixture frame;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        Load(*frame, c.before, c.selection, int(c.selection.back()));
        gui::SendCommand(frame.get(), c.command);
        EXPECT_EQ(Names(frame->document.frames), c.after);
        // The first frame alone is selected afterwards, not the copies.
        const bool empty = *c.after == '\0';
        EXPECT_EQ(frame->grid->selection, empty ? std::vector<size_t>{} : std::vector<size_t>{0});
        EXPECT_EQ(frame->grid->current, empty ? -1 : 0);
        EXPECT_EQ(frame->document.undoStack.size(), 1u);
        EXPECT_TRUE(frame->document.modified);

        // Undo brings back the frames but not the old selection: after the first row, frame 0 is
        // selected, not frames 1 and 3. The undone step is the only one on the redo stack because
        // Load cleared it.
        gui::SendCommand(frame.get(), wxID_UNDO);
        EXPECT_EQ(Names(frame->document.frames), c.before);
        EXPECT_EQ(frame->grid->selection, std::vector<size_t>{0});
        EXPECT_EQ(frame->document.redoStack.size(), 1u);
    }

    // The Delete key in the grid takes the same road.
    Load(*frame, "ABC", {0}, 0);
    // The grid's callback is called directly, without a key event, so this covers the link from
    // grid to command and not the key handling itself.
    ASSERT_TRUE(frame->grid->deleteRequested);
    frame->grid->deleteRequested();
    EXPECT_EQ(Names(frame->document.frames), "BC");

    // Nothing selected: nothing happens, not even an undo step.
    Load(*frame, "ABC", {}, -1);
    gui::SendCommand(frame.get(), wxID_DELETE);
    gui::SendCommand(frame.get(), ID_DUPLICATE_FRAMES);
    EXPECT_EQ(Names(frame->document.frames), "ABC");
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
}

TEST(FrameEditCommands, SelectAllSelectsEveryFrameAndAlwaysNotifies)
{
    gui::MainFrameFixture frame;
    int notices = 0;
    // This replaces any handler already set, so the counter sees the grid's notices from here on.
    frame->grid->selectionChanged = [&] { ++notices; };

    gui::SendCommand(frame.get(), wxID_SELECTALL);
    EXPECT_EQ(notices, 1);  // even with no frames
    EXPECT_TRUE(frame->grid->selection.empty());
    EXPECT_EQ(frame->grid->current, -1);

    Load(*frame, "ABC", {}, -1);
    // Load reloads the grid, so the count starts again here and only the command's own notice is
    // measured.
    notices = 0;
    gui::SendCommand(frame.get(), wxID_SELECTALL);
    EXPECT_EQ(notices, 1);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(frame->grid->selection, (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(frame->grid->current, 0);

    frame->grid->selection = {2};
    frame->grid->current = 2;
    gui::SendCommand(frame.get(), wxID_SELECTALL);
    EXPECT_EQ(frame->grid->current, 2);  // a valid current frame stays
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
}

TEST(FrameEditCommands, PixelFormatChangesOnlyTheLayout)
{
    gui::MainFrameFixture frame;
    Load(*frame, "AB", {0}, 0);
    // Load changes the document behind the window's back, so the title is refreshed first.
    // Otherwise a stale title could differ later for reasons that have nothing to do with the
    // command.
    frame->UpdateTitle();
    const wxString title = frame->GetTitle();
    gui::SendCommand(frame.get(), ID_PIXEL_555);
    EXPECT_EQ(frame->document.is555, 1);
    EXPECT_FALSE(frame->document.modified);
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_EQ(frame->GetTitle(), title);
    gui::SendCommand(frame.get(), ID_PIXEL_565);
    EXPECT_EQ(frame->document.is555, 0);
}

TEST(ReplaceFrame, ReplacesTheSelectedFrameKeepsTheSelectionAndUndoes)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    // Ctrl-clicks left frame 3 the only selected frame and frame 0 current.
    Load(*frame, "ABCD", {3}, 0);
    // The width of 7 tells the new picture from the one-pixel-wide named frames. Its alpha is
    // removed so that the HasAlpha check below shows the replaced frame has an alpha channel even
    // when the source image had none.
    wxImage noAlpha = gui::SolidFrame(7, 3, wxColour(0, 200, 0));
    noAlpha.ClearAlpha();
    const wxString png = WritePng(dir.File("new.png"), noAlpha);
    // The answer must be queued before the command, which asks for the file while it runs.
    prompts.openAnswers.push_back(wxArrayString(1, &png));
    gui::SendCommand(frame.get(), ID_REPLACE_IMAGE);
    ASSERT_EQ(frame->document.frames.size(), 4u);
    EXPECT_EQ(frame->document.frames[3].GetWidth(), 7);
    EXPECT_TRUE(frame->document.frames[3].HasAlpha());
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 1);
    // The selected frame 3 was replaced, not the current frame 0, and neither mark moved.
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{3});
    EXPECT_EQ(frame->grid->current, 0);
    EXPECT_EQ(frame->document.undoStack.size(), 1u);
    EXPECT_EQ(frame->document.format, SpriteFormatS32);
    EXPECT_TRUE(prompts.messages.empty());

    gui::SendCommand(frame.get(), wxID_UNDO);
    EXPECT_EQ(Names(frame->document.frames), "ABCD");

    // A cancelled file dialog changes nothing.
    Load(*frame, "ABCD", {1}, 1);
    // An empty path list stands for a cancelled dialog.
    prompts.openAnswers.push_back(wxArrayString());
    gui::SendCommand(frame.get(), ID_REPLACE_IMAGE);
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_TRUE(prompts.messages.empty());

    // A file that does not load is reported in the loader's words.
    const wxString broken = dir.File("broken.png");
    std::ofstream(broken.ToStdString()) << "not an image";
    prompts.openAnswers.push_back(wxArrayString(1, &broken));
    gui::SendCommand(frame.get(), ID_REPLACE_IMAGE);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Could Not Replace Frame");
    // The expected text comes from loading the same broken file directly, so the test follows the
    // loader if its wording changes.
    EXPECT_EQ(prompts.messages[0].text, LoadSpriteFile(broken, {}).error);
    EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(Names(frame->document.frames), "ABCD");
    EXPECT_TRUE(frame->document.undoStack.empty());

    // No frame at all: a notice, and no file dialog.
    Load(*frame, "ABCD", {}, -1);
    gui::SendCommand(frame.get(), ID_REPLACE_IMAGE);
    // Messages pile up over the whole test, so this notice is the second, after the load error.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, "Select a frame to replace.");
    EXPECT_EQ(prompts.messages[1].caption, "Replace Frame");
    EXPECT_EQ(prompts.messages[1].style, wxOK | wxICON_INFORMATION);
}

TEST(ReplaceFrame, AThreeFrameFileGivesItsFirstFrameOnly)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    Load(*frame, "ABC", {1}, 1);
    // Set after Load and before the command, so a format or layout taken from the sheet would show
    // up in the last two checks.
    frame->document.format = SpriteFormatS16;
    frame->document.is555 = 1;
    const wxString sheet = WriteThreeFrameSheet(dir);
    // Makes sure the sheet really loads as three frames; with a single one, the test would prove
    // nothing about taking only the first.
    ASSERT_EQ(LoadSpriteFile(sheet, {}).frames.size(), 3u);
    prompts.openAnswers.push_back(wxArrayString(1, &sheet));
    gui::SendCommand(frame.get(), ID_REPLACE_IMAGE);
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(frame->document.frames.size(), 3u);
    EXPECT_EQ(frame->document.frames[1].GetSize(), wxSize(4, 3));
    // Red 200 with green 0 fits only the first cell; the green and blue cells both have red 0.
    EXPECT_EQ(frame->document.frames[1].GetRed(0, 0), 200);
    EXPECT_EQ(frame->document.frames[1].GetGreen(0, 0), 0);
    EXPECT_EQ(Names({frame->document.frames[0], frame->document.frames[2]}), "AC");
    // The file's format and pixel layout are not taken over.
    EXPECT_EQ(frame->document.format, SpriteFormatS16);
    EXPECT_EQ(frame->document.is555, 1);
}

TEST(MoveCommands, GatherTheSelectionIntoOneBlock)
{
    // The block moves one place past its outermost selected frame. With B and D selected in ABCDE,
    // up puts BD before A, giving BDACE, and down puts it behind E, giving ACEBD. A block already
    // at the edge has nowhere to go, hence the null entries.
    struct Case {
        std::vector<size_t> selection;
        const char* up;    // nullptr: no change
        const char* down;
    } cases[] = {
        {{2}, "ACBDE", "ABDCE"},
        {{0}, nullptr, "BACDE"},
        {{4}, "ABCED", nullptr},
        {{0, 1}, nullptr, "CABDE"},
        {{1, 3}, "BDACE", "ACEBD"},
    };
    gui::MainFrameFixture frame;
    for (const auto& c : cases) {
        for (const auto& [command, expected] : {std::pair{ID_MOVE_UP, c.up}, std::pair{ID_MOVE_DOWN, c.down}}) {
            SCOPED_TRACE(std::string(command == ID_MOVE_UP ? "up " : "down ") + std::to_string(c.selection[0]));
            // Loaded again for each direction, so the move down does not start from the result of
            // the move up.
            Load(*frame, "ABCDE", c.selection, int(c.selection.front()));
            gui::SendCommand(frame.get(), command);
            if (!expected) {
                EXPECT_EQ(Names(frame->document.frames), "ABCDE");
                EXPECT_TRUE(frame->document.undoStack.empty());
                EXPECT_FALSE(frame->document.modified);
                continue;
            }
            EXPECT_EQ(Names(frame->document.frames), expected);
            EXPECT_EQ(frame->document.undoStack.size(), 1u);
            // The moved frames stay selected, the first of them current.
            const std::string result = expected;
            // Each selected index is turned into its letter and looked up in the result. For
            // indexes 1 and 3 moved down, B and D are found in ACEBD at 3 and 4, so the selection
            // must be 3 and 4 with 3 current. This relies on every letter occurring once.
            std::vector<size_t> moved;
            for (size_t index : c.selection)
                moved.push_back(result.find(char('A' + index)));
            EXPECT_EQ(frame->grid->selection, moved);
            EXPECT_EQ(frame->grid->current, int(moved.front()));
            gui::SendCommand(frame.get(), wxID_UNDO);
            EXPECT_EQ(Names(frame->document.frames), "ABCDE");
        }
    }
}
