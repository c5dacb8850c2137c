#pragma once

class wxTopLevelWindow;

// Call once a top-level window is built and before it is first shown.
// Under a window manager wxGTK defers the first show until the frame's
// border size is known and realizes the window meanwhile with a 2 x 1
// placeholder allocation; GTK then lays the toolbar and the scrolled windows
// out at 2 x 1 when the window appears (Gtk-CRITICAL and Gtk-WARNING lines)
// and the window manager places a window of that size. Giving the window
// its own size first makes its first layout, and its placement, real.
void AllocateBeforeFirstShow(wxTopLevelWindow& window);
