/*
 * Saves sprite documents through SaveSpriteFile in a real main frame and checks the file, the
 * messages shown and the document's state. A successful save is loaded again and compared. The
 * failing ones break a different stage each time, from the input and the encoder to the write and
 * the rename, and expect a single message, an unchanged document and any older file intact.
 * Scripted prompts collect the messages instead of showing them. The last test cancels a long save
 * from a timer that fires while the save is running.
 */
#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <wx/filefn.h>
#include <wx/progdlg.h>

#include "app/main_frame.h"
#include "app/sprite_file_saving.h"
#include "document/file_io.h"
#include "document/sprite_loader.h"
#include "support/file_rename_hook.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

// The stream is a temporary, so the file is flushed and closed before the function returns.
void WriteAll(const wxString& path, const std::string& text)
{
    std::ofstream(path.ToStdString(), std::ios::binary) << text;
}

// A document that was opened from somewhere else and then edited.
void EditedDocument(MainFrame& frame, std::vector<wxImage> frames)
{
    // The path and the modified flag differ from what a successful save leaves, so a test can tell
    // whether the save touched the document. The single undo entry lets a test see that saving
    // does not clear the history.
    SpriteDocument& doc = frame.document;
    doc.frames = std::move(frames);
    doc.path = "/elsewhere/before.s32";
    doc.format = SpriteFormatS32;
    doc.modified = true;
    doc.undoStack.push_back({});
}

void ExpectDocumentUnchanged(const MainFrame& frame)
{
    EXPECT_EQ(frame.document.path, "/elsewhere/before.s32");
    EXPECT_EQ(frame.document.format, SpriteFormatS32);
    EXPECT_TRUE(frame.document.modified);
}

}  // namespace

TEST(SpriteFileSaving, WritesGameFilesAndTheDocumentThenBelongsToThem)
{
    struct Case {
        int format;
        const char* name;
    };
    const Case cases[] = {{SpriteFormatS16, "walk.s16"}, {SpriteFormatC16, "walk.c16"}, {SpriteFormatS32, "walk.s32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::MainFrameFixture frame;
        gui::ScriptedPrompts prompts;
        ScratchFolder dir;
        // Different sizes and opposite alpha values, so swapped frames or lost transparency would
        // show after loading.
        const std::vector<wxImage> frames = {gui::SolidFrame(8, 6, *wxRED), gui::SolidFrame(3, 5, *wxBLUE, 0)};
        EditedDocument(*frame, frames);
        // Set for every format, although an S32 file reads back as 0 below; the document's own
        // flag must stay 1 in either case.
        frame->document.is555 = 1;

        const wxString path = dir.File(c.name);
        SaveSpriteFile(*frame, path, c.format);

        EXPECT_TRUE(prompts.messages.empty());
        const SpriteDocument& doc = frame->document;
        EXPECT_EQ(doc.path, path);
        EXPECT_EQ(doc.format, c.format);
        EXPECT_FALSE(doc.modified);
        EXPECT_EQ(doc.is555, 1);
        EXPECT_EQ(doc.undoStack.size(), 1u);
        ASSERT_EQ(doc.frames.size(), 2u);
        EXPECT_TRUE(doc.frames[0].IsSameAs(frames[0]));

        const SpriteLoadResult back = LoadSpriteFile(path, {});
        ASSERT_TRUE(back.ok) << back.error.ToStdString();
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.is555, c.format == SpriteFormatS32 ? 0 : 1);
        ASSERT_EQ(back.frames.size(), 2u);
        EXPECT_EQ(back.frames[0].GetSize(), wxSize(8, 6));
        EXPECT_EQ(back.frames[1].GetSize(), wxSize(3, 5));
        // Samples the last pixel of each frame: (7, 5) in the 8 by 6 one and (2, 4) in the 3 by 5
        // one. A row or column cut short would show there.
        EXPECT_EQ(back.frames[0].GetRed(7, 5), 255);
        EXPECT_EQ(back.frames[0].GetAlpha(7, 5), 255);
        EXPECT_EQ(back.frames[1].GetAlpha(2, 4), 0);
    }
}

TEST(SpriteFileSaving, FailuresShowSaveFailedAndLeaveTheDocumentAlone)
{
    ScratchFolder dir;
    // A path below a plain file cannot be opened by any user, root included, which refused
    // permissions would not ensure.
    const wxString notAFolder = dir.File("plain-file");
    WriteAll(notAFolder, "x");
    const std::vector<wxImage> one = {gui::SolidFrame(4, 4, *wxGREEN)};
    struct Case {
        int format;
        std::vector<wxImage> frames;
        wxString path;
        const char* message;
    };
    const Case cases[] = {
        {SpriteFormatS16, {}, dir.File("a.s16"), "There are no frames to save."},
        {SpriteFormatC16, {}, dir.File("a.c16"), "There are no frames to save."},
        {SpriteFormatS32, {}, dir.File("a.s32"), "There are no frames to save."},
        {SpriteFormatS16, {wxImage()}, dir.File("a.s16"), "Frame 0 has no image data and cannot be saved."},
        {0, one, dir.File("a.s16"), "Unsupported output format."},
        {7, one, dir.File("a.s16"), "Unsupported output format."},
        {SpriteFormatS16, one, notAFolder + "/a.s16", "Could not open the file for writing."},
        {SpriteFormatC16, one, notAFolder + "/a.c16", "Could not open the file for writing."},
        {SpriteFormatS32, one, notAFolder + "/a.s32", "Could not open the file for writing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ": " << c.message);
        // A new frame and new prompts for each case, so the count of one message belongs to this
        // save alone.
        gui::MainFrameFixture frame;
        gui::ScriptedPrompts prompts;
        EditedDocument(*frame, c.frames);

        SaveSpriteFile(*frame, c.path, c.format);

        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Save Failed");
        EXPECT_EQ(prompts.messages[0].text.ToStdString(), c.message);
        EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_ERROR);
        ExpectDocumentUnchanged(*frame);
        EXPECT_FALSE(wxFileExists(c.path));
    }
}

// An S32 frame the PNG encoder refuses gives one "Save Failed", with no
// message of the toolkit's own beside it.
TEST(SpriteFileSaving, AFailedEncodingIsReportedOnce)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    EditedDocument(*frame, {gui::SolidFrame(4, 4, *wxGREEN)});
    gui::FailingPngEncoder failing;
    CountingLog counting;
    wxLog* previous = wxLog::SetActiveTarget(&counting);
    SaveSpriteFile(*frame, dir.File("a.s32"), SpriteFormatS32);
    // Put back before the first ASSERT, which could leave the test early with the log still
    // pointing at a local that is gone.
    wxLog::SetActiveTarget(previous);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Save Failed");
    EXPECT_EQ(counting.warnings, 0);
    ExpectDocumentUnchanged(*frame);
    EXPECT_FALSE(wxFileExists(dir.File("a.s32")));
}

// The write itself fails part way (the file size limit), in a child process
// so the limit can't touch the test run; the old file must survive.
TEST(SpriteFileSaving, AFailedWriteLeavesTheExistingFileUntouched)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    ScratchFolder dir;
    // Noise compresses badly, so 32 by 32 pixels, 1024 in all, do not fit in the 512 bytes the
    // child is allowed to write.
    EditedDocument(*frame, {Noise(32, 32, true, 1)});
    const std::string old = "the sprite the user had before";
    for (const auto& [format, name] : {std::pair{SpriteFormatS16, "keep.s16"}, {SpriteFormatC16, "keep.c16"},
                                       {SpriteFormatS32, "keep.s32"}}) {
        SCOPED_TRACE(name);
        const wxString path = dir.File(name);
        WriteAll(path, old);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const rlimit limit = {512, 512};
            setrlimit(RLIMIT_FSIZE, &limit);
            // Going over the limit raises this signal, which would kill the child. Ignored, it
            // lets the write fail with an error that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            SaveSpriteFile(*frame, path, format);
            // After the fork the child has its own copy of the prompts and the document, so it
            // must judge them itself and pass the verdict on as its exit status.
            const bool reported = prompts.messages.size() == 1 && prompts.messages[0].caption == "Save Failed" &&
                                  frame->document.modified;
            // Skips destructors and exit handlers, so the child does not clean up the scratch
            // folder or the test run that the parent is still using.
            _exit(reported ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status to read, so that is ruled out first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as Save Failed";
        // The file system is shared with the child, so the parent sees what the failed save did to
        // the file.
        EXPECT_EQ(ReadAll(path), old);
    }
}

// The last step, the rename over the old file, fails: the save is reported
// as failed, the old file stays and the document is still unsaved.
TEST(SpriteFileSaving, AFailedRenameIsReportedAndKeepsTheDocumentModified)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    ScratchFolder dir;
    const std::string old = "the sprite the user had before";
    // Stays in force for all three formats. It does no renaming itself, so what was written
    // beforehand has to be removed by the save.
    const FileRenameHook failing([](const char*, const char*) {
        errno = EIO;
        return false;
    });
    for (const auto& [format, name] : {std::pair{SpriteFormatS16, "keep.s16"}, {SpriteFormatC16, "keep.c16"},
                                       {SpriteFormatS32, "keep.s32"}}) {
        SCOPED_TRACE(name);
        // The prompts are shared by the three rounds, and an earlier message would spoil the
        // count.
        prompts.messages.clear();
        EditedDocument(*frame, {gui::SolidFrame(4, 4, *wxGREEN)});
        const wxString path = dir.File(name);
        WriteAll(path, old);
        SaveSpriteFile(*frame, path, format);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Save Failed");
        EXPECT_EQ(prompts.messages[0].text, "Could not open the file for writing.");
        ExpectDocumentUnchanged(*frame);
        EXPECT_EQ(ReadAll(path), old);
    }
    // One older file for each of the three names, and nothing else.
    EXPECT_EQ(dir.Entries().size(), 3u);  // no temporary file left
}

namespace {

// Presses Cancel in the progress dialog as soon as one shows.
gboolean PressCancel(gpointer pressed)
{
    // Until a dialog can be pressed the timer is kept and tries again at the next tick. After the
    // press it removes itself and leaves the flag set for the test.
    if (!gui::PressProgressCancel())
        return G_SOURCE_CONTINUE;
    *static_cast<bool*>(pressed) = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

TEST(SpriteFileSaving, ACancelledSaveShowsNothingAndWritesNothing)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    ScratchFolder dir;
    // Enough PNG work to outlast the progress dialog's delay many times.
    std::vector<wxImage> frames;
    for (uint32_t seed = 0; seed < 40; ++seed)
        frames.push_back(Noise(128, 128, true, seed));
    // Only 40 frames are generated; the other 3960 are copies of the first. Copies of a wxImage
    // share their pixels, so this adds encoding work without much memory.
    frames.resize(4000, frames[0]);
    EditedDocument(*frame, frames);
    const wxString path = dir.File("cancelled.s32");
    WriteAll(path, "older");

    bool pressed = false;
    // The save does not return until it is done or cancelled, so the press has to come from a
    // timer that runs during the save.
    const guint source = g_timeout_add(10, PressCancel, &pressed);
    SaveSpriteFile(*frame, path, SpriteFormatS32);
    // A timer that has fired successfully is already gone and must not be removed twice. One that
    // has not would go on to write to a local after the test ends.
    if (!pressed)
        g_source_remove(source);

    ASSERT_TRUE(pressed) << "the progress dialog never showed";
    EXPECT_TRUE(prompts.messages.empty());
    ExpectDocumentUnchanged(*frame);
    EXPECT_EQ(ReadAll(path), "older");
    // Gives a dialog that is still closing time to go before the windows are searched.
    gui::Pump(50);
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(wxDynamicCast(window, wxGenericProgressDialog) && window->IsShown());
}
