/*
 * Sends undo, redo, zoom and menu commands to a MainFrame and checks the document, the grid, the
 * preview and the status bar afterwards. Small numbered frames let a test tell which image ended
 * up where. Most tests fill the document's frames directly and then call the grid's Reload, since
 * the grid does not learn of such a change by itself. The later tests follow the callbacks between
 * grid and preview: a selection made in the grid stops playback, while a step made by the preview
 * moves the grid's selection and plays on.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "app/command_ids.h"
#include "app/frame_menu.h"
#include "app/main_frame.h"
#include "support/gui_harness.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

namespace {

// Frame k of the edit sequence: a 1 x 1 pixel whose colour says k.
wxImage NumberedFrame(int k)
{
    // Red holds the low byte and green the next one, so k = 300 gives red 44 and green 1. Numbers
    // stay distinct up to 65535.
    return gui::SolidFrame(1, 1, wxColour((unsigned char)k, (unsigned char)(k / 256), 7));
}

// The inverse of NumberedFrame: red 44 and green 1 give 44 + 256 = 300.
int FrameNumber(const wxImage& frame)
{
    return frame.GetRed(0, 0) + 256 * frame.GetGreen(0, 0);
}

// An edit as every frame command makes it: one snapshot, then the change.
void AppendFrameAsEdit(MainFrame& frame, int k)
{
    // The snapshot must be taken before the frame is added, or undo would bring back the state
    // that already has it.
    frame.document.PushUndo();
    frame.document.frames.push_back(NumberedFrame(k));
    frame.grid->Reload(false);
}

// The id and raw label of one menu item, copied so that they can be compared after the menu has
// closed.
struct MenuLine {
    int id;
    wxString label;
};

std::vector<MenuLine> Lines(const wxMenu& menu)
{
    std::vector<MenuLine> lines;
    for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
        const wxMenuItem* item = menu.FindItemByPosition(i);
        lines.push_back({item->IsSeparator() ? int(wxID_SEPARATOR) : item->GetId(), item->GetItemLabel()});
    }
    return lines;
}

// Separators are equal whatever their labels; other items need the same id and the same label.
// Comparing two vectors of lines finds this operator because it sits in the same namespace as
// MenuLine.
bool operator==(const MenuLine& a, const MenuLine& b)
{
    return a.id == b.id && (a.id == wxID_SEPARATOR || a.label == b.label);
}

// GoogleTest finds this by argument type and uses it to print the lines when a comparison fails.
void PrintTo(const MenuLine& line, std::ostream* os)
{
    *os << line.id << " " << line.label.ToStdString();
}

const MenuLine kSeparator{wxID_SEPARATOR, ""};

}  // namespace

TEST(ViewCommands, HundredEditsUndoneAndRedoneAndTheOldestDropped)
{
    gui::MainFrameFixture frame;
    gui::ScriptedPrompts prompts;
    constexpr int limit = int(SpriteDocument::kUndoLimit);
    for (int k = 1; k <= limit; ++k)
        AppendFrameAsEdit(*frame, k);
    // Copying a wxImage shares its pixel data, so these copies can later show whether redo brought
    // back the same images.
    const std::vector<wxImage> afterAll = frame->document.frames;

    for (int i = 0; i < limit; ++i)
        gui::SendCommand(frame.get(), wxID_UNDO);
    EXPECT_TRUE(frame->document.frames.empty());
    EXPECT_TRUE(frame->document.undoStack.empty());
    // Each undo moves one state from the undo stack to the redo stack, so the total stays the
    // same.
    EXPECT_EQ(frame->document.redoStack.size(), size_t(limit));
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_UNDO));
    EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), wxID_REDO));
    gui::SendCommand(frame.get(), wxID_UNDO);  // nothing left: no change
    EXPECT_EQ(frame->document.redoStack.size(), size_t(limit));

    for (int i = 0; i < limit; ++i)
        gui::SendCommand(frame.get(), wxID_REDO);
    ASSERT_EQ(frame->document.frames.size(), size_t(limit));
    // IsSameAs compares the shared data and not the pixels, so an equal but separate image would
    // fail.
    for (size_t i = 0; i < size_t(limit); ++i)  // the very same images, no copies
        EXPECT_TRUE(frame->document.frames[i].IsSameAs(afterAll[i])) << i;
    EXPECT_TRUE(frame->document.redoStack.empty());
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_REDO));

    // One edit more than the stack holds. The size stays at the limit because the oldest snapshot,
    // the empty document, is dropped.
    AppendFrameAsEdit(*frame, limit + 1);
    EXPECT_EQ(frame->document.undoStack.size(), size_t(limit));
    // There are limit + 1 frames now and each undo removes one, so limit undos leave one frame,
    // the one numbered 1.
    for (int i = 0; i < limit; ++i)
        gui::SendCommand(frame.get(), wxID_UNDO);
    // The state before the first edit is gone; the oldest kept is after it.
    ASSERT_EQ(frame->document.frames.size(), 1u);
    EXPECT_EQ(FrameNumber(frame->document.frames[0]), 1);
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_UNDO));
    EXPECT_EQ(frame->document.undoStack.size() + frame->document.redoStack.size(), size_t(limit));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(ViewCommands, UndoAndRedoMoveOnlyFramesAndAlwaysMarkModified)
{
    gui::MainFrameFixture frame;
    frame->document.path = "/work/walk.c16";
    frame->document.format = SpriteFormatC16;
    frame->document.is555 = 1;
    frame->document.frames = {NumberedFrame(1), NumberedFrame(2), NumberedFrame(3)};
    frame->grid->Reload(false);
    // Delete the last two, as a command would, then save.
    frame->document.PushUndo();
    frame->document.frames.resize(1);
    frame->grid->SelectOnly(0, true);
    // Clearing the flag stands in for the save, so the state with one frame counts as the saved
    // one.
    frame->document.modified = false;

    gui::SendCommand(frame.get(), wxID_UNDO);
    ASSERT_EQ(frame->document.frames.size(), 3u);
    // Undo brings back frames and not an older selection: frame 0 was selected before and still
    // is.
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{0});
    EXPECT_EQ(frame->grid->current, 0);
    EXPECT_TRUE(frame->document.modified);
    EXPECT_EQ(frame->GetTitle(), "walk.c16 * - Quorvel");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "3 frames  |  frame 0: 1 x 1");

    // Back at the saved state, still modified.
    frame->document.modified = false;
    gui::SendCommand(frame.get(), wxID_REDO);
    EXPECT_EQ(frame->document.frames.size(), 1u);
    EXPECT_TRUE(frame->document.modified);
    EXPECT_EQ(frame->GetTitle(), "walk.c16 * - Quorvel");
    // Path, format and is555 are not part of what undo and redo exchange.
    EXPECT_EQ(frame->document.path, "/work/walk.c16");
    EXPECT_EQ(frame->document.format, SpriteFormatC16);
    EXPECT_EQ(frame->document.is555, 1);

    // Undo, then a new edit: nothing left to redo.
    gui::SendCommand(frame.get(), wxID_UNDO);
    // The undo has restored three frames and this edit adds a fourth. It also empties the redo
    // stack, so the redo sent below must leave the count at 4.
    AppendFrameAsEdit(*frame, 4);
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_REDO));
    gui::SendCommand(frame.get(), wxID_REDO);
    EXPECT_EQ(frame->document.frames.size(), 4u);
}

TEST(ViewCommands, ZoomCommands)
{
    // A size of (0, 0) marks the cases without a frame.
    const wxSize none(0, 0), wide(200, 150), tall(50, 250);
    // One starting state, one command and the state expected after it. Zooming in or out ends fit
    // mode even where the factor is already at its limit. For the fit cases, 200 x 2 = 400 fits a
    // width of 555 but 200 x 3 = 600 does not, and 250 x 2 = 500 fits a height of 637 but 750 does
    // not.
    struct Case {
        int command;
        int zoom;
        bool fit;
        wxSize image;  // (0, 0): no frame shown
        int expectedZoom;
        bool expectedFit;
    } cases[] = {
        {ID_ZOOM_IN, 4, true, wide, 5, false},
        {ID_ZOOM_IN, 32, true, wide, 32, false},
        {ID_ZOOM_OUT, 1, true, wide, 1, false},
        {ID_ZOOM_OUT, 9, false, wide, 8, false},
        // No frame shown: the factor still moves and fitting goes off.
        {ID_ZOOM_IN, 4, true, none, 5, false},
        {ID_ZOOM_OUT, 4, true, none, 3, false},
        // Out-of-range values written elsewhere come back within 1 to 32.
        {ID_ZOOM_IN, 40, false, wide, 32, false},
        // Zoom to Fit needs a frame; the canvas is about 555 x 637 here, so
        // the width limits the wide frame to 2 and the height the tall one.
        {ID_ZOOM_FIT, 7, false, none, 7, false},
        {ID_ZOOM_FIT, 7, false, wide, 2, true},
        {ID_ZOOM_FIT, 7, false, tall, 2, true},
    };
    gui::MainFrameFixture frame;
    PreviewCanvas* canvas = frame->preview->canvas;
    for (const auto& c : cases) {
        const bool image = c.image != none;
        SCOPED_TRACE(testing::Message() << c.command << " from " << c.zoom << " image " << c.image.x << "x"
                                        << c.image.y);
        // An empty wxImage is the state of a canvas that shows no frame.
        canvas->image = image ? gui::SolidFrame(c.image.x, c.image.y, *wxRED) : wxImage();
        canvas->zoom = c.zoom;
        canvas->fitToWindow = c.fit;
        gui::SendCommand(frame.get(), c.command);
        EXPECT_EQ(canvas->zoom, c.expectedZoom);
        EXPECT_EQ(canvas->fitToWindow, c.expectedFit);
        // A window's virtual size is not reported smaller than its client area, so at zoom 1 the
        // product would not match. At 8 the wide image takes 1600 x 1200, more than the canvas in
        // both directions.
        if (image && c.command != ID_ZOOM_FIT && canvas->zoom >= 8) {
            EXPECT_EQ(canvas->GetVirtualSize(), wxSize(c.image.x * canvas->zoom, c.image.y * canvas->zoom));
        }
    }
}

// Which items show is a window-free rule tested headless; this is their ids and labels.
TEST(ViewCommands, FrameMenuItems)
{
    const MenuLine replace{ID_REPLACE_IMAGE, "Replace Image..."}, exportSel{ID_EXPORT_SELECTED,
                                                                             "Export Selected Frames..."},
        tint{ID_HSL_TO_TINT, "HSL to TINT..."}, duplicate{ID_DUPLICATE_FRAMES, "Duplicate"},
        remove{wxID_DELETE, "Delete"}, slice{ID_SLICE, "Slice Into Frames..."},
        import{ID_IMPORT_FRAMES, "Import Frames..."};
    // An index of -1 with nothing selected is a click beside the frames, which leaves just the
    // import item.
    struct Case {
        int index;
        size_t selected;
        std::vector<MenuLine> lines;
    } cases[] = {
        {0, 1, {replace, exportSel, tint, duplicate, remove, kSeparator, slice, kSeparator, import}},
        {-1, 0, {import}},
    };
    for (const auto& c : cases) {
        const auto menu = BuildFrameMenu(c.index, c.selected);
        EXPECT_EQ(Lines(*menu), c.lines) << c.index << " " << c.selected;
    }
}

TEST(ViewCommands, FrameMenuFollowsTheEnableRules)
{
    gui::MainFrameFixture frame;
    frame->document.frames = {NumberedFrame(1), NumberedFrame(2), NumberedFrame(3)};
    frame->grid->Reload(false);

    // Assigned directly, so no selection callback runs; the enable rules read the selection when
    // the menu is updated.
    frame->grid->selection = {0, 2};
    auto menu = BuildFrameMenu(0, 2);
    // Sends update events for the items to the frame, whose rules then set the enabled state.
    menu->UpdateUI(frame.get());
    for (int id : std::initializer_list<int>{ID_EXPORT_SELECTED, ID_HSL_TO_TINT, ID_DUPLICATE_FRAMES, int(wxID_DELETE), ID_IMPORT_FRAMES})
        EXPECT_TRUE(menu->IsEnabled(id)) << id;

    frame->grid->selection = {1};
    menu = BuildFrameMenu(1, 1);
    menu->UpdateUI(frame.get());
    for (int id : std::initializer_list<int>{ID_REPLACE_IMAGE, ID_SLICE, int(wxID_DELETE)})
        EXPECT_TRUE(menu->IsEnabled(id)) << id;

    // Should the selection be gone by the time the menu shows, the rules win.
    frame->grid->selection.clear();
    // The menu is still the one built for a single frame. Its items stay and only their state is
    // worked out again. Importing needs no selection, and HSL to TINT stays enabled while there
    // are frames.
    menu->UpdateUI(frame.get());
    for (int id : std::initializer_list<int>{ID_REPLACE_IMAGE, ID_SLICE, ID_EXPORT_SELECTED, ID_DUPLICATE_FRAMES, int(wxID_DELETE)})
        EXPECT_FALSE(menu->IsEnabled(id)) << id;
    EXPECT_TRUE(menu->IsEnabled(ID_IMPORT_FRAMES));
    EXPECT_TRUE(menu->IsEnabled(ID_HSL_TO_TINT));
}

TEST(ViewCommands, ARightClickShowsTheMenuAndLeavesTheSelection)
{
    gui::MainFrameFixture frame;
    frame->document.frames = {NumberedFrame(1), NumberedFrame(2)};
    frame->grid->Reload(false);
    frame->grid->selection = {0, 1};

    // Close the menu as soon as it is up, noting what it held.
    std::vector<MenuLine> shown;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        wxMenu* menu = event.GetMenu();
        // Only the first menu to open is noted, so a later event cannot overwrite the result.
        if (menu && shown.empty()) {
            shown = Lines(*menu);
            // Queued and not done at once, so that the menu finishes opening before it is closed.
            frame->CallAfter([menu] { gtk_menu_popdown(GTK_MENU(menu->m_menu)); });
        }
        // Lets the frame's own handlers see the event as well.
        event.Skip();
    });
    wxTimer fallback;  // should the menu never report itself, close it anyway
    fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (GList* l = gtk_window_list_toplevels(); l; l = l->next)
            if (GTK_IS_WINDOW(l->data) && gtk_window_get_window_type(GTK_WINDOW(l->data)) == GTK_WINDOW_POPUP)
                gtk_widget_hide(GTK_WIDGET(l->data));
    });
    // Started before the menu is requested, because the request may not return until the menu has
    // closed.
    fallback.StartOnce(2000);

    ASSERT_TRUE(frame->grid->contextMenuRequested);
    // Index -1 means that no frame was hit, so the menu must offer import alone, although two
    // frames are selected.
    frame->grid->contextMenuRequested(-1, frame->grid->GetScreenPosition() + wxPoint(300, 300));
    fallback.Stop();
    EXPECT_EQ(shown, (std::vector<MenuLine>{{ID_IMPORT_FRAMES, "Import Frames..."}}));
    EXPECT_EQ(frame->grid->selection, (std::vector<size_t>{0, 1}));
}

TEST(ViewCommands, GridSelectionStopsPlaybackAndMovesThePreview)
{
    gui::MainFrameFixture frame;
    frame->document.frames = {NumberedFrame(1), NumberedFrame(2), NumberedFrame(3)};
    frame->grid->Reload(false);
    PreviewPanel* preview = frame->preview;
    // Sets up playback by hand. The interval is long and the test runs no event loop, so no step
    // can change the frame in between.
    preview->playing = true;
    preview->timer.Start(1000);

    frame->grid->SelectOnly(2, true);
    EXPECT_FALSE(preview->playing);
    EXPECT_FALSE(preview->timer.IsRunning());
    EXPECT_EQ(preview->current, 2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "3 frames  |  frame 2: 1 x 1");

    // Nothing selected: the preview is emptied and back in fit mode.
    preview->canvas->fitToWindow = false;
    // Zoom and fit flag are moved away from fit mode first, so the check below shows that emptying
    // the selection restores it.
    preview->canvas->zoom = 5;
    // An index of -1 selects nothing.
    frame->grid->SelectOnly(-1, true);
    EXPECT_EQ(preview->current, -1);
    EXPECT_FALSE(preview->canvas->image.IsOk());
    EXPECT_TRUE(preview->canvas->fitToWindow);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "3 frames");
}

TEST(ViewCommands, PreviewFramesBecomeTheGridSelectionWithoutStoppingPlayback)
{
    gui::MainFrameFixture frame;
    frame->document.frames = {NumberedFrame(1), NumberedFrame(2), NumberedFrame(3)};
    frame->grid->Reload(false);
    // Starts with all three selected, so the change to a single frame can be seen.
    frame->grid->selection = {0, 1, 2};
    PreviewPanel* preview = frame->preview;
    preview->playing = true;
    preview->timer.Start(1000);
    bool gridNotified = false;
    auto previous = frame->grid->selectionChanged;
    // Wraps the existing callback and still calls it, so the frame would react as usual if the
    // grid did notify.
    frame->grid->selectionChanged = [&] {
        gridNotified = true;
        previous();
    };

    ASSERT_TRUE(preview->frameChanged);
    // Calls the callback as a playback step would, without waiting for the timer.
    preview->frameChanged(1);
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{1});
    EXPECT_EQ(frame->grid->current, 1);
    EXPECT_TRUE(preview->playing);
    EXPECT_TRUE(preview->timer.IsRunning());
    // The grid must take over the frame silently. Its selection callback would stop playback, as
    // it does for a selection made in the grid.
    EXPECT_FALSE(gridNotified);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "3 frames  |  frame 1: 1 x 1");
    preview->timer.Stop();
}

TEST(ViewCommands, FramesReorderedRefreshTitleAndStatus)
{
    gui::MainFrameFixture frame;
    frame->document.frames = {NumberedFrame(1), gui::SolidFrame(5, 4, *wxRED)};
    frame->document.PushUndo();
    std::swap(frame->document.frames[0], frame->document.frames[1]);
    // After the swap, index 0 holds the 5 x 4 frame that the status text must describe.
    frame->grid->current = 0;
    ASSERT_TRUE(frame->grid->framesMoved);
    frame->grid->framesMoved();
    // The test never sets the modified flag itself, so the star comes from the snapshot or the
    // callback.
    EXPECT_EQ(frame->GetTitle(), "Untitled * - Quorvel");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "2 frames  |  frame 0: 5 x 4");
}

// Needs the real grid and preview.
TEST(ViewCommands, TheGridAndThePreviewFollowEachOther)
{
    gui::MainFrameFixture frame;
    frame->document.frames = {gui::SolidFrame(16, 16, *wxRED), gui::SolidFrame(16, 16, *wxGREEN),
                              gui::SolidFrame(16, 16, *wxBLUE)};
    frame->grid->Reload(false);
    PreviewPanel* preview = frame->preview;
    PreviewCanvas* canvas = preview->canvas;
    // The fit factor depends on the canvas's client size, so the layout must have given it a real
    // width first.
    ASSERT_TRUE(gui::PumpUntil([&] { return canvas->GetClientSize().x > 100; }));

    // A selection shows that frame fitted, whatever zoom was set before.
    canvas->fitToWindow = false;
    canvas->zoom = 1;
    frame->grid->SelectOnly(1, true);
    EXPECT_TRUE(canvas->image.IsSameAs(frame->document.frames[1]));
    EXPECT_TRUE(canvas->fitToWindow);
    EXPECT_EQ(canvas->zoom, canvas->FitZoom());
    // A 16 x 16 frame must come out enlarged, which also shows that the factor of 1 set above was
    // replaced.
    EXPECT_GT(canvas->zoom, 1);

    // Playback: each step becomes the grid's only selection, playing on.
    wxCommandEvent play(wxEVT_BUTTON, ID_PLAY);
    preview->GetEventHandler()->ProcessEvent(play);
    ASSERT_TRUE(preview->playing);
    std::vector<int> seen;
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            // Notes a frame only when it differs from the last one, since the condition is tested
            // many times during one step.
            if (seen.empty() || seen.back() != frame->grid->current)
                seen.push_back(frame->grid->current);
            return seen.size() >= 4;
        },
        3000));
    // Playback starts at the selected frame 1, goes on to 2, wraps round to 0 and reaches 1 again.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(preview->playing);
    EXPECT_EQ(frame->grid->selection, std::vector<size_t>{size_t(frame->grid->current)});

    // A click in the grid stops it.
    frame->grid->ClickSelect(0, false, false);
    EXPECT_FALSE(preview->playing);
    EXPECT_FALSE(preview->timer.IsRunning());
    EXPECT_EQ(preview->current, 0);

    // Emptying the selection keeps the zoom there is, with nothing to fit.
    canvas->zoom = 5;
    frame->grid->SelectOnly(-1, true);
    EXPECT_FALSE(canvas->image.IsOk());
    EXPECT_EQ(canvas->zoom, 5);
}
