/*
 * Checks the main window's structure and behaviour: its menus, toolbar, status bar and split view,
 * the enabling of commands, and its teardown. The enabling tests change the document, selection
 * and undo stacks directly and ask for the command state again, so no dialogs are involved. Labels
 * are checked by id in one test and positions in another, so a moved item and a renamed one fail
 * in different places. The last test creates its own window because it has to delete it while
 * still watching.
 */
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "support/gui_harness.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

namespace {

// One command and the exact text its menu item must carry.
struct MenuItemCase {
    int id;
    const char* label;  // with mnemonic and accelerator, as built
};

// Items are looked up by id, so the order here is free. In a label, & marks the mnemonic and the
// text after the tab is the accelerator. Submenu titles are not listed, as the order test compares
// them.
const MenuItemCase kMenuItems[] = {
    {wxID_NEW, "&New\tCtrl+N"},
    {wxID_OPEN, "&Open...\tCtrl+O"},
    {wxID_SAVE, "&Save\tCtrl+S"},
    {wxID_SAVEAS, "Save &As...\tCtrl+Shift+S"},
    {ID_IMPORT_FRAMES, "&Import Frames...\tCtrl+I"},
    {ID_EXPORT_SELECTED, "&Export Selected Frames...\tCtrl+E"},
    {ID_EXPORT_ALL, "Export &All Frames..."},
    {wxID_EXIT, "E&xit\tCtrl+Q"},
    {wxID_UNDO, "&Undo\tCtrl+Z"},
    {wxID_REDO, "&Redo\tCtrl+Shift+Z"},
    {ID_DUPLICATE_FRAMES, "&Duplicate\tCtrl+D"},
    {wxID_DELETE, "Delete\tDel"},
    {wxID_SELECTALL, "Select &All\tCtrl+A"},
    {ID_REPLACE_IMAGE, "&Replace Frame Image..."},
    {ID_MOVE_UP, "Move &Up\tCtrl+["},
    {ID_MOVE_DOWN, "Move &Down\tCtrl+]"},
    {ID_SLICE, "&Slice Into Frames..."},
    {ID_HSL_TO_TINT, "&HSL to TINT..."},
    {ID_PIXEL_565, "RGB 565 (default)"},
    {ID_PIXEL_555, "RGB 555"},
    {ID_ZOOM_IN, "Zoom &In\tCtrl++"},
    {ID_ZOOM_OUT, "Zoom &Out\tCtrl+-"},
    {ID_ZOOM_FIT, "Zoom to &Fit\tCtrl+0"},
    {ID_THEME_SYSTEM, "Match &System"},
    {ID_THEME_LIGHT, "&Light"},
    {ID_THEME_DARK, "&Dark"},
    {ID_USER_GUIDE, "&User Guide\tF1"},
    {wxID_ABOUT, "&About Quorvel"},
};

// Enabling depends on how many frames there are and how many are selected, so the picture itself
// does not matter.
wxImage OneFrame()
{
    return gui::SolidFrame(8, 8, *wxRED);
}

}  // namespace

TEST(MainWindow, BuildsMenusToolbarStatusBarAndSplitView)
{
    gui::MainFrameFixture frame;
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Stops the test on a wrong count, since the loop below indexes five menus.
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"&File", "&Edit", "F&rame", "&View", "&Help"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    for (const auto& item : kMenuItems) {
        // The menu bar's search goes into submenus too, which is how the pixel format and
        // appearance items are found.
        wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_NE(found, nullptr) << item.label;
        EXPECT_EQ(found->GetItemLabel(), item.label);
    }
    EXPECT_NE(frame->recentMenu, nullptr);
    EXPECT_TRUE(bar->IsChecked(ID_PIXEL_565));
    EXPECT_TRUE(bar->IsChecked(ID_THEME_SYSTEM));

    wxToolBar* tools = frame->GetToolBar();
    ASSERT_EQ(tools, frame->toolbar);
    const int toolIds[] = {wxID_NEW, wxID_OPEN, wxID_SAVE, ID_IMPORT_FRAMES, ID_EXPORT_SELECTED,
                           ID_DUPLICATE_FRAMES, wxID_DELETE, ID_ZOOM_IN, ID_ZOOM_OUT, ID_USER_GUIDE};
    for (int id : toolIds)
        EXPECT_NE(tools->FindById(id), nullptr) << id;
    EXPECT_EQ(tools->GetToolShortHelp(ID_USER_GUIDE), "User Guide");
    EXPECT_EQ(tools->GetToolShortHelp(wxID_NEW), "");
    EXPECT_EQ(frame->toolBitmapSize, wxSize(20, 20));

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 3);

    ASSERT_NE(frame->grid, nullptr);
    ASSERT_NE(frame->preview, nullptr);
    // The splitter is reached as the grid's parent; the cast gives null if the grid sits in
    // another kind of window.
    auto* splitter = dynamic_cast<wxSplitterWindow*>(frame->grid->GetParent());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetWindow1(), frame->grid);
    EXPECT_EQ(splitter->GetWindow2(), frame->preview);
    EXPECT_EQ(splitter->GetMinimumPaneSize(), 160);
    // Comparing addresses shows that the views look at the document's own data and not at a copy.
    // They therefore have to let go of it before it is destroyed.
    EXPECT_EQ(frame->preview->frames, &frame->document.frames);
    EXPECT_EQ(frame->grid->document, &frame->document);
}

// Order matters to users: each menu and the toolbar, item by item, with the
// separators and submenus where they stand (0 marks a separator).
TEST(MainWindow, MenusAndToolbarAreInOrder)
{
    gui::MainFrameFixture frame;
    // Flattens a menu to pairs of id and label: 0 for a separator, -1 with the title for a
    // submenu, and the id with an empty label for a command, whose text the table test already
    // covers.
    auto lines = [](const wxMenu* menu) {
        std::vector<std::pair<int, wxString>> out;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                out.push_back({0, ""});
            else if (item->IsSubMenu())
                out.push_back({-1, item->GetItemLabel()});
            else
                out.push_back({item->GetId(), ""});
        }
        return out;
    };
    using Lines = std::vector<std::pair<int, wxString>>;
    // One row for each menu, in the order of the menu bar.
    const Lines expected[] = {
        {{wxID_NEW, ""}, {wxID_OPEN, ""}, {-1, "Open &Recent"}, {wxID_SAVE, ""}, {wxID_SAVEAS, ""}, {0, ""},
         {ID_IMPORT_FRAMES, ""}, {ID_EXPORT_SELECTED, ""}, {ID_EXPORT_ALL, ""}, {0, ""}, {wxID_EXIT, ""}},
        {{wxID_UNDO, ""}, {wxID_REDO, ""}, {0, ""}, {ID_DUPLICATE_FRAMES, ""}, {wxID_DELETE, ""},
         {wxID_SELECTALL, ""}},
        {{ID_REPLACE_IMAGE, ""}, {ID_MOVE_UP, ""}, {ID_MOVE_DOWN, ""}, {0, ""}, {ID_SLICE, ""},
         {ID_HSL_TO_TINT, ""}, {0, ""}, {-1, "16-bit Pixel Format"}},
        {{ID_ZOOM_IN, ""}, {ID_ZOOM_OUT, ""}, {ID_ZOOM_FIT, ""}, {0, ""}, {-1, "&Appearance"}},
        {{ID_USER_GUIDE, ""}, {0, ""}, {wxID_ABOUT, ""}},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < 5; ++m)
        EXPECT_EQ(lines(bar->GetMenu(m)), expected[m]) << m;
    // An item's GetMenu returns the menu that holds it, here the submenu, so position 1 is the
    // entry right after RGB 565.
    const wxMenuItem* pixel = bar->FindItem(ID_PIXEL_565)->GetMenu()->FindItemByPosition(1);
    EXPECT_EQ(pixel->GetId(), ID_PIXEL_555);
    EXPECT_TRUE(pixel->IsRadio());
    const wxMenu* looks = bar->FindItem(ID_THEME_SYSTEM)->GetMenu();
    EXPECT_EQ(lines(looks), (Lines{{ID_THEME_SYSTEM, ""}, {ID_THEME_LIGHT, ""}, {ID_THEME_DARK, ""}}));

    const std::pair<int, const char*> tools[] = {
        {wxID_NEW, "New"}, {wxID_OPEN, "Open"}, {wxID_SAVE, "Save"}, {0, ""},
        {ID_IMPORT_FRAMES, "Import"}, {ID_EXPORT_SELECTED, "Export"}, {0, ""},
        {ID_DUPLICATE_FRAMES, "Duplicate"}, {wxID_DELETE, "Delete"}, {0, ""},
        {ID_ZOOM_IN, "Zoom In"}, {ID_ZOOM_OUT, "Zoom Out"}, {0, ""},
        {ID_USER_GUIDE, "User Guide"},
    };
    wxToolBar* toolbar = frame->toolbar;
    // The count must match before tools are fetched by position. Separators count as tools, hence
    // the entries with id 0.
    ASSERT_EQ(toolbar->GetToolsCount(), std::size(tools));
    for (size_t i = 0; i < std::size(tools); ++i) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(int(i));
        if (tools[i].first == 0) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), tools[i].first) << i;
        EXPECT_EQ(tool->GetLabel(), tools[i].second) << i;
    }
    // The tools carry labels, but the toolbar does not draw them beside the icons.
    EXPECT_FALSE(toolbar->HasFlag(wxTB_TEXT));

    wxStatusBar* status = frame->GetStatusBar();
    // Negative widths are shares of the free space: of 500 pixels, the fields would get 200, 100
    // and 200.
    EXPECT_EQ(status->GetStatusWidth(0), -2);
    EXPECT_EQ(status->GetStatusWidth(1), -1);
    EXPECT_EQ(status->GetStatusWidth(2), -2);
}

TEST(MainWindow, EnableRulesFollowTheDocumentAndSelection)
{
    gui::MainFrameFixture frame;
    // Checked while the document is still empty, so these commands need neither frames nor a
    // selection.
    const int alwaysOn[] = {wxID_NEW, wxID_OPEN, ID_IMPORT_FRAMES, wxID_SELECTALL, ID_ZOOM_IN, ID_ZOOM_OUT,
                            ID_ZOOM_FIT, ID_HSL_TO_TINT};
    const int needFrames[] = {wxID_SAVE, wxID_SAVEAS, ID_EXPORT_ALL};
    const int needSelection[] = {wxID_DELETE, ID_EXPORT_SELECTED, ID_DUPLICATE_FRAMES, ID_MOVE_UP, ID_MOVE_DOWN};
    const int needOne[] = {ID_REPLACE_IMAGE, ID_SLICE};

    for (int id : alwaysOn)
        EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), id)) << id;
    for (int id : needFrames)
        EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), id)) << id;
    for (int id : needSelection)
        EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), id)) << id;
    for (int id : needOne)
        EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), id)) << id;
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_UNDO));
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_REDO));

    // Puts one entry on the undo stack, which enables Undo while Redo stays off.
    frame->document.PushUndo();
    frame->document.frames = {OneFrame(), OneFrame()};
    // Two selected frames satisfy the commands that need a selection but not those that need
    // exactly one.
    frame->grid->selection = {0, 1};
    for (int id : needFrames)
        EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), id)) << id;
    for (int id : needSelection)
        EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), id)) << id;
    for (int id : needOne)
        EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), id)) << id;
    EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), wxID_UNDO));
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_REDO));

    frame->grid->selection = {1};
    for (int id : needOne)
        EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), id)) << id;

    // Editing the stacks directly shows that Undo and Redo each follow their own stack.
    frame->document.redoStack.push_back({});
    frame->document.undoStack.clear();
    EXPECT_FALSE(gui::IsCommandEnabled(frame.get(), wxID_UNDO));
    EXPECT_TRUE(gui::IsCommandEnabled(frame.get(), wxID_REDO));
}

TEST(MainWindow, ToolbarFollowsTheEnableRules)
{
    gui::MainFrameFixture frame;
    // Tools change state only when update events are handled, normally in idle time. The test
    // sends them itself, down to the child windows, and must do so again after changing the
    // document.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->toolbar->GetToolEnabled(wxID_SAVE));
    EXPECT_FALSE(frame->toolbar->GetToolEnabled(wxID_DELETE));
    EXPECT_TRUE(frame->toolbar->GetToolEnabled(wxID_OPEN));
    frame->document.frames = {OneFrame()};
    frame->grid->selection = {0};
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->toolbar->GetToolEnabled(wxID_SAVE));
    EXPECT_TRUE(frame->toolbar->GetToolEnabled(wxID_DELETE));
}

TEST(MainWindow, DestructionCutsTheViewsLooseFromTheDocument)
{
    // Created with new instead of the fixture, because the test deletes the window itself.
    auto* frame = new MainFrame();
    frame->Show();
    gui::Pump(20);
    SpriteGridPanel* grid = frame->grid;
    PreviewPanel* preview = frame->preview;
    // Starts as false, so the test also fails if the handler below is not called for the grid.
    bool gridAfterDocument = false;
    // The views outlive the document by a moment; they must not reach it.
    grid->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        // Destroy events of child windows travel up to their parents, so those that are not the
        // grid's own are passed over.
        if (event.GetWindow() == grid)
            gridAfterDocument = grid->document == nullptr && preview->frames == nullptr;
        event.Skip();
    });
    // The frame's own members, the document among them, are destroyed before the base class
    // destroys the child windows, so the handler runs when the document has already gone.
    delete frame;
    EXPECT_TRUE(gridAfterDocument);
}
