/*
 * Tests slicing a sprite sheet at two levels. The SliceDialog tests set the fields through the
 * helpers, which send the matching change events, and then compare the summary text with what OK
 * stores. The SliceCommand tests run the whole menu command: a scripted answer is queued first,
 * the command opens the dialog and receives that answer, and the document, selection and undo
 * stack are checked afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/slice_dialog.h"
#include "support/gui_harness.h"
#include "views/sprite_grid_panel.h"

namespace {

// Sets a spin field as typing would, then lets the dialog react.
void Type(SliceDialog& dialog, wxSpinCtrl* spin, int value)
{
    // SetValue on a spin control sends no event, so the change event has to be built and processed
    // by hand, after the value is in place for the handler to read.
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    dialog.GetEventHandler()->ProcessEvent(event);
}

// Like Type, sets the selection first and then sends the event that a programmatic SetSelection
// does not send.
void ChooseMode(SliceDialog& dialog, int mode)
{
    dialog.modeBox->SetSelection(mode);
    wxCommandEvent event(wxEVT_RADIOBOX, dialog.modeBox->GetId());
    event.SetInt(mode);
    event.SetEventObject(dialog.modeBox);
    dialog.GetEventHandler()->ProcessEvent(event);
}

// Calls the OK handler directly, which fills frameWidth, frameHeight and frameCount without the
// dialog running modally.
void PressOk(SliceDialog& dialog)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog);
    dialog.StoreResult(ok);
}

}  // namespace

TEST(SliceDialog, SummaryFollowsTheFields)
{
    // A sheet of 256 x 64 starts with square pieces of 64, giving 256 / 64 = 4 columns and 1 row.
    SliceDialog dialog(nullptr, wxImage(256, 64));
    EXPECT_EQ(dialog.GetTitle(), "Slice Into Frames");
    EXPECT_EQ(dialog.widthSpin->GetValue(), 64);
    EXPECT_EQ(dialog.heightSpin->GetValue(), 64);
    EXPECT_EQ(dialog.columnsSpin->GetValue(), 4);
    EXPECT_EQ(dialog.rowsSpin->GetValue(), 1);
    EXPECT_EQ(dialog.countSpin->GetValue(), 1);
    EXPECT_EQ(dialog.summaryText->GetLabel(), "1 frame, 64 x 64 pixels (4 columns, 1 row).");

    Type(dialog, dialog.widthSpin, 32);
    Type(dialog, dialog.heightSpin, 32);
    EXPECT_EQ(dialog.summaryText->GetLabel(), "1 frame, 32 x 32 pixels (8 columns, 2 rows).");
    Type(dialog, dialog.countSpin, 16);
    EXPECT_EQ(dialog.summaryText->GetLabel(), "16 frames, 32 x 32 pixels each (8 columns, 2 rows).");
    // Pieces of 32 x 32 give 8 * 2 = 16 at most, so 17 is pulled back to 16.
    Type(dialog, dialog.countSpin, 17);
    EXPECT_EQ(dialog.countSpin->GetValue(), 16);

    // The limit falls with each field: 64 x 32 pieces allow 4 * 2 = 8, then 64 x 64 allow 4 * 1 =
    // 4. Returning to 32 x 32 lifts the limit to 16 again, but the count stays at 4.
    Type(dialog, dialog.widthSpin, 64);
    Type(dialog, dialog.heightSpin, 64);
    EXPECT_EQ(dialog.countSpin->GetValue(), 4);  // only lowered...
    Type(dialog, dialog.widthSpin, 32);
    Type(dialog, dialog.heightSpin, 32);
    EXPECT_EQ(dialog.countSpin->GetValue(), 4);  // ...never raised

    ChooseMode(dialog, 1);
    EXPECT_FALSE(dialog.widthSpin->IsEnabled());
    EXPECT_FALSE(dialog.heightSpin->IsEnabled());
    EXPECT_TRUE(dialog.columnsSpin->IsEnabled());
    EXPECT_TRUE(dialog.rowsSpin->IsEnabled());
    // In this mode the piece size follows from the grid: 256 / 8 = 32 wide and 64 / 1 = 64 high.
    // The row count in use is 1, not the 2 that the 32 x 32 pieces gave before the switch. The
    // count of 4 stays, being below the new limit of 8.
    Type(dialog, dialog.columnsSpin, 8);
    EXPECT_EQ(dialog.summaryText->GetLabel(), "4 frames, 32 x 64 pixels each (8 columns, 1 row).");
    PressOk(dialog);
    EXPECT_EQ(dialog.frameWidth, 32);
    EXPECT_EQ(dialog.frameHeight, 64);
    EXPECT_EQ(dialog.frameCount, 4);
}

// Pieces are the sheet's size divided by columns and rows, rounded down, in
// the summary and in what OK stores alike.
TEST(SliceDialog, ColumnsAndRowsGiveWholePiecesRoundedDown)
{
    // 10 / 4 gives 2 with a remainder of 2, so the 4 x 4 pieces cover 8 x 8 pixels and a strip at
    // the right and bottom belongs to no piece.
    SliceDialog dialog(nullptr, wxImage(10, 10));
    ChooseMode(dialog, 1);
    Type(dialog, dialog.columnsSpin, 4);
    Type(dialog, dialog.rowsSpin, 4);
    Type(dialog, dialog.countSpin, 16);
    EXPECT_EQ(dialog.summaryText->GetLabel(), "16 frames, 2 x 2 pixels each (4 columns, 4 rows).");
    PressOk(dialog);
    EXPECT_EQ(dialog.frameWidth, 2);
    EXPECT_EQ(dialog.frameHeight, 2);
    EXPECT_EQ(dialog.frameCount, 16);
}

TEST(SliceDialog, OkHoldsACountThatWasNeverCommitted)
{
    SliceDialog dialog(nullptr, wxImage(256, 64));
    // A value set without its change event, as GTK may leave a typed one.
    dialog.countSpin->SetValue(65535);
    // No event has reached the dialog, so OK must apply the limit of 4 * 1 pieces itself instead
    // of relying on the change handler.
    PressOk(dialog);
    EXPECT_EQ(dialog.frameCount, 4);
}

TEST(SliceCommand, SlicesTheSelectedFrameAsOneUndoStep)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    for (int i = 0; i < 5; ++i)
        frame->document.frames.push_back(gui::SolidFrame(60, 40, wxColour(i * 40, 0, 0)));
    frame->grid->Reload(false);
    // Selection and current frame differ on purpose: the command has to slice the selected frame
    // 2, not the current frame 4.
    frame->grid->SelectOnly(2, true);
    frame->grid->current = 4;  // Ctrl-clicks can leave the current frame elsewhere

    // The answer must be queued before the command is sent, because the dialog is opened and
    // answered inside SendCommand. The dynamic_cast to a reference throws if some other dialog
    // appears.
    prompts.modalAnswers.push_back([](wxDialog& d) {
        auto& dialog = dynamic_cast<SliceDialog&>(d);
        EXPECT_EQ(dialog.sheet.GetWidth(), 60);
        Type(dialog, dialog.widthSpin, 20);
        Type(dialog, dialog.heightSpin, 20);
        Type(dialog, dialog.countSpin, 6);
        PressOk(dialog);
        return wxID_OK;
    });
    gui::SendCommand(frame.get(), ID_SLICE);
    // One of the five frames is replaced by 3 * 2 = 6 pieces: 5 - 1 + 6 = 10. The red values 0,
    // 40, 80, 120 and 160 identify the sources, so 80 at indices 2 to 7 marks the pieces, and 120
    // at index 8 is the old frame 3 moved along.
    ASSERT_EQ(frame->document.frames.size(), 10u);
    EXPECT_EQ(frame->document.frames[1].GetRed(0, 0), 40);
    for (size_t i = 2; i < 8; ++i) {
        EXPECT_EQ(frame->document.frames[i].GetSize(), wxSize(20, 20));
        EXPECT_EQ(frame->document.frames[i].GetRed(0, 0), 80);
    }
    EXPECT_EQ(frame->document.frames[8].GetRed(0, 0), 120);
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{2});
    EXPECT_EQ(frame->grid->current, 2);
    ASSERT_EQ(frame->document.undoStack.size(), 1u);
    // The single undo entry holds the five frames from before the slice, which is why one Undo
    // restores the whole list.
    EXPECT_EQ(frame->document.undoStack.back().size(), 5u);
    EXPECT_TRUE(frame->document.modified);

    gui::SendCommand(frame.get(), wxID_UNDO);
    ASSERT_EQ(frame->document.frames.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(frame->document.frames[i].GetSize(), wxSize(60, 40));
    EXPECT_EQ(frame->document.frames[2].GetRed(0, 0), 80);
}

TEST(SliceCommand, NoFrameOrCancelChangesNothing)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    // With an empty document the command shows a message and opens no dialog, so no modal answer
    // is queued here.
    gui::SendCommand(frame.get(), ID_SLICE);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Select the frame that contains the sprite sheet.");
    EXPECT_EQ(prompts.messages[0].caption, "Slice");

    frame->document.frames.push_back(gui::SolidFrame(64, 64, *wxBLUE));
    frame->grid->Reload(false);
    prompts.modalAnswers.push_back([](wxDialog&) { return wxID_CANCEL; });
    gui::SendCommand(frame.get(), ID_SLICE);
    EXPECT_EQ(frame->document.frames.size(), 1u);
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
}

// Cancel pressed in the progress dialog while the pieces are cut.
TEST(SliceCommand, ACancelledSliceChangesNothing)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    gui::ImmediateProgress immediate;
    frame->document.frames.push_back(gui::SolidFrame(64, 64, *wxBLUE));
    frame->grid->Reload(false);
    frame->grid->SelectOnly(0, true);
    // Declared outside the answer because it has to live on while the command cuts the pieces,
    // after the slice dialog has been answered.
    std::unique_ptr<gui::CancelWhenProgressShows> cancel;
    prompts.modalAnswers.push_back([&](wxDialog& d) {
        auto& dialog = dynamic_cast<SliceDialog&>(d);
        // Pieces of 4 x 4 from a 64 x 64 sheet make 16 * 16 = 256, the full count.
        Type(dialog, dialog.widthSpin, 4);
        Type(dialog, dialog.heightSpin, 4);
        Type(dialog, dialog.countSpin, 256);
        PressOk(dialog);
        cancel = std::make_unique<gui::CancelWhenProgressShows>();
        return wxID_OK;
    });
    gui::SendCommand(frame.get(), ID_SLICE);

    // Without this check the test could pass with nothing cancelled. The null test comes first, as
    // cancel stays empty if the slice dialog was not opened.
    ASSERT_TRUE(cancel && cancel->pressed) << "the progress dialog was not shown";
    ASSERT_EQ(frame->document.frames.size(), 1u);
    EXPECT_EQ(frame->document.frames[0].GetSize(), wxSize(64, 64));
    EXPECT_TRUE(frame->document.undoStack.empty());
    EXPECT_FALSE(frame->document.modified);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(frame->IsEnabled());
}
