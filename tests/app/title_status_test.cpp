/*
 * Drives a MainFrame through its recent-file list, its title and its status bar, and checks what
 * the user would read there. The helpers copy the history, the Open Recent menu and a status field
 * into plain values, which the tests then compare with literal lists. Some tests change the
 * document directly and then ask the frame to refresh; others go through menu commands with
 * scripted answers. Where stored settings matter, the test puts its own settings in place before
 * it creates the frame, because the frame takes its list from them.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/logic/settings.h"
#include "document/recent_files.h"
#include "document/status_texts.h"
#include "app/settings_lock_holder.h"
#include "app/settings_scope.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "views/sprite_grid_panel.h"

namespace {

// Copies the history in its own index order. New entries go in at index 0, so adding a and then b
// gives {b, a}.
std::vector<wxString> RecentEntries(const MainFrame& frame)
{
    std::vector<wxString> entries;
    for (size_t i = 0; i < frame.fileHistory.GetCount(); ++i)
        entries.push_back(frame.fileHistory.GetHistoryFile(i));
    return entries;
}

// A copy of one menu item. It holds no pointer into the menu, so lines taken earlier stay usable
// after the menu has changed.
struct MenuLine {
    int id;  // wxID_SEPARATOR for a separator
    wxString label;
    wxString help;
    bool enabled;
};

// Takes the raw label with GetItemLabel, so mnemonic marks stay in: a name with one ampersand
// appears here with two.
std::vector<MenuLine> RecentMenuLines(const MainFrame& frame)
{
    std::vector<MenuLine> lines;
    for (size_t i = 0; i < frame.recentMenu->GetMenuItemCount(); ++i) {
        wxMenuItem* item = frame.recentMenu->FindItemByPosition(i);
        lines.push_back({item->IsSeparator() ? int(wxID_SEPARATOR) : item->GetId(), item->GetItemLabel(),
                         item->GetHelp(), item->IsEnabled()});
    }
    return lines;
}

wxString StatusField(MainFrame& frame, int field)
{
    return frame.GetStatusBar()->GetStatusText(field);
}

}  // namespace

// A failed settings write is said once, in the status bar, after the
// command's own status update; no box is shown.
TEST(RecentFiles, AFailedSettingsWriteIsSaidOnceInTheStatusBar)
{
    ScratchFolder dir;
    // A folder under the settings file's name makes each attempt to write that file fail.
    ASSERT_TRUE(wxMkdir(dir.File("preferences.ini")));
    // Set hands back the config that was current and no longer owns it, so the pointer has to be
    // kept and put back at the end.
    wxConfigBase* previous = wxConfigBase::Set(OpenSettingsFile(dir.File("preferences.ini")));
    {
        gui::ScriptedPrompts prompts;
        gui::MainFrameFixture frame;
        frame->AddRecentFile("/s/a.s16");
        frame->UpdateStatus();
        // The notice arrives after UpdateStatus has filled field 0, so the events must run before
        // the field is read.
        gui::Pump(20);
        EXPECT_EQ(StatusField(*frame, 0), "Settings were not saved: preferences.ini could not be written.");
        frame->AddRecentFile("/s/b.s16");
        frame->UpdateStatus();
        gui::Pump(20);
        // The second write fails too, yet the field shows the document's name, since the notice is
        // not repeated. Both entries are still in the history in memory.
        EXPECT_EQ(StatusField(*frame, 0), "Untitled");
        EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{"/s/b.s16", "/s/a.s16"}));
        EXPECT_TRUE(prompts.messages.empty());
    }
    // Set returns the test's own config, which is deleted here. The inner block has already
    // destroyed the frame, so the frame's teardown still finds that config in place.
    delete wxConfigBase::Set(previous);
}

// A change that found another instance's lock taken is tried again on a
// timer, which never waits for the lock, until it is written.
TEST(RecentFiles, AChangeThatFoundTheLockTakenIsRetriedUntilWritten)
{
    gui::SettingsScope settings;
    const ShortSettingsLockWait wait;
    gui::MainFrameFixture frame;
    // Takes the lock before the entry is added, so the first write meets it. The assertion below
    // guards against a test that passes with no lock held.
    SettingsLockHolder other(settings.path().utf8_string());
    ASSERT_TRUE(other.Held());
    frame->AddRecentFile("/s/a.s16");
    EXPECT_TRUE(frame->settingsRetry.IsRunning());
    // The event is built by hand and given straight to the handler, so the test need not wait for
    // the timer to fire.
    wxTimerEvent tick(frame->settingsRetry);
    frame->settingsRetry.Stop();  // as when the one-shot timer has fired
    frame->OnSettingsRetry(tick);
    EXPECT_TRUE(frame->settingsRetry.IsRunning()) << "still taken: tried again later";
    // Neither the first attempt nor the retry may have created the file while the lock was taken.
    EXPECT_FALSE(wxFileExists(settings.path()));

    other.Release();
    frame->settingsRetry.Stop();
    // With the lock free the same handler writes the pending change and does not start the timer
    // again.
    frame->OnSettingsRetry(tick);
    EXPECT_FALSE(frame->settingsRetry.IsRunning());
    wxString text;
    ASSERT_TRUE(wxFFile(settings.path()).ReadAll(&text));
    // The line break in the searched text makes sure the stored path ends there and is not just
    // the start of a longer one.
    EXPECT_TRUE(text.Contains("file1=/s/a.s16\n")) << text;
    EXPECT_EQ(RecentEntries(*frame), std::vector<wxString>{"/s/a.s16"});
}

TEST(TitleStatus, WindowShowsTheDocumentState)
{
    gui::MainFrameFixture frame;
    EXPECT_EQ(frame->GetTitle(), "Untitled - Quorvel");
    EXPECT_EQ(StatusField(*frame, 0), "Untitled");
    EXPECT_EQ(StatusField(*frame, 1), "Format: S32");
    EXPECT_EQ(StatusField(*frame, 2), "0 frames");

    // Writing to the document's fields does not refresh the window, hence the explicit UpdateTitle
    // and UpdateStatus calls before the checks.
    frame->document.frames = {gui::SolidFrame(64, 48, *wxRED), gui::SolidFrame(64, 48, *wxRED)};
    frame->document.path = "/home/u/walk.c16";
    frame->document.format = SpriteFormatC16;
    frame->document.modified = true;
    frame->grid->SelectOnly(1, false);
    frame->UpdateTitle();
    frame->UpdateStatus();
    EXPECT_EQ(frame->GetTitle(), "walk.c16 * - Quorvel");
    EXPECT_EQ(StatusField(*frame, 0), "walk.c16 (modified)");
    EXPECT_EQ(StatusField(*frame, 1), "Format: C16");
    // Frame numbers count from 0, so frame 1 is the second of the two.
    EXPECT_EQ(StatusField(*frame, 2), "2 frames  |  frame 1: 64 x 48");
}

// An empty list shows one disabled placeholder. Otherwise the menu holds the entries, a separator
// and the clear command, so n entries give n + 2 lines: 1 gives 3 and 3 give 5.
TEST(TitleStatus, RecentMenuListsEntriesNewestFirst)
{
    gui::MainFrameFixture frame;
    auto lines = RecentMenuLines(*frame);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, ID_NO_RECENT);
    EXPECT_EQ(lines[0].label, "No Recent Files");
    EXPECT_FALSE(lines[0].enabled);

    frame->AddRecentFile("/a/x/walk.c16");
    lines = RecentMenuLines(*frame);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].id, ID_RECENT_FIRST);
    // No other entry has this name, so the label is the bare file name and only the help text
    // carries the full path.
    EXPECT_EQ(lines[0].label, "walk.c16");
    EXPECT_EQ(lines[0].help, "/a/x/walk.c16");
    EXPECT_EQ(lines[1].id, wxID_SEPARATOR);
    EXPECT_EQ(lines[2].id, ID_CLEAR_RECENT);
    EXPECT_EQ(lines[2].label, "&Clear Recent Files");

    frame->AddRecentFile("/b/y/walk.c16");
    frame->AddRecentFile("/c/Tom & Jerry.s16");
    // Adding an entry again moves it to the head instead of listing it twice.
    frame->AddRecentFile("/a/x/../x/walk.c16");
    lines = RecentMenuLines(*frame);
    ASSERT_EQ(lines.size(), 5u);
    // Two entries are now called walk.c16, so each gets its parent folder added, x or y. The
    // ampersand is doubled because a single one would mark a mnemonic. The path with ".." was
    // recognised as the first entry, which leaves the order a, c, b.
    const std::pair<const char*, const char*> expected[] = {
        {"walk.c16 - x", "/a/x/walk.c16"}, {"Tom && Jerry.s16", "/c/Tom & Jerry.s16"}, {"walk.c16 - y", "/b/y/walk.c16"}};
    for (int i = 0; i < 3; ++i) {
        // Ids follow the position in the list, so a command id leads back to its entry by
        // subtracting ID_RECENT_FIRST.
        EXPECT_EQ(lines[i].id, ID_RECENT_FIRST + i);
        EXPECT_EQ(lines[i].label, expected[i].first);
        EXPECT_EQ(lines[i].help, expected[i].second);
    }
    EXPECT_EQ(frame->recentMenu->FindItemByPosition(1)->GetItemLabelText(), "Tom & Jerry.s16");
}

TEST(TitleStatus, RecentFilesSurviveARestart)
{
    // Declared outside both blocks, so the two frames work on the same settings, one after the
    // other.
    gui::SettingsScope settings;
    {
        gui::MainFrameFixture frame;
        // Adds one more than the list keeps: of 13 entries, f01 is the oldest and drops out.
        for (int i = 1; i <= 13; ++i)
            frame->AddRecentFile(wxString::Format("/sprites/f%02d.s16", i));
    }
    settings.Reopen();
    {
        gui::MainFrameFixture frame;
        const auto entries = RecentEntries(*frame);
        ASSERT_EQ(entries.size(), 12u);
        // Newest first: index 0 is f13 and index 11 is f02.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(entries[size_t(i)], wxString::Format("/sprites/f%02d.s16", 13 - i));
        // 12 entries, the separator and the clear command make 14.
        EXPECT_EQ(RecentMenuLines(*frame).size(), 14u);

        wxCommandEvent clear(wxEVT_MENU, ID_CLEAR_RECENT);
        frame->OnClearRecent(clear);
        EXPECT_TRUE(RecentEntries(*frame).empty());
        EXPECT_EQ(RecentMenuLines(*frame)[0].id, ID_NO_RECENT);
    }
    settings.Reopen();
    {
        gui::MainFrameFixture frame;
        EXPECT_TRUE(RecentEntries(*frame).empty());
    }
    // The list is kept in the file under the group the toolkit's own format uses.
    wxTextFile file(settings.path());
    ASSERT_TRUE(file.Open());
    bool group = false;
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine())
        group = group || line == "[RecentFiles]";
    EXPECT_TRUE(group);
}

TEST(TitleStatus, ChoosingAMissingRecentFileRemovesJustThatEntry)
{
    gui::SettingsScope settings;
    ScratchFolder dir;
    // An empty result from WritePng counts as a failure. Only a.png and c.png are created, so
    // gone.png is missing from the start.
    ASSERT_FALSE(WritePng(dir.File("a.png"), gui::SolidFrame(4, 3, *wxGREEN)).empty());
    ASSERT_FALSE(WritePng(dir.File("c.png"), gui::SolidFrame(4, 3, *wxGREEN)).empty());
    gui::MainFrameFixture frame;
    frame->AddRecentFile(dir.File("c.png"));
    frame->AddRecentFile(dir.File("gone.png"));
    frame->AddRecentFile(dir.File("a.png"));
    frame->document.frames = {gui::SolidFrame(2, 2, *wxRED)};
    // With unsaved changes a discard question would appear if the missing file were noticed too
    // late.
    frame->document.modified = true;

    gui::ScriptedPrompts prompts;
    // The history is a.png, gone.png, c.png, so the second id means gone.png.
    gui::SendCommand(frame.get(), ID_RECENT_FIRST + 1);
    ASSERT_EQ(prompts.messages.size(), 1u);  // no discard question
    EXPECT_EQ(prompts.messages[0].text, dir.File("gone.png") + "\n\nFile not found. It was removed from Open Recent.");
    EXPECT_EQ(prompts.messages[0].caption, "Could Not Open");
    EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{dir.File("a.png"), dir.File("c.png")}));
    EXPECT_EQ(frame->document.frames.size(), 1u);
    EXPECT_TRUE(frame->document.modified);

    settings.Reopen();
    wxConfigBase* stored = wxConfigBase::Get(false);
    // The stored keys are numbered anew without a gap: c.png moves from file3 to file2.
    EXPECT_EQ(stored->Read("/RecentFiles/file1"), dir.File("a.png"));
    EXPECT_EQ(stored->Read("/RecentFiles/file2"), dir.File("c.png"));
    EXPECT_EQ(stored->Read("/RecentFiles/file3"), "");

    // An id beyond the list does nothing.
    gui::SendCommand(frame.get(), ID_RECENT_LAST);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST(TitleStatus, OpeningARecentFileAsksBeforeDiscarding)
{
    ScratchFolder dir;
    ASSERT_FALSE(WritePng(dir.File("old.png"), gui::SolidFrame(4, 3, *wxGREEN)).empty());
    ASSERT_FALSE(WritePng(dir.File("new.png"), gui::SolidFrame(4, 3, *wxGREEN)).empty());
    gui::MainFrameFixture frame;
    frame->AddRecentFile(dir.File("old.png"));
    frame->AddRecentFile(dir.File("new.png"));
    // The files hold frames 4 wide and this one is 9 wide, so the width tells which document is
    // loaded.
    frame->document.frames = {gui::SolidFrame(9, 9, *wxRED)};
    frame->document.modified = true;

    gui::ScriptedPrompts prompts;
    prompts.messageAnswers = {wxNO};
    // The order is new.png, old.png, so this asks for old.png. Answering no must leave both the
    // document and the order of the list alone.
    gui::SendCommand(frame.get(), ID_RECENT_FIRST + 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Unsaved Changes");
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 9);
    EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{dir.File("new.png"), dir.File("old.png")}));

    prompts.messageAnswers = {wxYES};
    gui::SendCommand(frame.get(), ID_RECENT_FIRST + 1);
    // Messages add up over the test: one question from the refused attempt and one from this one.
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(frame->document.path, dir.File("old.png"));
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 4);
    EXPECT_FALSE(frame->document.modified);
    EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{dir.File("old.png"), dir.File("new.png")}));
    EXPECT_EQ(frame->GetTitle(), "old.png - Quorvel");
}

// A file name too long for the screen is shortened in the menu; the item
// still names and opens the whole path.
TEST(TitleStatus, ALongRecentFileNameIsShortenedAndStillOpens)
{
    ScratchFolder dir;
    const wxString path = dir.File(wxString('n', 240) + ".png");
    ASSERT_FALSE(WritePng(path, gui::SolidFrame(4, 3, *wxGREEN)).empty());
    gui::MainFrameFixture frame;
    frame->AddRecentFile(path);
    const auto lines = RecentMenuLines(*frame);
    ASSERT_EQ(lines.size(), 3u);
    // The 244 characters of the name become 37 + 1 + 38 + 4 = 80, with the ellipsis in the middle
    // so that the extension stays readable.
    EXPECT_EQ(lines[0].label, wxString('n', 37) + wxUniChar(0x2026) + wxString('n', 38) + ".png");
    EXPECT_EQ(lines[0].help, path);

    gui::ScriptedPrompts prompts;
    gui::SendCommand(frame.get(), ID_RECENT_FIRST);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(frame->document.path, path);
    EXPECT_EQ(frame->document.frames.size(), 1u);
}
