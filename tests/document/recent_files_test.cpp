/*
 * Checks how recent files are labelled for a menu, how a change is applied to the stored list, and
 * how a given path becomes one absolute spelling. The first two tests are plain tables over
 * functions that get their whole input as arguments. The path test depends on process-wide state,
 * the working directory and the home folder, so it changes the former and has to put it back.
 */
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "document/recent_files.h"
#include "support/scratch_folder.h"

TEST(RecentFiles, MenuLabels)
{
    // A label aims at 80 characters, counted before an & is doubled. "walk.c16 - " takes 11, so a
    // long folder gets 69: 34, the ellipsis and 34. A long folder still gets 12 when the name
    // leaves less: 70 + 4 + 3 leaves 3, yet 5 + 1 + 6 are shown. When the kept characters don't
    // split evenly, the tail gets the extra one.
    struct Case {
        // Literals such as "\x7f" "d.s16" are split because a hex escape swallows every hex digit
        // after it, so the d would become part of the number.
        std::vector<wxString> paths;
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
        // A long file name loses its middle too, keeping its extension.
        {{"/a/" + wxString('n', 240) + ".png"}, {wxString('n', 37) + wxUniChar(0x2026) + wxString('n', 38) + ".png"}},
        {{"/a/" + wxString('n', 76) + ".png"}, {wxString('n', 76) + ".png"}},
        {{"/a/" + wxString('n', 240) + ".png", "/b/" + wxString('n', 240) + ".png"},
         {wxString('n', 37) + wxUniChar(0x2026) + wxString('n', 38) + ".png - a",
          wxString('n', 37) + wxUniChar(0x2026) + wxString('n', 38) + ".png - b"}},
        {{"/a/" + wxString('n', 100) + "&" + wxString('n', 100) + ".s16"},
         {wxString('n', 37) + wxUniChar(0x2026) + wxString('n', 38) + ".s16"}},
        {{"/a/a&" + wxString('n', 200) + ".s16"},
         {"a&&" + wxString('n', 35) + wxUniChar(0x2026) + wxString('n', 38) + ".s16"}},
        // No extension, or one that would take most of the room: the name's middle goes.
        {{"/a/" + wxString('n', 200)}, {wxString('n', 39) + wxUniChar(0x2026) + wxString('n', 40)}},
        {{"/a/x." + wxString('e', 200)}, {"x." + wxString('e', 37) + wxUniChar(0x2026) + wxString('e', 40)}},
        {{"/a/." + wxString('h', 200)}, {"." + wxString('h', 38) + wxUniChar(0x2026) + wxString('h', 40)}},
        {{}, {}},
    };
    // The empty list has no first path to name in the failure message, hence the check.
    for (const auto& c : cases)
        EXPECT_EQ(RecentMenuLabels(c.paths), c.labels) << (c.paths.empty() ? wxString() : c.paths[0]);
}

// An added path goes to the front and its older entry disappears, so the list holds it once. The
// limit cuts from the end: adding /n with room for 3 drops /c. Removing an absent path changes
// nothing.
TEST(RecentFiles, ChangesApplyToTheStoredList)
{
    using K = RecentChange::Kind;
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

TEST(RecentFiles, PathsAreNormalized)
{
    ScratchFolder dir;
    const wxString oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.path()));
    // Read back instead of taken from dir.path(), since the system may report the same folder
    // under another spelling, for example with symbolic links resolved.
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
    // The loop uses EXPECT, which doesn't return on failure, so this line is reached and later
    // tests start in the old folder.
    wxSetWorkingDirectory(oldCwd);
}
