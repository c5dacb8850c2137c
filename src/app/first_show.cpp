/*
 * Readies a top-level window for its first appearance: one function gives an unrealized widget a
 * real allocation, the other holds work back until the window is mapped. Waiting work lives in a
 * heap record owned by its signal connection, so disconnecting the handler or destroying the
 * widget frees it.
 */
#include "app/first_show.h"

#include <gtk/gtk.h>

#include <wx/toplevel.h>

void AllocateBeforeFirstShow(wxTopLevelWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget || gtk_widget_get_realized(widget))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    const wxSize size = window.GetSize();
    // Only GTK's untouched default (1 x 1) is replaced.
    if (allocation.width > 1 || allocation.height > 1 || size.x < 1 || size.y < 1)
        return;
    allocation = {0, 0, size.x, size.y};
    gtk_widget_set_allocation(widget, &allocation);
}

namespace {

struct WorkOnMap {
    wxTopLevelWindow* window;
    std::function<void()> work;
    gulong handler = 0;
};

void DeleteWorkOnMap(gpointer data, GClosure*)
{
    delete static_cast<WorkOnMap*>(data);
}

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer data)
{
    auto* pending = static_cast<WorkOnMap*>(data);
    wxTopLevelWindow* window = pending->window;
    // Window and work are taken out first, because the disconnect below frees the record that
    // holds them.
    std::function<void()> work = std::move(pending->work);
    g_signal_handler_disconnect(widget, pending->handler);  // deletes pending
    // Queued on the window, so it goes with the window; run once GTK has
    // finished handling the map.
    window->CallAfter(std::move(work));
    // FALSE lets the remaining handlers of the event run.
    return FALSE;
}

}  // namespace

void RunOnceOnScreen(wxTopLevelWindow& window, std::function<void()> work)
{
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    // A window already on screen may send no further map-event, so its work is queued at once
    // instead of waiting for one.
    if (!widget || (gdkWindow && gdk_window_is_viewable(gdkWindow))) {
        window.CallAfter(std::move(work));
        return;
    }
    auto* pending = new WorkOnMap{&window, std::move(work)};
    pending->handler = g_signal_connect_data(widget, "map-event", G_CALLBACK(OnMapped), pending, DeleteWorkOnMap,
                                             GConnectFlags(0));
}
