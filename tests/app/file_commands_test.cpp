/*
 * Sends New, Open, Save, Save As and Exit to a real MainFrame and checks the document, title,
 * recent files, menu marks and files on disk afterwards. Scripted prompts take the place of
 * message boxes and file dialogs: a test queues the answers, sends the command, then reads what
 * was asked. MakeEditedDocument and ExpectEditedDocumentKept belong together, the first building a
 * known unsaved state and the second proving that a refused, failed or cancelled command left it
 * alone. Some tests call OpenFile or ApplyOpenResult directly to enter the open path after its
 * question or after the load.
 */
#include <gtest/gtest.h>

#include <set>

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/open_result.h"
#include "document/s16_format.h"
#include "document/file_wildcards.h"
#include "document/save_target.h"
#include "document/sprite_document.h"
#include "document/sprite_loader.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "views/sprite_grid_panel.h"

namespace {

// Also keeps what the file dialogs were asked with.
class RecordingPrompts : public gui::ScriptedPrompts {
public:
    // The counters add up over the object's life, while the strings keep only the latest call, so
    // they must be read before the next command overwrites them.
    int openCalls = 0, saveCalls = 0;
    wxString openTitle, openWildcard, saveTitle, saveDir;
    int saveFilterIn = -1;

    wxArrayString ChooseOpenPaths(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                  bool multiple) override
    {
        ++openCalls;
        openTitle = title;
        openWildcard = wildcard;
        // Checked on every call, so an open command that allowed several files would fail in
        // whichever test used this class.
        EXPECT_FALSE(multiple);
        return ScriptedPrompts::ChooseOpenPaths(parent, title, wildcard, multiple);
    }
    wxString ChooseSavePath(wxWindow* parent, const wxString& title, const wxString& defaultDir,
                            const wxString& defaultName, const wxString& wildcard, int& filterIndex,
                            long style) override
    {
        ++saveCalls;
        saveTitle = title;
        saveDir = defaultDir;
        // The index is passed by reference and the base class may change it, so the proposed
        // filter is copied before the call.
        saveFilterIn = filterIndex;
        return ScriptedPrompts::ChooseSavePath(parent, title, defaultDir, defaultName, wildcard, filterIndex, style);
    }
};

bool WriteBytes(const wxString& path, const char* bytes)
{
    wxFFile file(path, "wb");
    // False when the file cannot be opened or is written only in part. The length comes from
    // strlen, so the content must be text without zero bytes. The file is closed when the function
    // returns, ready to be read.
    return file.IsOpened() && file.Write(bytes, strlen(bytes)) == strlen(bytes);
}

std::vector<wxString> RecentEntries(const MainFrame& frame)
{
    // The order is that of wxFileHistory, with the latest file at index 0.
    std::vector<wxString> entries;
    for (size_t i = 0; i < frame.fileHistory.GetCount(); ++i)
        entries.push_back(frame.fileHistory.GetHistoryFile(i));
    return entries;
}

// A modified document with history, as after some editing.
void MakeEditedDocument(MainFrame& frame)
{
    // PushUndo records the state with two frames and the pop then leaves one, so the result is one
    // frame, one undo entry and one redo entry. The redo entry is added after PushUndo, so its
    // count does not depend on what PushUndo does to that stack. The document also ends up
    // modified; tests that want it clean reset the flag themselves.
    frame.document.frames = {gui::SolidFrame(7, 5, *wxRED), gui::SolidFrame(7, 5, *wxBLUE)};
    frame.document.path = "/work/old.c16";
    frame.document.format = SpriteFormatC16;
    frame.document.is555 = 1;
    frame.document.PushUndo();
    frame.document.frames.pop_back();
    frame.document.redoStack.push_back({});
    // The fields were assigned directly, so the grid and the title have to be brought up to date
    // by hand.
    frame.grid->Reload(false);
    frame.UpdateTitle();
}

void ExpectEditedDocumentKept(const MainFrame& frame)
{
    // These values mirror MakeEditedDocument and must change with it. The undo and redo counts
    // would reveal a command that pushed or cleared history before giving up.
    EXPECT_EQ(frame.document.frames.size(), 1u);
    EXPECT_EQ(frame.document.path, "/work/old.c16");
    EXPECT_EQ(frame.document.format, SpriteFormatC16);
    EXPECT_EQ(frame.document.is555, 1);
    EXPECT_TRUE(frame.document.modified);
    EXPECT_EQ(frame.document.undoStack.size(), 1u);
    EXPECT_EQ(frame.document.redoStack.size(), 1u);
    EXPECT_EQ(frame.GetTitle(), "old.c16 * - Quorvel");
}

// What New and a fresh open leave: S32 in 565, unmodified, no history.
void ExpectFreshS32State(MainFrame& frame)
{
    EXPECT_EQ(frame.document.format, SpriteFormatS32);
    EXPECT_EQ(frame.document.is555, 0);
    EXPECT_FALSE(frame.document.modified);
    EXPECT_TRUE(frame.document.undoStack.empty());
    EXPECT_TRUE(frame.document.redoStack.empty());
    // The menu mark is state of its own beside is555, so it could stay on 555 while the document
    // is already 565.
    EXPECT_TRUE(frame.GetMenuBar()->IsChecked(ID_PIXEL_565));
}

bool IsOpenTopLevel(wxWindow* window)
{
    // The pointer is only compared, not followed, so this may be asked about a frame that has
    // already been deleted. A frame that was closed but waits for deletion in idle time can still
    // be in the first list, hence the second test.
    return wxTopLevelWindows.Find(window) != nullptr && !wxPendingDelete.Member(window);
}

}  // namespace

TEST(FileCommands, NewEmptiesTheDocument)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    MakeEditedDocument(*frame);
    frame->document.modified = false;
    // Puts the mark on 555, in line with the is555 value of the edited document, so that New has
    // to move it back.
    frame->GetMenuBar()->Check(ID_PIXEL_555, true);

    gui::SendCommand(frame.get(), wxID_NEW);
    EXPECT_TRUE(prompts.messages.empty());  // nothing unsaved, nothing asked
    EXPECT_TRUE(frame->document.frames.empty());
    EXPECT_TRUE(frame->document.path.empty());
    ExpectFreshS32State(*frame);
    EXPECT_TRUE(frame->grid->selection.empty());
    // -1 means that no frame is current, the only possible value for an empty grid.
    EXPECT_EQ(frame->grid->current, -1);
    EXPECT_EQ(frame->GetTitle(), "Untitled - Quorvel");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "0 frames");
}

TEST(FileCommands, UnsavedChangesQuestionOnNewOpenAndExit)
{
    struct Case {
        int command;
        int answer;
    } cases[] = {{wxID_NEW, wxYES}, {wxID_NEW, wxNO},   {wxID_OPEN, wxYES},
                 {wxID_OPEN, wxNO}, {wxID_EXIT, wxYES}, {wxID_EXIT, wxNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " answer " << c.answer);
        // The frame is created without the fixture because Exit with Yes destroys it. wxWidgets
        // deletes top-level windows itself, so a plain pointer is used and must not be followed
        // after that.
        auto* frame = new MainFrame();
        frame->Show();
        gui::Pump(20);
        MakeEditedDocument(*frame);
        RecordingPrompts prompts;
        prompts.messageAnswers = {c.answer};
        if (c.command == wxID_OPEN && c.answer == wxYES)
            prompts.openAnswers = {wxArrayString()};  // then the file dialog is cancelled

        gui::SendCommand(frame, c.command);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Discard unsaved changes?");
        EXPECT_EQ(prompts.messages[0].caption, "Unsaved Changes");
        EXPECT_EQ(prompts.messages[0].style, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        // The file dialog may appear only after Yes; with No the command ends at the question.
        EXPECT_EQ(prompts.openCalls, c.command == wxID_OPEN && c.answer == wxYES ? 1 : 0);

        if (c.command == wxID_EXIT && c.answer == wxYES) {
            // Closing only schedules the deletion, which happens once events are processed, so the
            // test pumps until no top-level window is left.
            EXPECT_TRUE(gui::PumpUntil([] { return wxTopLevelWindows.empty(); }));
            continue;
        }
        gui::Pump(20);
        // Must be an ASSERT: if the frame had closed by mistake, the checks below would read a
        // deleted object.
        ASSERT_TRUE(IsOpenTopLevel(frame));
        // Only New with Yes empties the document. Open with Yes followed by a cancelled dialog
        // still keeps it, because agreeing to discard does nothing until a file has been loaded.
        if (c.command == wxID_NEW && c.answer == wxYES)
            EXPECT_TRUE(frame->document.frames.empty());
        else
            ExpectEditedDocumentKept(*frame);
        // Destroy sends no close event, so the still modified document raises no second question.
        // Waiting for the empty window list matters because the Exit case of a later round tests
        // that same list.
        frame->Destroy();
        gui::PumpUntil([] { return wxTopLevelWindows.empty(); });
    }
}

TEST(FileCommands, ACloseThatCannotBeRefusedAsksNothing)
{
    auto* frame = new MainFrame();
    frame->Show();
    gui::Pump(20);
    MakeEditedDocument(*frame);
    gui::ScriptedPrompts prompts;
    // With true the close event cannot be vetoed, so a question would be pointless: the answer No
    // could not be honoured.
    frame->Close(true);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(gui::PumpUntil([] { return wxTopLevelWindows.empty(); }));

    // Unmodified: Exit closes without a question.
    frame = new MainFrame();
    frame->Show();
    gui::Pump(20);
    gui::SendCommand(frame, wxID_EXIT);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(gui::PumpUntil([] { return wxTopLevelWindows.empty(); }));
}

TEST(FileCommands, OpenReplacesTheDocumentAndListsTheFile)
{
    ScratchFolder dir;
    ASSERT_FALSE(WritePng(dir.File("pic.png"), gui::SolidFrame(6, 5, *wxGREEN)).empty());
    gui::MainFrameFixture frame;
    MakeEditedDocument(*frame);
    // Without this the command would first ask about unsaved changes, and no answer is queued for
    // that.
    frame->document.modified = false;
    RecordingPrompts prompts;
    wxArrayString chosen;
    chosen.Add(dir.File("pic.png"));
    prompts.openAnswers = {chosen};

    gui::SendCommand(frame.get(), wxID_OPEN);
    EXPECT_EQ(prompts.openTitle, "Open File");
    EXPECT_EQ(prompts.openWildcard, OpenWildcard());
    ASSERT_EQ(frame->document.frames.size(), 1u);
    EXPECT_EQ(frame->document.frames[0].GetSize(), wxSize(6, 5));
    EXPECT_EQ(frame->document.path, dir.File("pic.png"));
    // The edited document was C16 in 555 with undo and redo entries. Opening an ordinary image
    // must drop all of that and not just swap the frames.
    ExpectFreshS32State(*frame);
    EXPECT_EQ(RecentEntries(*frame), std::vector<wxString>{dir.File("pic.png")});
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{0});
    EXPECT_EQ(frame->GetTitle(), "pic.png - Quorvel");
    // The first frame is selected after opening, so the status text describes frame 0 with its
    // width and height.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "1 frame  |  frame 0: 6 x 5");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(FileCommands, APathFromTheCommandLineIsStoredInFull)
{
    ScratchFolder dir;
    // The spelling "./sub/../pic.png" resolves on the file system only if this folder exists.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("sub")));
    ASSERT_FALSE(WritePng(dir.File("pic.png"), gui::SolidFrame(4, 3, *wxGREEN)).empty());
    const wxString oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.path()));
    // Built from wxGetCwd after the change of folder, since that gives the path with symbolic
    // links resolved, which may differ from dir.path().
    const wxString full = wxGetCwd() + "/pic.png";
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;

    frame->OpenFile("pic.png");
    EXPECT_EQ(frame->document.path, full);
    // The same file by another spelling is still one entry.
    frame->OpenFile("./sub/../pic.png");
    EXPECT_EQ(frame->document.path, full);
    EXPECT_EQ(RecentEntries(*frame), std::vector<wxString>{full});
    EXPECT_TRUE(prompts.messages.empty());
    // The working directory belongs to the whole process, and the scratch folder should not stay
    // the current one.
    wxSetWorkingDirectory(oldCwd);
}

TEST(FileCommands, AFailedOpenChangesNothing)
{
    ScratchFolder dir;
    ASSERT_TRUE(WriteBytes(dir.File("broken.s16"), "not a sprite"));
    gui::MainFrameFixture frame;
    // Gives the recent list an entry, so the check at the end can tell an untouched list from one
    // that was cleared.
    frame->AddRecentFile("/work/other.s16");
    MakeEditedDocument(*frame);
    gui::ScriptedPrompts prompts;

    // The document is modified, yet the error is the only message expected: OpenFile does not ask
    // about unsaved changes. That question belongs to the Open command, which comes before it.
    frame->OpenFile(dir.File("broken.s16"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Could Not Open");
    // The expected text comes from the loader itself, so the message must pass its error on
    // unchanged. The next check rules out that both are empty.
    EXPECT_EQ(prompts.messages[0].text, LoadSpriteFile(dir.File("broken.s16"), {}).error);
    EXPECT_FALSE(prompts.messages[0].text.empty());
    EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_ERROR);
    ExpectEditedDocumentKept(*frame);
    EXPECT_EQ(RecentEntries(*frame), std::vector<wxString>{"/work/other.s16"});
}

TEST(FileCommands, ACancelledLoadShowsNothingAndChangesNothing)
{
    for (bool cancelled : {true, false}) {
        gui::MainFrameFixture frame;
        MakeEditedDocument(*frame);
        gui::ScriptedPrompts prompts;
        SpriteLoadResult result;
        result.error = cancelled ? "Cancelled." : "The file is damaged.";
        // Both rounds pass a result with an error text and no frames. A cancelled load must stay
        // silent, while a failed one shows exactly one message; neither may touch the document or
        // the recent list.
        ApplyOpenResult(*frame, "/work/new.s16", std::move(result), cancelled);
        EXPECT_EQ(prompts.messages.size(), cancelled ? 0u : 1u);
        ExpectEditedDocumentKept(*frame);
        EXPECT_TRUE(RecentEntries(*frame).empty());
    }
}

// Cancel pressed in the progress dialog of a real load, through the open
// command's own path.
TEST(FileCommands, CancellingTheLoadKeepsTheDocumentAndTheRecentList)
{
    ScratchFolder dir;
    SpriteDocument sprite;
    // The red value runs from 0 to 39 * 6 = 234, so it stays within a byte and no two frames are
    // alike.
    for (int i = 0; i < 40; ++i)
        sprite.frames.push_back(gui::SolidFrame(32, 32, wxColour(i * 6, 0, 0)));
    std::vector<uint8_t> bytes;
    wxString error;
    ASSERT_TRUE(EncodeS16(sprite.frames, 0, bytes, error, {})) << error;
    {
        // The inner scope closes the file, so all bytes have been written out before the load
        // reads it.
        wxFFile file(dir.File("walk.s16"), "wb");
        ASSERT_TRUE(file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size());
    }
    gui::MainFrameFixture frame;
    frame->AddRecentFile("/work/other.s16");
    MakeEditedDocument(*frame);
    gui::ScriptedPrompts prompts;
    // Both helpers must be in place before OpenFile, because the load and its progress dialog run
    // inside that call.
    gui::ImmediateProgress immediate;
    gui::CancelWhenProgressShows cancel;
    frame->OpenFile(dir.File("walk.s16"));

    // If the load finished without a dialog, nothing was cancelled and the checks below would
    // prove nothing about cancelling.
    ASSERT_TRUE(cancel.pressed) << "the progress dialog was not shown";
    EXPECT_TRUE(prompts.messages.empty());
    ExpectEditedDocumentKept(*frame);
    EXPECT_EQ(RecentEntries(*frame), std::vector<wxString>{"/work/other.s16"});
    // A frame left disabled after the dialog closed would take no more input.
    EXPECT_TRUE(frame->IsEnabled());
}

TEST(FileCommands, OpenChecksThePixelLayoutOfTheFile)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    // The sequence covers both directions of the change, and its last round leaves 555 checked, so
    // that New has a mark to reset.
    for (int is555 : {1, 0, 1}) {
        SpriteLoadResult result;
        result.ok = true;
        result.frames = {gui::SolidFrame(3, 3, *wxRED)};
        result.format = SpriteFormatS16;
        result.is555 = is555;
        ApplyOpenResult(*frame, "/work/walk.s16", std::move(result), false);
        EXPECT_EQ(frame->document.is555, is555);
        // Both items are tested, since a missed update could leave the old mark where it was.
        EXPECT_EQ(frame->GetMenuBar()->IsChecked(ID_PIXEL_555), is555 == 1);
        EXPECT_EQ(frame->GetMenuBar()->IsChecked(ID_PIXEL_565), is555 == 0);
    }
    gui::SendCommand(frame.get(), wxID_NEW);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_PIXEL_565));
}

TEST(FileCommands, SaveAsProposesTheDocumentsFolderNameAndType)
{
    gui::MainFrameFixture frame;
    RecordingPrompts prompts;
    gui::SendCommand(frame.get(), wxID_SAVEAS);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "There are no frames to save.");
    EXPECT_EQ(prompts.messages[0].caption, "Nothing to Save");
    EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_INFORMATION);
    // An empty document is turned away before any file dialog opens.
    EXPECT_EQ(prompts.saveCalls, 0);

    struct Case {
        const char* path;
        SpriteFormat format;
        const char* dir;
        const char* name;
        // Index into the Save As filters. The cases in these tests use 0 for S32, 1 for C16, 2 for
        // S16, 3 for the BMP sheet, 4 for BLK32 and 5 for BLK.
        int filter;
    } cases[] = {
        {"/home/u/walk.c16", SpriteFormatC16, "/home/u", "walk", 1},
        {"", SpriteFormatS32, "", "sprite", 0},
        {"/home/u/bg.blk", SpriteFormatBlk, "/home/u", "bg", 5},
        {"/p/sheet.bmp", SpriteFormatBmpSheet, "/p", "sheet", 3},
    };
    for (const auto& c : cases) {
        frame->document.frames = {gui::SolidFrame(2, 2, *wxRED)};
        frame->document.path = c.path;
        frame->document.format = c.format;
        prompts.saveAnswers = {{wxString(), -1}};  // cancelled
        gui::SendCommand(frame.get(), wxID_SAVEAS);
        EXPECT_EQ(prompts.saveTitle, "Save As") << c.path;
        EXPECT_EQ(prompts.saveDir, c.dir) << c.path;
        // The proposed name has no extension, so "walk.c16" gives "walk" and the chosen filter can
        // supply the ending. An untitled document gives "sprite".
        EXPECT_EQ(prompts.lastSaveDefaultName, c.name) << c.path;
        EXPECT_EQ(prompts.saveFilterIn, c.filter) << c.path;
        EXPECT_EQ(prompts.lastSaveWildcard, SaveAsWildcard());
        EXPECT_EQ(prompts.lastSaveStyle, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(frame->document.path, c.path);
    }
    // Still the one message from the empty document: a cancelled dialog adds none.
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST(FileCommands, SaveAsksWhereWhenTheDocumentHasNoGameFile)
{
    // Untitled, or opened from an ordinary image: Save must not write game
    // data under the picture's own name.
    ScratchFolder dir;
    ASSERT_FALSE(WritePng(dir.File("picture.png"), gui::SolidFrame(4, 3, *wxGREEN)).empty());
    // The picture's bytes are kept so that the end of the test can prove Save never wrote to it.
    const std::string before = ReadAll(dir.File("picture.png"));
    gui::MainFrameFixture frame;
    RecordingPrompts prompts;
    frame->document.frames = {gui::SolidFrame(2, 2, *wxRED)};
    prompts.saveAnswers = {{wxString(), -1}};
    gui::SendCommand(frame.get(), wxID_SAVE);
    EXPECT_EQ(prompts.saveCalls, 1);
    EXPECT_EQ(prompts.lastSaveDefaultName, "sprite");

    frame->OpenFile(dir.File("picture.png"));
    ASSERT_EQ(frame->document.path, dir.File("picture.png"));
    prompts.saveAnswers = {{wxString(), -1}};
    gui::SendCommand(frame.get(), wxID_SAVE);
    EXPECT_EQ(prompts.saveCalls, 2);
    EXPECT_EQ(prompts.saveDir, dir.path());
    EXPECT_EQ(prompts.lastSaveDefaultName, "picture");
    // An opened image becomes an S32 document, so filter 0 is proposed and not one for the
    // picture's own type.
    EXPECT_EQ(prompts.saveFilterIn, 0);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadAll(dir.File("picture.png")), before);
}

TEST(FileCommands, SaveAsAsksBeforeReplacingALengthenedNameOrALoneHed)
{
    ScratchFolder dir;
    ASSERT_TRUE(WriteBytes(dir.File("hero.blk"), "keep me"));
    ASSERT_TRUE(WriteBytes(dir.File("sheet.hed"), "keep me too"));
    gui::MainFrameFixture frame;
    frame->document.frames = {gui::SolidFrame(128, 128, *wxRED)};
    frame->document.modified = true;
    RecordingPrompts prompts;
    // The file dialog can ask only about the name it was given. "hero" becomes "hero.blk" after
    // the dialog has closed, and "sheet.bmp" is new itself but brings a "sheet.hed" that exists,
    // so in both cases the program has to ask.
    prompts.saveAnswers = {{dir.File("hero"), 5}, {dir.File("sheet.bmp"), 0}};
    prompts.messageAnswers = {wxNO, wxNO};

    gui::SendCommand(frame.get(), wxID_SAVEAS);
    gui::SendCommand(frame.get(), wxID_SAVEAS);
    ASSERT_EQ(prompts.messages.size(), 2u);  // the questions, and no save was tried
    EXPECT_EQ(prompts.messages[0].text, "A file named \"hero.blk\" already exists. Replace it?");
    EXPECT_EQ(prompts.messages[1].text, "A file named \"sheet.hed\" already exists. Replace it?");
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.caption, "Replace File");
        EXPECT_EQ(message.style, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    }
    EXPECT_EQ(ReadAll(dir.File("hero.blk")), "keep me");
    EXPECT_EQ(ReadAll(dir.File("sheet.hed")), "keep me too");
    // Refusing because of the .hed must stop the whole save; a .bmp written beside the old .hed
    // would leave a mismatched pair.
    EXPECT_FALSE(wxFileExists(dir.File("sheet.bmp")));
    EXPECT_TRUE(frame->document.path.empty());
    EXPECT_TRUE(frame->document.modified);
}

// Needs the real saver and readers.
TEST(FileCommands, SaveAsWritesEveryFormatAndSaveRewritesIt)
{
    ScratchFolder dir;
    // The dot in the folder name must not be taken for an extension: "release.2/hero" still gets
    // ".s16" from its filter.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("release.2")));
    ASSERT_TRUE(WriteBytes(dir.File("old.blk"), "old"));
    struct Case {
        // A known extension wins over the filter in any letter case, so "hero.S32" is saved as S32
        // although filter 5 is BLK. An unknown one counts as part of the name: "hero.tar.gz" with
        // filter 1 becomes "hero.tar.gz.c16".
        const char* typed;
        int filter;
        const char* written;
        SpriteFormat format;
        int answer;  // to the replace question, 0 when none is expected
    } cases[] = {
        {"hero", 5, "hero.blk", SpriteFormatBlk, 0},
        {"hero.S32", 5, "hero.S32", SpriteFormatS32, 0},
        {"hero.tar.gz", 1, "hero.tar.gz.c16", SpriteFormatC16, 0},
        {"release.2/hero", 2, "release.2/hero.s16", SpriteFormatS16, 0},
        {"sheet", 3, "sheet.bmp", SpriteFormatBmpSheet, 0},
        {"bg", 4, "bg.blk32", SpriteFormatBlk32, 0},
        {"old", 5, "old.blk", SpriteFormatBlk, wxYES},
    };
    gui::MainFrameFixture frame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // 128 x 128 is exactly one background tile, so BLK and BLK32 need no padding and show no
        // notice that would upset the message count.
        frame->document.frames = {gui::SolidFrame(128, 128, *wxRED)};
        frame->document.modified = true;
        RecordingPrompts prompts;
        prompts.saveAnswers = {{dir.File(c.typed), c.filter}};
        if (c.answer)
            prompts.messageAnswers = {c.answer};
        gui::SendCommand(frame.get(), wxID_SAVEAS);
        EXPECT_EQ(prompts.messages.size(), c.answer ? 1u : 0u);
        const wxString written = dir.File(c.written);
        EXPECT_TRUE(wxFileExists(written));
        EXPECT_EQ(frame->document.path, written);
        EXPECT_EQ(frame->document.format, c.format);
        EXPECT_FALSE(frame->document.modified);
        ASSERT_FALSE(RecentEntries(*frame).empty());
        EXPECT_EQ(RecentEntries(*frame)[0], written);
        EXPECT_EQ(frame->GetTitle(), wxFileName(written).GetFullName() + " - Quorvel");
        // A sheet is saved as two files, so the companion .hed must have been written too.
        if (c.format == SpriteFormatBmpSheet) {
            EXPECT_TRUE(wxFileExists(dir.File("sheet.hed")));
        }

        // Save goes back to the same file in the same format, asking nothing.
        frame->document.modified = true;
        // With the file removed, its return proves that Save really wrote it and did not just
        // clear the modified flag.
        ASSERT_TRUE(wxRemoveFile(written));
        gui::SendCommand(frame.get(), wxID_SAVE);
        // Still the single dialog of Save As: Save already knows its path and format.
        EXPECT_EQ(prompts.saveCalls, 1);
        EXPECT_TRUE(wxFileExists(written));
        EXPECT_FALSE(frame->document.modified);

        // Reads the result back, so a file with the right name but the wrong content would be
        // caught. The format must be recognised again, and the frame must keep its size.
        frame->OpenFile(written);
        EXPECT_EQ(frame->document.format, c.format);
        ASSERT_EQ(frame->document.frames.size(), 1u);
        EXPECT_EQ(frame->document.frames[0].GetSize(), wxSize(128, 128));
        // The replace question is the only message allowed, so an error from Save or from
        // reopening fails here.
        EXPECT_TRUE(prompts.messages.size() <= 1u);
    }
}

// A save that had to pad says so once, after the file is written and before
// the title and the recent files show it.
TEST(FileCommands, SaveAsTellsWhenItPadded)
{
    const wxString background =
        "The saved background has transparent padding where needed to fill the last 128 x 128 pixel tiles.";
    const wxString sheet =
        "BMP sheets use one size for all frames. Frames were padded to match the widest frame and the tallest frame.";
    struct Case {
        const char* typed;
        int filter;
        // Backgrounds grow to multiples of 128: 200 x 100 needs 256 x 128 and 300 x 200 needs 384
        // x 256, while 256 x 128 already fits. Sheet frames of 4 x 4 and 3 x 5 both become 4 x 5,
        // the greatest width and the greatest height.
        std::vector<wxSize> sizes;
        const char* caption;  // null: no notice
        wxString text;
    };
    const Case cases[] = {
        {"bg.blk", 0, {{200, 100}}, "Background Padded", background},
        {"bg", 4, {{300, 200}}, "Background Padded", background},  // BLK32 by the filter
        {"tiles.blk", 0, {{256, 128}}, nullptr, ""},
        {"sheet.bmp", 0, {{4, 4}, {3, 5}}, "Frames Padded", sheet},
        {"even", 3, {{4, 4}, {4, 4}}, nullptr, ""},
    };

    struct TitleAtMessage : gui::ScriptedPrompts {
        // Must be set before the first command, because Message follows it without a check.
        MainFrame* frame = nullptr;
        std::vector<wxString> titles;
        std::vector<size_t> recentCounts;
        int Message(wxWindow* parent, const wxString& text, const wxString& caption, long style) override
        {
            // The state is captured while the notice is being shown; once the command has
            // returned, the title and list have already changed.
            titles.push_back(frame->GetTitle());
            recentCounts.push_back(frame->fileHistory.GetCount());
            return ScriptedPrompts::Message(parent, text, caption, style);
        }
    };

    ScratchFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gui::MainFrameFixture frame;
        TitleAtMessage prompts;
        prompts.frame = frame.get();
        for (const wxSize& size : c.sizes)
            frame->document.frames.push_back(gui::SolidFrame(size.x, size.y, *wxRED));
        frame->document.modified = true;
        // Frames and flag were assigned directly, so the title is refreshed before it is recorded
        // as the one to compare with.
        frame->UpdateTitle();
        const wxString before = frame->GetTitle();
        const std::vector<wxString> recentBefore = RecentEntries(*frame);
        prompts.saveAnswers = {{dir.File(c.typed), c.filter}};

        gui::SendCommand(frame.get(), wxID_SAVEAS);
        EXPECT_FALSE(frame->document.modified);
        ASSERT_FALSE(RecentEntries(*frame).empty());
        EXPECT_EQ(RecentEntries(*frame)[0], frame->document.path);
        EXPECT_TRUE(wxFileExists(frame->document.path));
        if (!c.caption) {
            EXPECT_TRUE(prompts.messages.empty());
            // Without a notice nothing was captured, so the checks below must not index the empty
            // lists.
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, c.caption);
        EXPECT_EQ(prompts.messages[0].text, c.text);
        EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_INFORMATION);
        // The title at the time of the notice equals the old one, and the last check shows that it
        // did change afterwards. Together they fix the order: notice first, title second.
        EXPECT_EQ(prompts.titles[0], before);
        // Compared with the count from before the save and not with zero, so entries already in
        // the list do no harm.
        EXPECT_EQ(prompts.recentCounts[0], recentBefore.size());
        EXPECT_NE(frame->GetTitle(), before);
    }
}
