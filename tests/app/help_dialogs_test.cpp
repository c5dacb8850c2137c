/*
 * Opens the user guide and the about box from the main window and checks their contents and window
 * styles. Each test first queues callbacks in the scripted prompts. When a modal dialog opens, a
 * callback receives it, copies out what the test needs and returns wxID_OK as its answer. Most
 * checks then run on those copies, after the command has returned.
 */
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/user_guide_dialog.h"
#include "support/gui_harness.h"
#include "views/sprite_grid_panel.h"

namespace {

// A copy of the dialog's state, so the checks do not depend on the dialog still existing. The
// caret starts at -1, which cannot pass for the expected position 0 if no text field was found.
struct Shown {
    bool isGuide = false;
    wxString title, text;
    long dialogStyle = 0, textStyle = 0;
    bool fixedWidth = false;
    long caret = -1;
    wxSize minSize;
};

Shown Inspect(wxDialog& dialog)
{
    Shown shown;
    shown.isGuide = dynamic_cast<HelpDialog*>(&dialog) != nullptr;
    shown.title = dialog.GetTitle();
    shown.dialogStyle = dialog.GetWindowStyleFlag();
    shown.minSize = dialog.GetMinSize();
    // The field is looked up by its window name. If it is missing or not a text control, the cast
    // gives null and the text members keep their defaults.
    if (auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow("text"))) {
        shown.text = text->GetValue();
        shown.textStyle = text->GetWindowStyleFlag();
        shown.fixedWidth = text->GetFont().IsFixedWidth();
        shown.caret = text->GetInsertionPoint();
    }
    return shown;
}

}  // namespace

TEST(HelpDialogs, F1MenuItemAndToolbarToolOpenTheSameGuide)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    std::vector<Shown> shown;
    // One answer for each of the four ways to open the guide.
    for (int i = 0; i < 4; ++i)
        prompts.modalAnswers.push_back([&](wxDialog& dialog) {
            shown.push_back(Inspect(dialog));
            return wxID_OK;
        });

    // The F1 key, pressed in the main window, goes through the menu's accelerator.
    frame->Raise();
    frame->grid->SetFocus();
    // Simulated keys go to whichever window has the focus, so the test waits until the grid really
    // holds it.
    ASSERT_TRUE(gui::PumpUntil([&] { return frame->IsActive() && wxWindow::FindFocus() == frame->grid; }));
    wxUIActionSimulator keys;
    keys.Char(WXK_F1);
    // The key press arrives through the event loop, so events must be pumped until the dialog has
    // been seen. The three routes below are counted without pumping.
    ASSERT_TRUE(gui::PumpUntil([&] { return shown.size() == 1; })) << "F1 opened nothing";
    gui::SendCommand(frame.get(), ID_USER_GUIDE);            // Help > User Guide
    frame->GetToolBar()->OnLeftClick(ID_USER_GUIDE, false);  // the toolbar's help tool
    gui::SendCommand(frame.get(), wxID_HELP);                // the toolkit's own help command

    ASSERT_EQ(shown.size(), 4u);
    for (const Shown& s : shown) {
        EXPECT_TRUE(s.isGuide);
        EXPECT_EQ(s.title, "User Guide");
        EXPECT_EQ(s.text, wxString::FromAscii(UserGuideText()));
        EXPECT_TRUE(s.text.StartsWith("SPRITES AND BACKGROUNDS\n-----------------------\n"));
        EXPECT_TRUE(s.text.EndsWith("(On macOS, use Cmd in place of Ctrl.)\n"));
        EXPECT_TRUE(s.dialogStyle & wxRESIZE_BORDER);
        // Read-only, unwrapped and monospaced, so the shortcut columns line up.
        EXPECT_TRUE(s.textStyle & wxTE_READONLY);
        EXPECT_TRUE(s.textStyle & wxHSCROLL);
        EXPECT_TRUE(s.fixedWidth);
        EXPECT_EQ(s.caret, 0) << "the guide must open at its start";
        // It cannot shrink below the fitted 640 x 460 text field and borders.
        EXPECT_GE(s.minSize.x, 640 + 24);
        // With the allowance of 24 for borders, the minimum must be at least 664 by 484.
        EXPECT_GE(s.minSize.y, 460 + 24);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(HelpDialogs, AboutShowsNameVersionAndAddress)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    wxString title;
    long style = 0;
    std::vector<wxString> labels;
    prompts.modalAnswers.push_back([&](wxDialog& dialog) {
        EXPECT_NE(dynamic_cast<AboutDialog*>(&dialog), nullptr);
        title = dialog.GetTitle();
        style = dialog.GetWindowStyleFlag();
        // Labels are gathered in child order, so the indexes below also check that name, version
        // and address come in that order.
        for (wxWindow* child : dialog.GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                labels.push_back(label->GetLabel());
        return wxID_OK;
    });
    gui::SendCommand(frame.get(), wxID_ABOUT);

    EXPECT_EQ(title, "About Quorvel");
    EXPECT_FALSE(style & wxRESIZE_BORDER);
    // Stops the test here on a wrong count, before labels are read by index.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], "Quorvel");
    EXPECT_EQ(labels[1], "Version 1.3.0");
    EXPECT_TRUE(labels[2].StartsWith("https://"));
}
