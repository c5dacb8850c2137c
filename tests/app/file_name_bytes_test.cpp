// File names are bytes: a name that is not UTF-8 opens, shows as GTK shows
// it, and is written back under the same bytes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/settings_scope.h"
#include "document/file_io.h"
#include "document/file_names.h"
#include "document/recent_files.h"
#include "document/s16_format.h"
#include "document/sprite_document.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "views/sprite_grid_panel.h"

namespace {

// Converts a path to the bytes the file system sees. A null buffer, which a failed conversion
// leaves, becomes an empty string, because a std::string must not be built from a null pointer.
std::string Bytes(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

// Reads the folder with readdir, so names arrive as raw bytes and never pass through wxString. A
// folder that cannot be opened gives an empty list. The order is whatever readdir returns.
std::vector<std::string> Entries(const wxString& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(Bytes(folder).c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

}  // namespace

TEST(FileNames, ALatin1NameOpensShowsAndSavesBackToItsBytes)
{
    ScratchFolder dir;
    gui::SettingsScope settings;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    SpriteDocument sprite;
    sprite.frames = {gui::SolidFrame(8, 4, *wxRED), gui::SolidFrame(8, 4, *wxBLUE)};
    std::vector<uint8_t> bytes;
    wxString error;
    ASSERT_TRUE(EncodeS16(sprite.frames, 0, bytes, error, ProgressCallback())) << error;
    // The byte E9 would begin a three-byte UTF-8 sequence, but a dot follows it, so the name is
    // not valid UTF-8.
    const std::string raw = Bytes(dir.path()) + "/lat1\xe9.s16";
    const wxString path = PathFromFileNameBytes(raw.c_str());
    ASSERT_TRUE(WriteFileBytes(path, bytes, error)) << error;

    frame->OpenFile(path);
    ASSERT_EQ(frame->document.frames.size(), 2u) << (prompts.messages.empty() ? "" : prompts.messages[0].text);
    EXPECT_EQ(frame->GetTitle(), wxString(L"lat1\ufffd.s16 - Quorvel"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString(L"lat1\ufffd.s16"));
    EXPECT_EQ(RecentMenuLabels({frame->fileHistory.GetHistoryFile(0)}), std::vector<wxString>{L"lat1\ufffd.s16"});
    EXPECT_EQ(Bytes(frame->fileHistory.GetHistoryFile(0)), raw);

    // Deleting the second of two frames gives the save something to change, so the smaller file
    // size below proves the file was really rewritten.
    frame->grid->selection = {1};
    gui::SendCommand(frame.get(), wxID_DELETE);
    gui::SendCommand(frame.get(), wxID_SAVE);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;
    // A save under a converted name would leave a second entry here.
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"lat1\xe9.s16"});
    struct stat st {};
    ASSERT_EQ(stat(raw.c_str(), &st), 0);
    EXPECT_LT(size_t(st.st_size), bytes.size());  // one frame now, under the same name

    // The recent entry keeps the bytes through the settings file and a restart.
    settings.Reopen();
    // The second window is built after the settings are reopened, so its history can only come
    // from what was stored.
    gui::MainFrameFixture next;
    ASSERT_EQ(next->fileHistory.GetCount(), 1u);
    EXPECT_EQ(Bytes(next->fileHistory.GetHistoryFile(0)), raw);
}
