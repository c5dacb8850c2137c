/*
 * Drives a real wxWidgets frame on GTK from test code: it turns the event loop by hand, sends
 * commands, reads windows back as images and answers dialogs from a script. Waiting goes through
 * PumpUntil, which the frame fixture, Pump and the screen capture rely on. ScriptedPrompts takes
 * the place of the application's prompts while it lives, and each prompt first runs the whileOpen
 * action and then takes the next answer from its queue. The remaining helpers change process-wide
 * state, such as the progress delay or the image handler list, and undo it in their destructors.
 */
#include "support/gui_harness.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include "app/main_frame.h"
#include "app/progress_reporter.h"

namespace gui {

// Each round handles events, then idle work, then tests the condition, so the condition is tested
// at least once even with a timeout of 0. It may be called twice in the last round and should
// therefore have no side effects.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looked up anew in each round, because the active loop can change while events run and is
        // null when none is active.
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        // The cap lets a round end even if events keep producing new ones; otherwise the deadline
        // might not be reached.
        for (int i = 0; i < 1000 && loop && loop->Pending(); ++i)
            loop->Dispatch();
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        if (cond())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Pump(int ms)
{
    // The condition stays false, so the full time is spent.
    PumpUntil([] { return false; }, ms);
}

MainFrameFixture::MainFrameFixture()
{
    frame_ = new MainFrame();
    frame_->Show(true);
    // The result is not checked: if the frame is not on screen within five seconds, the test goes
    // on and fails on its own checks.
    PumpUntil([this] { return frame_->IsShownOnScreen(); }, 5000);
    Pump(30);
}

MainFrameFixture::~MainFrameFixture()
{
    if (!frame_)
        return;
    // Destroy only schedules the deletion of a top-level window, so the loop must keep turning
    // until it has happened. The wait is for the list of all top-level windows to empty, so
    // another one left open makes it last the full five seconds.
    frame_->Destroy();
    PumpUntil([] { return wxTopLevelWindows.empty(); }, 5000);
}

// The event is handled before this returns, so its effects can be checked at once. It goes
// straight to the handler and does not look at whether the menu item is enabled.
void SendCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Asks the way the toolkit does, with an update event. If no handler sets the enabled state, the
// command counts as enabled.
bool IsCommandEnabled(MainFrame* frame, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    return !event.GetSetEnabled() || event.GetEnabled();
}

// Captures the whole top-level window, also when given a child. An invalid image means that there
// is no native window yet or that reading it failed.
wxImage CaptureWindow(wxWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    if (!widget)
        return wxImage();
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* gdk = gtk_widget_get_window(top);
    if (!gdk)
        return wxImage();
    const int width = gdk_window_get_width(gdk);
    const int height = gdk_window_get_height(gdk);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, width, height);
    if (!pixbuf)
        return wxImage();
    wxImage image(width, height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    unsigned char* out = image.GetData();
    // Pixels are copied one by one because the layouts differ: the image is packed at three bytes
    // per pixel, while the source may pad its rows and carry an alpha byte. At width 5, row 2
    // starts at byte 30 of the image, but at byte 32 of a source with a stride of 16.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(out + (size_t(y) * width + x) * 3, pixels + size_t(y) * stride + size_t(x) * channels, 3);
    // The pixel pointer belongs to the pixbuf, so it is released only after the copy.
    g_object_unref(pixbuf);
    return image;
}

bool SaveScreenshot(wxWindow* window, const wxString& path)
{
    wxImage image = CaptureWindow(window);
    return image.IsOk() && image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

wxImage RenderToImage(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    if (size.x < 1 || size.y < 1)
        return wxImage();
    // Ask the window to paint and read back what reached the screen: GTK 3
    // paints only into its own surfaces, so this is the faithful route.
    window->Refresh();
    window->Update();
    Pump(20);
    GtkWidget* widget = window->GetHandle();
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdk)
        return wxImage();
    int ox = 0, oy = 0;
    window->GetScreenPosition(&ox, &oy);
    // The area is read from the root window at the window's screen position, so anything lying on
    // top of the window is captured as well.
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, ox, oy, size.x, size.y);
    if (!pixbuf)
        return wxImage();
    wxImage image(size.x, size.y);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            std::memcpy(image.GetData() + (size_t(y) * size.x + x) * 3,
                        pixels + size_t(y) * stride + size_t(x) * channels, 3);
    g_object_unref(pixbuf);
    return image;
}

ScriptedPrompts::ScriptedPrompts()
{
    SetAppPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    // Sets null, not an earlier object, so two of these must not be nested: the end of the inner
    // one would leave the outer one out of use.
    SetAppPrompts(nullptr);
}

int ScriptedPrompts::Message(wxWindow*, const wxString& text, const wxString& caption, long style)
{
    // Runs before the message is recorded and the queue is read, so the action does not see this
    // message yet but can still add the answer to it.
    RunWhileOpen();
    messages.push_back({text, caption, style});
    if (messageAnswers.empty()) {
        // Plain notices need no script; questions do.
        if (style & (wxYES_NO | wxCANCEL)) {
            ADD_FAILURE() << "unscripted question: " << caption.ToStdString() << ": " << text.ToStdString();
            // Backs out of the question: cancel where the box offers it, otherwise no.
            return (style & wxCANCEL) ? wxCANCEL : wxNO;
        }
        return wxOK;
    }
    // A plain notice takes an answer too when the queue is not empty, so a script has to count the
    // notices that come before a question.
    const int answer = messageAnswers.front();
    messageAnswers.erase(messageAnswers.begin());
    return answer;
}

wxArrayString ScriptedPrompts::ChooseOpenPaths(wxWindow*, const wxString& title, const wxString&, bool)
{
    RunWhileOpen();
    if (openAnswers.empty()) {
        ADD_FAILURE() << "unscripted open dialog: " << title.ToStdString();
        // An empty result is what a cancelled dialog would give, so the code under test can go on
        // after the failure is noted.
        return wxArrayString();
    }
    wxArrayString answer = openAnswers.front();
    openAnswers.erase(openAnswers.begin());
    return answer;
}

wxString ScriptedPrompts::ChooseSavePath(wxWindow*, const wxString& title, const wxString&,
                                         const wxString& defaultName, const wxString& wildcard, int& filterIndex,
                                         long style)
{
    RunWhileOpen();
    // Recorded before the queue is checked, so a test can inspect what was offered even without a
    // scripted answer.
    lastSaveWildcard = wildcard;
    lastSaveDefaultName = defaultName;
    lastSaveStyle = style;
    if (saveAnswers.empty()) {
        ADD_FAILURE() << "unscripted save dialog: " << title.ToStdString();
        return wxString();
    }
    auto answer = saveAnswers.front();
    saveAnswers.erase(saveAnswers.begin());
    // A negative index in the script leaves the caller's filter choice as it was.
    if (answer.second >= 0)
        filterIndex = answer.second;
    return answer.first;
}

wxString ScriptedPrompts::ChooseFolder(wxWindow*, const wxString& title, const wxString&)
{
    RunWhileOpen();
    if (folderAnswers.empty()) {
        ADD_FAILURE() << "unscripted folder dialog: " << title.ToStdString();
        return wxString();
    }
    wxString answer = folderAnswers.front();
    folderAnswers.erase(folderAnswers.begin());
    return answer;
}

// The dialog is not shown. The scripted answer is a function that gets the dialog, can work its
// controls, and returns the modal result.
int ScriptedPrompts::ShowModal(wxDialog& dialog)
{
    RunWhileOpen();
    if (modalAnswers.empty()) {
        ADD_FAILURE() << "unscripted modal dialog: " << dialog.GetTitle().ToStdString();
        return wxID_CANCEL;
    }
    auto answer = modalAnswers.front();
    // Removed before the call, so a dialog opened from within the answer takes the next entry.
    modalAnswers.erase(modalAnswers.begin());
    return answer(dialog);
}

void ScriptedPrompts::RunWhileOpen()
{
    if (!whileOpen)
        return;
    // Moved out and cleared first, so the action runs once even if it opens another prompt, and it
    // may set a new action for a later one.
    const std::function<void()> action = std::move(whileOpen);
    whileOpen = nullptr;
    action();
}

ImmediateProgress::ImmediateProgress() : saved_(ProgressReporter::showAfterMicros)
{
    ProgressReporter::showAfterMicros = 0;
}

ImmediateProgress::~ImmediateProgress()
{
    ProgressReporter::showAfterMicros = saved_;
}

// Presses cancel on the first visible progress dialog that has such a button, and returns false if
// there is none.
bool PressProgressCancel()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxGenericProgressDialog);
        if (!dialog || !dialog->IsShown())
            continue;
        auto* cancel = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton);
        if (!cancel)
            continue;
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
        return true;
    }
    return false;
}

CancelWhenProgressShows::CancelWhenProgressShows()
{
    // The idle source fires as soon as a main loop has nothing more urgent to do, also when the
    // code under test is what turns the loop. It fires once: if no progress dialog is visible at
    // that moment, pressed stays false.
    source_ = g_idle_add(
        [](gpointer self) -> gboolean {
            auto* me = static_cast<CancelWhenProgressShows*>(self);
            me->ran = true;
            me->pressed = PressProgressCancel();
            return G_SOURCE_REMOVE;
        },
        this);
}

CancelWhenProgressShows::~CancelWhenProgressShows()
{
    // The source holds a pointer to this object and must not outlive it. Once it has run, GLib has
    // already removed it, so a second removal would be an error.
    if (!ran)
        g_source_remove(source_);
}

FailingPngEncoder::FailingPngEncoder()
{
    SetName("PNG file that cannot be encoded");
    // First in the list, so it is found before the real one.
    wxImage::GetHandlers().Insert(this);
}

FailingPngEncoder::~FailingPngEncoder()
{
    // Takes the object out of the global list, so no pointer to it remains and PNG saving reaches
    // the real handler again.
    wxImage::GetHandlers().DeleteObject(this);
}

bool FailingPngEncoder::SaveFile(wxImage*, wxOutputStream&, bool)
{
    // Logs an error besides returning false, so a test can also see how the caller deals with the
    // toolkit's own message.
    wxLogError("PNG: could not encode.");
    return false;
}

}  // namespace gui
