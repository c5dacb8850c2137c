// Nothing changes the document under one of the program's dialogs: drops,
// playback steps and recent-file items wait until it has closed.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/prompts.h"
#include "app/slice_dialog.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "views/grid_drop_target.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

namespace {

// Frames {green 16 x 16, red 64 x 32} with the red one selected.
void GreenAndRed(MainFrame& frame)
{
    frame.document.frames = {gui::SolidFrame(16, 16, *wxGREEN), gui::SolidFrame(64, 32, *wxRED)};
    frame.grid->Reload(false);
    frame.grid->SelectOnly(1, true);
}

// Drops a file on the grid's top-left corner (insertion index 0) as the
// toolkit does, and lets the queued calls run, as a dialog's loop would.
void DropAtStart(MainFrame& frame, const wxString& path)
{
    auto* target = dynamic_cast<GridDropTarget*>(frame.grid->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(2, 2, wxArrayString(1, &path)));
    gui::Pump(30);
}

std::vector<wxSize> Sizes(const std::vector<wxImage>& frames)
{
    std::vector<wxSize> sizes;
    for (const wxImage& frame : frames)
        sizes.push_back(frame.GetSize());
    return sizes;
}

}  // namespace

TEST(ModalGuard, HeldWorkRunsInOrderOnceTheLastDialogHasClosed)
{
    std::vector<int> ran;
    RunWhenNoModalOpen([&] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0});  // nothing open: at once
    {
        ModalScope outer;
        EXPECT_TRUE(AnyModalOpen());
        RunWhenNoModalOpen([&] { ran.push_back(1); });
        {
            ModalScope inner;
            RunWhenNoModalOpen([&] { ran.push_back(2); });
        }
        gui::Pump(20);
        EXPECT_EQ(ran.size(), 1u);  // the outer dialog is still open
    }
    EXPECT_FALSE(AnyModalOpen());
    EXPECT_EQ(ran.size(), 1u);  // not inside the closing command...
    gui::Pump(20);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));  // ...but from the event loop after it
}

TEST(ModalGuard, ADropDuringReplacesChooserWaitsAndTheRedFrameIsReplaced)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    GreenAndRed(*frame);
    const wxString replacement = WritePng(dir.File("blue.png"), gui::SolidFrame(8, 8, *wxBLUE));
    const wxString dropped = WritePng(dir.File("dropped.png"), gui::SolidFrame(9, 3, *wxWHITE));
    prompts.openAnswers.push_back(wxArrayString(1, &replacement));
    prompts.whileOpen = [&] {
        DropAtStart(*frame, dropped);
        EXPECT_EQ(frame->document.frames.size(), 2u) << "the drop was imported under the chooser";
    };
    gui::SendCommand(frame.get(), ID_REPLACE_IMAGE);
    EXPECT_EQ(Sizes(frame->document.frames), (std::vector<wxSize>{{16, 16}, {8, 8}}));

    gui::Pump(30);  // the held drop lands at its index
    EXPECT_EQ(Sizes(frame->document.frames), (std::vector<wxSize>{{9, 3}, {16, 16}, {8, 8}}));
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{0});
    EXPECT_EQ(frame->document.undoStack.size(), 2u);  // replace, then import
}

TEST(ModalGuard, ADropDuringTheSliceDialogWaitsAndTheRedSheetIsSliced)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    GreenAndRed(*frame);
    const wxString dropped = WritePng(dir.File("dropped.png"), gui::SolidFrame(9, 3, *wxWHITE));
    prompts.modalAnswers.push_back([&](wxDialog& d) {
        DropAtStart(*frame, dropped);
        EXPECT_EQ(frame->document.frames.size(), 2u) << "the drop was imported under the dialog";
        auto& dialog = dynamic_cast<SliceDialog&>(d);
        dialog.frameWidth = 32;
        dialog.frameHeight = 32;
        dialog.frameCount = 2;
        return wxID_OK;
    });
    gui::SendCommand(frame.get(), ID_SLICE);
    EXPECT_EQ(Sizes(frame->document.frames), (std::vector<wxSize>{{16, 16}, {32, 32}, {32, 32}}));
    EXPECT_EQ(frame->document.frames[1].GetRed(0, 0), 255);

    gui::Pump(30);
    EXPECT_EQ(Sizes(frame->document.frames), (std::vector<wxSize>{{9, 3}, {16, 16}, {32, 32}, {32, 32}}));
}

// A drop past the end of a list that shrank under the dialog lands at the end.
TEST(ModalGuard, AHeldDropIndexIsClampedToTheFramesThen)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    GreenAndRed(*frame);
    const wxString dropped = WritePng(dir.File("dropped.png"), gui::SolidFrame(9, 3, *wxWHITE));
    {
        ModalScope open;
        frame->grid->filesDropped({dropped}, 2);
        frame->document.frames.pop_back();
        frame->grid->Reload(false);
    }
    gui::Pump(30);
    EXPECT_EQ(Sizes(frame->document.frames), (std::vector<wxSize>{{16, 16}, {9, 3}}));
}

TEST(ModalGuard, PlaybackAndRecentFilesLeaveTheDocumentAloneUnderADialog)
{
    ScratchFolder dir;
    gui::MainFrameFixture frame;
    GreenAndRed(*frame);
    const wxString recent = WritePng(dir.File("recent.png"), gui::SolidFrame(5, 5, *wxBLUE));
    frame->fileHistory.AddFileToHistory(recent);
    frame->RebuildRecentMenu();
    {
        ModalScope open;
        frame->preview->frameChanged(0);  // a playback step behind the dialog
        EXPECT_EQ(frame->grid->selection, std::vector<size_t>{1});
        gui::SendCommand(frame.get(), ID_RECENT_FIRST);
        gui::Pump(20);
        EXPECT_EQ(frame->document.frames.size(), 2u);
        EXPECT_TRUE(frame->document.path.empty());
    }
    gui::Pump(30);
    EXPECT_EQ(frame->document.path, recent);
    EXPECT_EQ(Sizes(frame->document.frames), std::vector<wxSize>{wxSize(5, 5)});

    frame->preview->frameChanged(0);  // with no dialog the grid follows again
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{0});
}
