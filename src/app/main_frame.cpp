/*
 * Builds the main window and routes its commands. The constructor works out a size, creates the
 * native frame, then adds menus, toolbar, status bar and two panes that share one document: the
 * grid points at the document and the preview at its frame list. The panes report back through
 * callbacks, while menu and toolbar commands arrive through the event table by id. OnUpdateUI
 * greys out commands from the document and the selection. The destructor undoes the links between
 * the panes and the document.
 */
#include "app/main_frame.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "app/appearance.h"
#include "app/command_ids.h"
#include "app/first_show.h"
#include "app/logic/window_size.h"
#include "views/preview_canvas.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"
#include "views/theme_palette.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(wxID_NEW, MainFrame::OnNew)
    EVT_MENU(wxID_OPEN, MainFrame::OnOpen)
    EVT_MENU(wxID_SAVE, MainFrame::OnSave)
    EVT_MENU(wxID_SAVEAS, MainFrame::OnSaveAs)
    EVT_MENU(ID_EXPORT_SELECTED, MainFrame::OnExportSelected)
    EVT_MENU(ID_EXPORT_ALL, MainFrame::OnExportAll)
    EVT_MENU(ID_IMPORT_FRAMES, MainFrame::OnImport)
    EVT_MENU(ID_REPLACE_IMAGE, MainFrame::OnReplaceFrame)
    EVT_MENU(wxID_DELETE, MainFrame::OnDelete)
    EVT_MENU(ID_DUPLICATE_FRAMES, MainFrame::OnDuplicate)
    EVT_MENU(ID_MOVE_UP, MainFrame::OnMoveUp)
    EVT_MENU(ID_MOVE_DOWN, MainFrame::OnMoveDown)
    EVT_MENU(ID_SLICE, MainFrame::OnSlice)
    EVT_MENU(ID_HSL_TO_TINT, MainFrame::OnHslToTint)
    EVT_MENU(wxID_UNDO, MainFrame::OnUndo)
    EVT_MENU(wxID_REDO, MainFrame::OnRedo)
    EVT_MENU(wxID_SELECTALL, MainFrame::OnSelectAll)
    EVT_MENU(ID_ZOOM_IN, MainFrame::OnZoomIn)
    EVT_MENU(ID_ZOOM_OUT, MainFrame::OnZoomOut)
    EVT_MENU(ID_ZOOM_FIT, MainFrame::OnZoomFit)
    EVT_MENU(ID_PIXEL_565, MainFrame::OnPixelFormat)
    EVT_MENU(ID_PIXEL_555, MainFrame::OnPixelFormat)
    EVT_MENU_RANGE(ID_THEME_SYSTEM, ID_THEME_DARK, MainFrame::OnAppearance)
    EVT_MENU_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, MainFrame::OnOpenRecent)
    EVT_MENU(ID_CLEAR_RECENT, MainFrame::OnClearRecent)
    EVT_MENU(ID_USER_GUIDE, MainFrame::OnUserGuide)
    EVT_MENU(wxID_HELP, MainFrame::OnUserGuide)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
    EVT_MENU(wxID_EXIT, MainFrame::OnExit)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_SYS_COLOUR_CHANGED(MainFrame::OnSysColourChanged)
    EVT_UPDATE_UI_RANGE(5000, 6064, MainFrame::OnUpdateUI)
wxEND_EVENT_TABLE()
// clang-format on

double DisplayScale()
{
    // Zero means not measured yet. Each value stored below is positive, so the display is queried
    // on the first call only, and a scale that changes later in the run is not noticed.
    static double kept = 0.0;
    if (kept > 0.0)
        return kept;
    double scale = 1.0;
    if (wxDisplay::GetCount() > 0) {
        wxDisplay display(0u);
        const double factor = display.GetScaleFactor();
        if (factor > 0.0) {
            scale = factor;
        } else {
            // Used when the display gives no scale factor: 96 dots per inch counts as 1.0, so 144
            // gives 1.5. A density below 1 is taken as unknown, which also keeps the result above
            // zero for the cache.
            const wxSize ppi = display.GetPPI();
            scale = ppi.x < 1 ? 1.0 : ppi.x / 96.0;
        }
    }
    kept = scale;
    return kept;
}

MainFrame::MainFrame()
{
    // The size is reckoned in device pixels; GTK wants logical ones, so the
    // scale is applied once, not twice, and the window fits the work area.
    const double scale = DisplayScale();
    // Stays empty when there is no display, and FirstWindowSize then skips the clamp to the work
    // area.
    wxRect workArea;
    double logicalScale = 1.0;
    if (wxDisplay::GetCount() > 0) {
        wxDisplay display(0u);
        workArea = display.GetClientArea();
        // Read afresh instead of taken from DisplayScale, because the two can differ. If the
        // factor is 0 and the density gives 1.5, FirstWindowSize does not divide, and the window
        // asks for 1920 x 1140 before the clamp.
        logicalScale = display.GetScaleFactor();
    }
    const wxSize size = FirstWindowSize(scale, logicalScale, workArea);
    // The base class was default-constructed, so no native window exists until this call. The size
    // had to be known first, and the bars and panes below need the window as their parent.
    wxFrame::Create(nullptr, wxID_ANY, "Quorvel", wxDefaultPosition, size, wxDEFAULT_FRAME_STYLE, "frame");

    // Passing false avoids creating a config object on demand; without one the history is simply
    // not loaded. The config is shared, so its current path is put back after the load. This comes
    // before CreateMenuBar, which ends by rebuilding the recent files menu.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        const wxString oldPath = config->GetPath();
        config->SetPath("/RecentFiles");
        fileHistory.Load(*config);
        config->SetPath(oldPath);
    }
    settingsRetry.Bind(wxEVT_TIMER, &MainFrame::OnSettingsRetry, this);

    CreateMenuBar();

    toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "toolbar");
    // Must be set before the first call of art, which reads the member each time it fetches a
    // bitmap.
    toolBitmapSize = wxSize(20, 20);
    toolbar->SetToolBitmapSize(toolBitmapSize);
    auto art = [this](const wxArtID& id) {
        return wxBitmapBundle(wxArtProvider::GetBitmap(id, wxART_TOOLBAR, toolBitmapSize));
    };
    toolbar->AddTool(wxID_NEW, "New", art(wxART_NEW), wxEmptyString);
    toolbar->AddTool(wxID_OPEN, "Open", art(wxART_FILE_OPEN), wxEmptyString);
    toolbar->AddTool(wxID_SAVE, "Save", art(wxART_FILE_SAVE), wxEmptyString);
    toolbar->AddSeparator();
    toolbar->AddTool(ID_IMPORT_FRAMES, "Import", art(wxART_FILE_OPEN), wxEmptyString);
    toolbar->AddTool(ID_EXPORT_SELECTED, "Export", art(wxART_FILE_SAVE_AS), wxEmptyString);
    toolbar->AddSeparator();
    toolbar->AddTool(ID_DUPLICATE_FRAMES, "Duplicate", art(wxART_COPY), wxEmptyString);
    toolbar->AddTool(wxID_DELETE, "Delete", art(wxART_DELETE), wxEmptyString);
    toolbar->AddSeparator();
    toolbar->AddTool(ID_ZOOM_IN, "Zoom In", art(wxART_PLUS), wxEmptyString);
    toolbar->AddTool(ID_ZOOM_OUT, "Zoom Out", art(wxART_MINUS), wxEmptyString);
    toolbar->AddSeparator();
    toolbar->AddTool(ID_USER_GUIDE, "User Guide", MakeHelpIcon(ThemeGlyph(), toolBitmapSize), "User Guide");
    // Tools added to the bar do not show until it is realized, so this follows the last AddTool.
    toolbar->Realize();

    CreateStatusBar(3, wxSTB_DEFAULT_STYLE, 0, "status_line");
    // Negative widths are shares of the space, not pixels: of 500 pixels the fields get about 200,
    // 100 and 200.
    const int widths[3] = {-2, -1, -2};
    SetStatusWidths(3, widths);

    auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_3D | wxSP_LIVE_UPDATE, "splitter");
    grid = new SpriteGridPanel(splitter, &document);
    preview = new PreviewPanel(splitter, &document.frames);
    // A negative sash position counts from the right edge, so the preview starts about 560 pixels
    // wide and the grid takes the rest.
    splitter->SplitVertically(grid, preview, -560);
    // A minimum above zero also keeps the user from dragging the sash to the edge and so closing a
    // pane.
    splitter->SetMinimumPaneSize(160);

    // These callbacks capture this, so they must not outlive the frame. A callback added here
    // needs a matching reset in the destructor.
    grid->selectionChanged = [this] { OnGridSelectionChanged(); };
    grid->frameActivated = [this](int index) { OnFrameActivated(index); };
    grid->contextMenuRequested = [this](int index, const wxPoint& point) { OnFrameMenuRequested(index, point); };
    grid->framesMoved = [this] { OnFramesReordered(); };
    grid->deleteRequested = [this] { OnDeleteRequested(); };
    grid->filesDropped = [this](const std::vector<wxString>& paths, int index) { OnFilesDropped(paths, index); };
    preview->frameChanged = [this](int index) { OnPreviewFrameChanged(index); };

    UpdateTitle();
    UpdateStatus();
    AllocateBeforeFirstShow(*this);
}

// Members are destroyed when this body ends, but child windows only later, in the base class
// destructor.
MainFrame::~MainFrame()
{
    // The document goes before the child windows that point at it: cut them
    // loose first so nothing they do while dying can reach it.
    if (preview) {
        preview->timer.Stop();
        preview->playing = false;
        preview->frames = nullptr;
        preview->frameChanged = nullptr;
    }
    if (grid) {
        grid->document = nullptr;
        grid->selectionChanged = nullptr;
        grid->frameActivated = nullptr;
        grid->contextMenuRequested = nullptr;
        grid->framesMoved = nullptr;
        grid->deleteRequested = nullptr;
        grid->filesDropped = nullptr;
    }
}

// Items use the same ids as the toolbar and the frame context menu, so one handler and one
// enabling rule serve all of them. Each menu belongs to the menu or bar it is appended to, and the
// frame owns the bar, so nothing is deleted here.
void MainFrame::CreateMenuBar()
{
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N", wxEmptyString);
    file->Append(wxID_OPEN, "&Open...\tCtrl+O", wxEmptyString);
    // Kept in a member so its items can be replaced later; the File menu owns it.
    recentMenu = new wxMenu;
    file->AppendSubMenu(recentMenu, "Open &Recent", wxEmptyString);
    file->Append(wxID_SAVE, "&Save\tCtrl+S", wxEmptyString);
    file->Append(wxID_SAVEAS, "Save &As...\tCtrl+Shift+S", wxEmptyString);
    file->AppendSeparator();
    file->Append(ID_IMPORT_FRAMES, "&Import Frames...\tCtrl+I", wxEmptyString);
    file->Append(ID_EXPORT_SELECTED, "&Export Selected Frames...\tCtrl+E", wxEmptyString);
    file->Append(ID_EXPORT_ALL, "Export &All Frames...", wxEmptyString);
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl+Q", wxEmptyString);

    auto* edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", wxEmptyString);
    edit->Append(wxID_REDO, "&Redo\tCtrl+Shift+Z", wxEmptyString);
    edit->AppendSeparator();
    edit->Append(ID_DUPLICATE_FRAMES, "&Duplicate\tCtrl+D", wxEmptyString);
    edit->Append(wxID_DELETE, "Delete\tDel", wxEmptyString);
    edit->Append(wxID_SELECTALL, "Select &All\tCtrl+A", wxEmptyString);

    auto* frame = new wxMenu;
    frame->Append(ID_REPLACE_IMAGE, "&Replace Frame Image...", wxEmptyString);
    frame->Append(ID_MOVE_UP, "Move &Up\tCtrl+[", wxEmptyString);
    frame->Append(ID_MOVE_DOWN, "Move &Down\tCtrl+]", wxEmptyString);
    frame->AppendSeparator();
    frame->Append(ID_SLICE, "&Slice Into Frames...", wxEmptyString);
    frame->Append(ID_HSL_TO_TINT, "&HSL to TINT...", wxEmptyString);
    frame->AppendSeparator();
    auto* pixel = new wxMenu;
    // Adjacent radio items form one group whose first item starts checked, so 565 is the initial
    // mark.
    pixel->AppendRadioItem(ID_PIXEL_565, "RGB 565 (default)", wxEmptyString);
    pixel->AppendRadioItem(ID_PIXEL_555, "RGB 555", wxEmptyString);
    frame->AppendSubMenu(pixel, "16-bit Pixel Format", wxEmptyString);

    auto* view = new wxMenu;
    view->Append(ID_ZOOM_IN, "Zoom &In\tCtrl++", wxEmptyString);
    view->Append(ID_ZOOM_OUT, "Zoom &Out\tCtrl+-", wxEmptyString);
    view->Append(ID_ZOOM_FIT, "Zoom to &Fit\tCtrl+0", wxEmptyString);
    view->AppendSeparator();
    auto* appearance = new wxMenu;
    appearance->AppendRadioItem(ID_THEME_SYSTEM, "Match &System", wxEmptyString);
    appearance->AppendRadioItem(ID_THEME_LIGHT, "&Light", wxEmptyString);
    appearance->AppendRadioItem(ID_THEME_DARK, "&Dark", wxEmptyString);
    view->AppendSubMenu(appearance, "&Appearance", wxEmptyString);
    // Uses the numbers of ThemeChoiceFromText: 1 is light, 2 is dark, and any other value marks
    // Match System. Check only moves the mark and sends no menu event, so OnAppearance does not
    // run here.
    const int checked = ThemeChoice == 1 ? ID_THEME_LIGHT : ThemeChoice == 2 ? ID_THEME_DARK : ID_THEME_SYSTEM;
    appearance->Check(checked, true);

    auto* help = new wxMenu;
    help->Append(ID_USER_GUIDE, "&User Guide\tF1", wxEmptyString);
    help->AppendSeparator();
    help->Append(wxID_ABOUT, "&About Quorvel", wxEmptyString);

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(frame, "F&rame");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    RebuildRecentMenu();
}

// The toolkit calls this again and again, so it should stay cheap and change nothing but the
// event. With three frames selected, Delete and Duplicate are enabled while Replace and Slice,
// which need exactly one, are greyed out.
void MainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    const bool hasFrames = !document.frames.empty();
    // The menus and toolbar are created before the grid, so a missing grid counts as nothing
    // selected.
    const size_t selected = grid ? grid->selection.size() : 0;
    switch (event.GetId()) {
    case wxID_SAVE:
    case wxID_SAVEAS:
    case ID_EXPORT_ALL:
        event.Enable(hasFrames);
        break;
    case wxID_UNDO:
        event.Enable(document.CanUndo());
        break;
    case wxID_REDO:
        event.Enable(document.CanRedo());
        break;
    case ID_REPLACE_IMAGE:
    case ID_SLICE:
        event.Enable(grid && selected == 1);
        break;
    case wxID_DELETE:
    case ID_EXPORT_SELECTED:
    case ID_DUPLICATE_FRAMES:
    case ID_MOVE_UP:
    case ID_MOVE_DOWN:
        event.Enable(grid && selected >= 1);
        break;
    default:
        // Ids without a rule here are passed on, so other handlers can still set their state.
        event.Skip();
        break;
    }
}
