// The program's file choosers, as GTK shows them: under each filter a folder
// lists its files whatever the letter case of their extensions, and names
// that are not UTF-8 too. Each chooser is opened by its own command and read
// through the real GTK file list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "document/sprite_document.h"
#include "support/gui_harness.h"
#include "support/scratch_folder.h"
#include "views/sprite_grid_panel.h"

namespace {

using Names = std::set<std::string>;

const Names kGameFiles = {"NORN.C16", "lower.c16", "WALK.S16", "mixed.S32", "ROOM.BLK", "BACK.BLK32", "SHEET.BMP",
                          "caf\xe9.S16"};
const Names kImageFiles = {"SHEET.BMP", "RED.PNG", "Photo.JpEg", "scan.TIFF", "still.TIF", "anim.Gif", "art.TGA",
                           "l\xe9gende.png"};
const Names kOtherFiles = {"notes.txt", "README"};

Names Union(const Names& a, const Names& b)
{
    Names all = a;
    all.insert(b.begin(), b.end());
    return all;
}

const Names kAllFiles = Union(Union(kGameFiles, kImageFiles), kOtherFiles);

Names AllBut(const Names& left)
{
    Names all = kAllFiles;
    for (const std::string& name : left)
        all.erase(name);
    return all;
}

std::string Shown(const Names& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "[" + name + "] ";
    return text;
}

// The column of the chooser's file list that holds each row's GFile, or -1.
int FileColumn(GtkTreeModel* model)
{
    for (int column = 0; model && column < gtk_tree_model_get_n_columns(model); ++column)
        if (gtk_tree_model_get_column_type(model, column) == G_TYPE_FILE)
            return column;
    return -1;
}

// The chooser's list of files: the tree view whose rows carry a GFile.
GtkTreeView* FileList(GtkWidget* widget)
{
    if (GTK_IS_TREE_VIEW(widget))
        return FileColumn(gtk_tree_view_get_model(GTK_TREE_VIEW(widget))) >= 0 ? GTK_TREE_VIEW(widget) : nullptr;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkTreeView* found = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* result = static_cast<GtkTreeView**>(data);
            if (!*result)
                *result = FileList(child);
        },
        &found);
    return found;
}

// The names the chooser lists now, as bytes.
Names ListedNames(wxFileDialog& dialog)
{
    Names names;
    GtkTreeView* view = FileList(dialog.GetHandle());
    if (!view)
        return names;
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    const int column = FileColumn(model);
    GtkTreeIter iter;
    for (bool more = gtk_tree_model_get_iter_first(model, &iter); more; more = gtk_tree_model_iter_next(model, &iter)) {
        GFile* file = nullptr;
        gtk_tree_model_get(model, &iter, column, &file, -1);
        if (!file)
            continue;
        char* name = g_file_get_basename(file);
        names.insert(name);
        g_free(name);
        g_object_unref(file);
    }
    return names;
}

GtkFileFilter* NthFilter(GtkFileChooser* chooser, int index)
{
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    auto* filter = static_cast<GtkFileFilter*>(g_slist_nth_data(filters, guint(index)));
    g_slist_free(filters);
    return filter;
}

// Hands each file chooser opened while in scope to answer, whose result
// ends it; the chooser shows only if answer shows it.
class ChooserHook : public wxModalDialogHook {
public:
    explicit ChooserHook(std::function<int(wxFileDialog&)> answer) : answer_(std::move(answer)) { Register(); }
    int caught = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (!chooser)
            return wxID_NONE;
        ++caught;
        return answer_(*chooser);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxFileDialog&)> answer_;
};

// The folder is read in the background: under a filter of the test's own
// that takes every name, wait until all its files are listed.
void WaitUntilTheFolderIsRead(wxFileDialog& dialog)
{
    auto* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    GtkFileFilter* previous = gtk_file_chooser_get_filter(chooser);
    if (previous)
        g_object_ref(previous);
    GtkFileFilter* everything = gtk_file_filter_new();
    gtk_file_filter_add_pattern(everything, "*");
    g_object_ref_sink(everything);
    gtk_file_chooser_add_filter(chooser, everything);
    gtk_file_chooser_set_filter(chooser, everything);
    EXPECT_TRUE(gui::PumpUntil([&] { return ListedNames(dialog) == kAllFiles; })) << Shown(ListedNames(dialog));
    gtk_file_chooser_remove_filter(chooser, everything);
    g_object_unref(everything);
    if (previous) {
        gtk_file_chooser_set_filter(chooser, previous);
        g_object_unref(previous);
    }
}

class FileChoosers : public testing::Test {
protected:
    void SetUp() override
    {
        for (const Names* names : {&kGameFiles, &kImageFiles, &kOtherFiles})
            for (const std::string& name : *names)
                std::ofstream(dir.File(name)) << "x";
        frame->document.frames.push_back(gui::SolidFrame(2, 2, *wxRED));
        frame->grid->Reload(false);
        frame->grid->SelectOnly(0, false);
    }

    // Opens the chooser of a command in the test folder and reads what each
    // of its filters lists.
    std::vector<Names> ListedPerFilter(int command, std::vector<std::string>* filterNames = nullptr)
    {
        std::vector<Names> listed;
        ChooserHook catcher([&](wxFileDialog& dialog) {
            auto* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
            gtk_file_chooser_set_current_folder(chooser, dir.path().c_str());
            WaitUntilTheFolderIsRead(dialog);
            GSList* filters = gtk_file_chooser_list_filters(chooser);
            for (GSList* item = filters; item; item = item->next) {
                auto* filter = static_cast<GtkFileFilter*>(item->data);
                if (filterNames)
                    filterNames->push_back(gtk_file_filter_get_name(filter));
                // Choosing a filter sorts the files already read at once.
                gtk_file_chooser_set_filter(chooser, filter);
                listed.push_back(ListedNames(dialog));
            }
            g_slist_free(filters);
            return wxID_CANCEL;
        });
        gui::SendCommand(frame.get(), command);
        EXPECT_EQ(catcher.caught, 1);
        return listed;
    }

    ScratchFolder dir;
    gui::MainFrameFixture frame;
};

struct ChooserCase {
    const char* what;
    int command;
    std::vector<Names> expected;  // per filter, in order
};

TEST_F(FileChoosers, EveryFilterListsItsFilesInAnyCaseAndWithNamesThatAreNotText)
{
    const Names supported = Union(kGameFiles, kImageFiles);
    const Names everyNameWithADot = AllBut({"README"});
    const ChooserCase cases[] = {
        {"Open", wxID_OPEN, {supported, kGameFiles, kImageFiles, everyNameWithADot}},
        {"Import Frames", ID_IMPORT_FRAMES, {supported, everyNameWithADot}},
        {"Replace Frame Image", ID_REPLACE_IMAGE, {supported, everyNameWithADot}},
        {"Save As",
         wxID_SAVEAS,
         {{"mixed.S32"}, {"NORN.C16", "lower.c16"}, {"WALK.S16", "caf\xe9.S16"}, {"SHEET.BMP"}, {"BACK.BLK32"},
          {"ROOM.BLK"}}},
        {"Export Frame", ID_EXPORT_SELECTED, {{"RED.PNG", "l\xe9gende.png"}, {"SHEET.BMP"}, {"still.TIF"}}},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Names> listed = ListedPerFilter(c.command);
        ASSERT_EQ(listed.size(), c.expected.size());
        for (size_t i = 0; i < listed.size(); ++i)
            EXPECT_EQ(listed[i], c.expected[i]) << "filter " << i << " lists " << Shown(listed[i]);
    }
}

TEST_F(FileChoosers, FilterNamesStayTheWildcardsDescriptions)
{
    std::vector<std::string> names;
    ListedPerFilter(wxID_OPEN, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"All supported files",
                                               "Zuvezudid sprites and backgrounds (*.s16;*.c16;*.s32;*.blk;*.blk32;*.bmp)",
                                               "Images (*.png;*.jpg;*.gif;*.tif;*.tga;*.bmp)", "All files (*.*)"}));
}

void NoteAccept(GtkDialog*, gint response, gpointer answered)
{
    if (response == GTK_RESPONSE_ACCEPT)
        *static_cast<bool*>(answered) = true;
}

// Save As through the real chooser: the typed extension decides in any case,
// and a name without one takes the chosen filter's.
TEST_F(FileChoosers, SaveAsKeepsTheTypedExtensionRule)
{
    struct Typed {
        const char* name;
        int filter;
        const char* written;
        int format;
    };
    const Typed cases[] = {{"hero.S16", 5, "hero.S16", 1}, {"hero", 5, "hero.blk", 5}, {"pic.PNG", 1, "pic.PNG.c16", 2}};
    // One whole background tile, so no format pads it and no notice shows.
    frame->document.frames = {gui::SolidFrame(128, 128, *wxBLUE)};
    frame->grid->Reload(false);
    for (const Typed& typed : cases) {
        SCOPED_TRACE(typed.name);
        // Types the name, picks the filter and presses Save in the real
        // chooser, which checks the folder in the background before it
        // answers.
        ChooserHook accept([&](wxFileDialog& dialog) {
            GtkWidget* widget = dialog.GetHandle();
            auto* chooser = GTK_FILE_CHOOSER(widget);
            gtk_file_chooser_set_current_folder(chooser, dir.path().c_str());
            gtk_file_chooser_set_filter(chooser, NthFilter(chooser, typed.filter));
            gtk_file_chooser_set_current_name(chooser, typed.name);
            bool answered = false;
            const gulong handler = g_signal_connect(widget, "response", G_CALLBACK(NoteAccept), &answered);
            gtk_widget_show(widget);
            gui::PumpUntil([&] { return gtk_widget_get_mapped(widget); });
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
            gui::PumpUntil([&] { return answered; });
            g_signal_handler_disconnect(widget, handler);
            return answered ? wxID_OK : wxID_CANCEL;
        });
        frame->document.path.clear();
        gui::SendCommand(frame.get(), wxID_SAVEAS);
        EXPECT_EQ(frame->document.path, wxString::FromUTF8(dir.File(typed.written)));
        EXPECT_EQ(frame->document.format, typed.format);
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.File(typed.written)));
    }
}

}  // namespace
