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
