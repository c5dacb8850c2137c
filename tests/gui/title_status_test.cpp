/*
 * Checks the window title, the status bar texts and the recent files list at two levels. The first
 * tests call plain functions that turn a path, a flag or a list into text or a new list, and run
 * them over tables of cases. The later ones build a live main frame, change its document or
 * history, and read the result back from the title, the status fields, the Open Recent menu and
 * the settings file. Tests that touch process-wide state, such as the global settings object or
 * the working directory, put it back at their end or through a scope object.
 */
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "document/recent_files.h"
#include "document/status_texts.h"
#include "gui/settings_scope.h"
#include "support/gui_harness.h"
#include "views/sprite_grid_panel.h"

namespace {

// Copies the paths out in history order, where index 0 is the newest entry, so a test can compare
// the whole list at once.
std::vector<wxString> RecentEntries(const MainFrame& frame)
{
    std::vector<wxString> entries;
    for (size_t i = 0; i < frame.fileHistory.GetCount(); ++i)
        entries.push_back(frame.fileHistory.GetHistoryFile(i));
    return entries;
}

struct MenuLine {
    int id;  // wxID_SEPARATOR for a separator
    // Raw label text: mnemonic marks are kept, so a literal ampersand reads as "&&" here.
    wxString label;
    // For a recent file this is its full path, the one thing that tells two items with equal
    // labels apart.
    wxString help;
    bool enabled;
};

// Takes a snapshot of the menu by value. The history can change and the menu be filled again
// afterwards, so a test has to call this again after each change instead of reusing old lines.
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

// Field 0 holds the document name or a passing message, field 1 the format and field 2 the frame
// count.
wxString StatusField(MainFrame& frame, int field)
{
    return frame.GetStatusBar()->GetStatusText(field);
}

// The picture is 4 pixels wide, which lets a test tell a document loaded from this file from one
// it filled in by hand with another width.
bool WritePng(const wxString& path)
{
    return gui::SolidFrame(4, 3, *wxGREEN).SaveFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace

// An empty path stands for a document without a file. The modified mark differs by place: " *"
// before the dash in the title, "(modified)" after the name in the status bar. Neither text is a
// menu label, so "Tom & Jerry" keeps its single ampersand.
TEST(StatusTexts, TitleAndNameFollowPathAndModifiedFlag)
{
    struct Case {
        const char* path;
        bool modified;
        const char* title;
        const char* name;
    } cases[] = {
        {"", false, "Untitled - Quorvel", "Untitled"},
        {"", true, "Untitled * - Quorvel", "Untitled (modified)"},
        {"/home/u/walk.c16", false, "walk.c16 - Quorvel", "walk.c16"},
        {"/home/u/walk.c16", true, "walk.c16 * - Quorvel", "walk.c16 (modified)"},
        {"/home/u/Tom & Jerry.s16", false, "Tom & Jerry.s16 - Quorvel", "Tom & Jerry.s16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowTitleText(c.path, c.modified), c.title) << c.path;
        EXPECT_EQ(StatusNameText(c.path, c.modified), c.name) << c.path;
    }
}

// Codes 1 to 6 have names; 0, 7 and -1 test both edges of that range and a negative value, which
// must give a text too.
TEST(StatusTexts, FormatNames)
{
    const std::pair<int, const char*> cases[] = {{1, "Format: S16"},   {2, "Format: C16"},    {3, "Format: S32"},
                                                 {4, "Format: BMP"},   {5, "Format: BLK"},    {6, "Format: BLK32"},
                                                 {0, "Format: Unknown"}, {7, "Format: Unknown"}, {-1, "Format: Unknown"}};
    for (const auto& [format, text] : cases)
        EXPECT_EQ(StatusFormatText(format), text) << format;
}

// The frame part is added only when the current index lies inside the list. With two frames, index
// 1 shows "frame 1", while -1 (no current frame) and 2 (one past the end) leave just the count.
// The count is singular for exactly one frame, so zero reads "0 frames".
TEST(StatusTexts, FrameCountAndCurrentFrame)
{
    const wxImage frame = gui::SolidFrame(64, 48, *wxBLUE);
    const std::vector<wxImage> none;
    const std::vector<wxImage> one = {frame};
    const std::vector<wxImage> two = {frame, frame};
    // An image without data still counts as a frame, and its size reads 0 x 0.
    const std::vector<wxImage> broken = {wxImage()};
    struct Case {
        // Points at the vectors above, so these must outlive the table.
        const std::vector<wxImage>* frames;
        int current;
        const char* text;
    } cases[] = {
        {&none, -1, "0 frames"},
        {&one, -1, "1 frame"},
        {&one, 0, "1 frame  |  frame 0: 64 x 48"},
        {&two, 1, "2 frames  |  frame 1: 64 x 48"},
        {&two, -1, "2 frames"},
        {&two, 2, "2 frames"},
        {&broken, 0, "1 frame  |  frame 0: 0 x 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusFramesText(*c.frames, c.current), c.text) << c.frames->size() << " " << c.current;
}

// Labels depend on the whole list: the parent folder is added only where another entry has the
// same file name. Ampersands are doubled because a menu would take a single one as a mnemonic
// mark.
TEST(RecentFiles, MenuLabels)
{
    struct Case {
        std::vector<wxString> paths;
        // The lengths in the long cases add up like this: "walk.c16 - " has 11 characters, and 34
        // + 1 + 34 for the folder make 80. With a file name of 74 characters there is no such
        // room, yet the folder still gets 5 + 1 + 6 = 12 places, so that label runs to 89. A long
        // name that is unique gets no folder and is not cut.
        std::vector<wxString> labels;
    } cases[] = {
        {{"/a/x/walk.c16", "/b/y/walk.c16", "/c/run.s16"}, {"walk.c16 - x", "walk.c16 - y", "run.s16"}},
        // Same folder name: same label, only the help strings differ.
        {{"/a/x/walk.c16", "/b/x/walk.c16"}, {"walk.c16 - x", "walk.c16 - x"}},
        // A file in the root has no folder to add.
        {{"/walk.c16", "/x/walk.c16"}, {"walk.c16", "walk.c16 - x"}},
        // Names compare case-sensitively.
        {{"/a/Walk.c16", "/b/walk.c16"}, {"Walk.c16", "walk.c16"}},
        {{"/m/Tom & Jerry.s16"}, {"Tom && Jerry.s16"}},
        {{"/a&b/w.s16", "/c/w.s16"}, {"w.s16 - a&&b", "w.s16 - c"}},
        {{"/m/a\tb.s16"}, {"a b.s16"}},
        // Every control character is a space, so an item stays one line.
        {{"/m/a\nb\rc\x7f" "d.s16", "/x\ny/w.s16", "/z/w.s16"}, {"a b c d.s16", "w.s16 - x y", "w.s16 - z"}},
        {{wxString::FromUTF8("/m/a\xc2\x85" "b\xe2\x80\xa8" "c.s16")}, {"a b c.s16"}},
        // Long labels lose the middle of the folder; the file name stays whole.
        {{"/" + wxString('d', 200) + "/walk.c16", "/e/walk.c16"},
         {"walk.c16 - " + wxString('d', 34) + wxUniChar(0x2026) + wxString('d', 34), "walk.c16 - e"}},
        {{"/a/" + wxString('n', 70) + ".s16", "/" + wxString('d', 50) + "/" + wxString('n', 70) + ".s16"},
         {wxString('n', 70) + ".s16 - a",
          wxString('n', 70) + ".s16 - " + wxString('d', 5) + wxUniChar(0x2026) + wxString('d', 6)}},
        {{"/a/" + wxString('n', 200) + ".s16"}, {wxString('n', 200) + ".s16"}},
        {{}, {}},
    };
    // The last case has no paths, so the failure text must not read paths[0] there.
    for (const auto& c : cases)
        EXPECT_EQ(RecentMenuLabels(c.paths), c.labels) << (c.paths.empty() ? wxString() : c.paths[0]);
}

// Add puts the path at the head, drops an earlier copy of it and then cuts the tail: with a limit
// of 3, adding "/n" to b, a, c pushes out "/c". Removing a path that is not listed changes
// nothing, and Clear needs no path.
TEST(RecentFiles, ChangesApplyToTheStoredList)
{
    using K = RecentChange::Kind;
    // Each case starts from this same list; results do not carry over from one case to the next.
    const std::vector<wxString> stored = {"/b", "/a", "/c"};
    struct Case {
        RecentChange change;
        size_t maxFiles;
        std::vector<wxString> expected;
    } cases[] = {
        {{K::Add, "/n"}, 12, {"/n", "/b", "/a", "/c"}},
        {{K::Add, "/a"}, 12, {"/a", "/b", "/c"}},
        {{K::Add, "/n"}, 3, {"/n", "/b", "/a"}},
        {{K::Remove, "/a"}, 12, {"/b", "/c"}},
        {{K::Remove, "/gone"}, 12, {"/b", "/a", "/c"}},
        {{K::Clear, ""}, 12, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRecentChange(stored, c.change, c.maxFiles), c.expected) << c.change.path;
}

// A failed settings write is said once, in the status bar, after the
// command's own status update; no box is shown.
TEST(RecentFiles, AFailedSettingsWriteIsSaidOnceInTheStatusBar)
{
    gui::TempDir dir;
    // A folder takes the place of the settings file, so writing a file of that name fails whatever
    // rights the test runs with.
    ASSERT_TRUE(wxMkdir(dir.File("preferences.ini")));
    // Set returns the settings object that was active before; it is kept so the end of the test
    // can put it back.
    wxConfigBase* previous = wxConfigBase::Set(OpenSettingsFile(dir.File("preferences.ini")));
    {
        gui::ScriptedPrompts prompts;
        gui::MainFrameFixture frame;
        frame->AddRecentFile("/s/a.s16");
        frame->UpdateStatus();
        // Lets waiting events and idle work run, so the field is read once late updates have
        // landed.
        gui::Pump(20);
        EXPECT_EQ(StatusField(*frame, 0), "Settings were not saved: preferences.ini could not be written.");
        // The folder is still in the way, so this change cannot be stored either, but now the
        // normal document name has to stay in the field.
        frame->AddRecentFile("/s/b.s16");
        frame->UpdateStatus();
        gui::Pump(20);
        EXPECT_EQ(StatusField(*frame, 0), "Untitled");
        // The list in memory keeps working although nothing reaches the disk.
        EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{"/s/b.s16", "/s/a.s16"}));
        EXPECT_TRUE(prompts.messages.empty());
    }
    // Runs after the inner block, when the frame that used these settings is gone. Set hands back
    // the object it replaces, which is the one made above, and that is deleted.
    delete wxConfigBase::Set(previous);
}

// Relative paths are resolved against the working directory, "~" against the home folder, and dot
// parts are folded away, while letter case is kept. No file is created for these paths, so the
// result cannot depend on one being there.
TEST(RecentFiles, PathsAreNormalized)
{
    gui::TempDir dir;
    const wxString oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.path()));
    // Read back instead of taken from dir.path(), since the system may report the same folder
    // under another spelling, for instance when a symbolic link leads to it.
    const wxString cwd = wxGetCwd();
    const wxString home = wxGetHomeDir();
    const std::pair<wxString, wxString> cases[] = {
        {"./walk.c16", cwd + "/walk.c16"},
        {"walk.c16", cwd + "/walk.c16"},
        {"sub/../walk.c16", cwd + "/walk.c16"},
        {"~/sprites/walk.c16", home + "/sprites/walk.c16"},
        {"/a/b/../c/./walk.c16", "/a/c/walk.c16"},
        {"/a/Walk.C16", "/a/Walk.C16"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(NormalizedFilePath(given), expected) << given;
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes and the next test starts.
    wxSetWorkingDirectory(oldCwd);
}

// A new frame must already show the texts of an empty document. After that the fields are written
// directly, so the test itself calls the two update methods.
TEST(TitleStatus, WindowShowsTheDocumentState)
{
    gui::MainFrameFixture frame;
    EXPECT_EQ(frame->GetTitle(), "Untitled - Quorvel");
    EXPECT_EQ(StatusField(*frame, 0), "Untitled");
    EXPECT_EQ(StatusField(*frame, 1), "Format: S32");
    EXPECT_EQ(StatusField(*frame, 2), "0 frames");

    frame->document.frames = {gui::SolidFrame(64, 48, *wxRED), gui::SolidFrame(64, 48, *wxRED)};
    frame->document.path = "/home/u/walk.c16";
    frame->document.format = 2;
    frame->document.modified = true;
    // Indexes count from zero: this is the second of the two frames, shown as "frame 1".
    frame->grid->SelectOnly(1, false);
    frame->UpdateTitle();
    frame->UpdateStatus();
    EXPECT_EQ(frame->GetTitle(), "walk.c16 * - Quorvel");
    EXPECT_EQ(StatusField(*frame, 0), "walk.c16 (modified)");
    EXPECT_EQ(StatusField(*frame, 1), "Format: C16");
    EXPECT_EQ(StatusField(*frame, 2), "2 frames  |  frame 1: 64 x 48");
}

// An empty history shows one disabled placeholder. Otherwise the menu has the entries, a separator
// and the clear command, so n entries give n + 2 lines: 3 for one entry, 5 for three.
TEST(TitleStatus, RecentMenuListsEntriesNewestFirst)
{
    gui::MainFrameFixture frame;
    auto lines = RecentMenuLines(*frame);
    // An ASSERT, not an EXPECT, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, ID_NO_RECENT);
    EXPECT_EQ(lines[0].label, "No Recent Files");
    EXPECT_FALSE(lines[0].enabled);

    frame->AddRecentFile("/a/x/walk.c16");
    lines = RecentMenuLines(*frame);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].id, ID_RECENT_FIRST);
    EXPECT_EQ(lines[0].label, "walk.c16");
    EXPECT_EQ(lines[0].help, "/a/x/walk.c16");
    EXPECT_EQ(lines[1].id, wxID_SEPARATOR);
    EXPECT_EQ(lines[2].id, ID_CLEAR_RECENT);
    EXPECT_EQ(lines[2].label, "&Clear Recent Files");

    frame->AddRecentFile("/b/y/walk.c16");
    frame->AddRecentFile("/c/Tom & Jerry.s16");
    // Adding an entry again moves it to the head instead of listing it twice.
    frame->AddRecentFile("/a/x/../x/walk.c16");
    // Four adds leave three entries: the last path was normalized to "/a/x/walk.c16" and so
    // matched the first. Its label has also changed from "walk.c16" to "walk.c16 - x", now that a
    // second file of that name is listed.
    lines = RecentMenuLines(*frame);
    ASSERT_EQ(lines.size(), 5u);
    const std::pair<const char*, const char*> expected[] = {
        {"walk.c16 - x", "/a/x/walk.c16"}, {"Tom && Jerry.s16", "/c/Tom & Jerry.s16"}, {"walk.c16 - y", "/b/y/walk.c16"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].id, ID_RECENT_FIRST + i);
        EXPECT_EQ(lines[i].label, expected[i].first);
        EXPECT_EQ(lines[i].help, expected[i].second);
    }
    // This getter strips the mnemonic marks and so gives the text as the user sees it.
    EXPECT_EQ(frame->recentMenu->FindItemByPosition(1)->GetItemLabelText(), "Tom & Jerry.s16");
}

// Each inner block plays one run of the program. The frame is gone before the settings are
// reopened, so the next frame has only the stored list to start from.
TEST(TitleStatus, RecentFilesSurviveARestart)
{
    gui::SettingsScope settings;
    {
        gui::MainFrameFixture frame;
        for (int i = 1; i <= 13; ++i)
            frame->AddRecentFile(wxString::Format("/sprites/f%02d.s16", i));
    }
    settings.Reopen();
    {
        gui::MainFrameFixture frame;
        const auto entries = RecentEntries(*frame);
        ASSERT_EQ(entries.size(), 12u);
        // Thirteen files went into a list that holds twelve, so f01 fell off the end. Index 0 is
        // f13 and index 11 is f02, hence 13 - i.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(entries[size_t(i)], wxString::Format("/sprites/f%02d.s16", 13 - i));
        // Twelve entries, the separator and the clear command.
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
    // The list was cleared above, yet its group is still expected in the file.
    EXPECT_TRUE(group);
}

// The newest entry comes first, so the menu order is a.png, gone.png, c.png and the id at offset 1
// picks the missing file. The document is marked modified to show that the check for the file
// comes before the question about unsaved changes.
TEST(TitleStatus, ChoosingAMissingRecentFileRemovesJustThatEntry)
{
    gui::SettingsScope settings;
    gui::TempDir dir;
    ASSERT_TRUE(WritePng(dir.File("a.png")));
    ASSERT_TRUE(WritePng(dir.File("c.png")));
    gui::MainFrameFixture frame;
    frame->AddRecentFile(dir.File("c.png"));
    frame->AddRecentFile(dir.File("gone.png"));
    frame->AddRecentFile(dir.File("a.png"));
    frame->document.frames = {gui::SolidFrame(2, 2, *wxRED)};
    frame->document.modified = true;

    gui::ScriptedPrompts prompts;
    gui::SendCommand(frame.get(), ID_RECENT_FIRST + 1);
    ASSERT_EQ(prompts.messages.size(), 1u);  // no discard question
    EXPECT_EQ(prompts.messages[0].text, dir.File("gone.png") + "\n\nFile not found. It was removed from Open Recent.");
    EXPECT_EQ(prompts.messages[0].caption, "Could Not Open");
    EXPECT_EQ(prompts.messages[0].style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{dir.File("a.png"), dir.File("c.png")}));
    EXPECT_EQ(frame->document.frames.size(), 1u);
    EXPECT_TRUE(frame->document.modified);

    settings.Reopen();
    // Passing false keeps Get from creating a settings object when none is set.
    wxConfigBase* stored = wxConfigBase::Get(false);
    // Stored keys count from 1, newest first. The third key belonged to the list when it was
    // longer and must not keep a path.
    EXPECT_EQ(stored->Read("/RecentFiles/file1"), dir.File("a.png"));
    EXPECT_EQ(stored->Read("/RecentFiles/file2"), dir.File("c.png"));
    EXPECT_EQ(stored->Read("/RecentFiles/file3"), "");

    // An id beyond the list does nothing.
    gui::SendCommand(frame.get(), ID_RECENT_LAST);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// Offset 1 is old.png both times, because refusing leaves the order alone. Only after a yes is the
// file loaded and its entry moved to the head.
TEST(TitleStatus, OpeningARecentFileAsksBeforeDiscarding)
{
    gui::TempDir dir;
    ASSERT_TRUE(WritePng(dir.File("old.png")));
    ASSERT_TRUE(WritePng(dir.File("new.png")));
    gui::MainFrameFixture frame;
    frame->AddRecentFile(dir.File("old.png"));
    frame->AddRecentFile(dir.File("new.png"));
    // Nine pixels wide against four in the files, so the width tells which document is open.
    frame->document.frames = {gui::SolidFrame(9, 9, *wxRED)};
    frame->document.modified = true;

    gui::ScriptedPrompts prompts;
    prompts.messageAnswers = {wxNO};
    gui::SendCommand(frame.get(), ID_RECENT_FIRST + 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Unsaved Changes");
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 9);
    EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{dir.File("new.png"), dir.File("old.png")}));

    // The first answer was used up, so the second question needs its own; the recorded messages
    // add up to two.
    prompts.messageAnswers = {wxYES};
    gui::SendCommand(frame.get(), ID_RECENT_FIRST + 1);
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(frame->document.path, dir.File("old.png"));
    EXPECT_EQ(frame->document.frames[0].GetWidth(), 4);
    EXPECT_FALSE(frame->document.modified);
    EXPECT_EQ(RecentEntries(*frame), (std::vector<wxString>{dir.File("old.png"), dir.File("new.png")}));
    EXPECT_EQ(frame->GetTitle(), "old.png - Quorvel");
}
