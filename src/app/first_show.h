#pragma once

#include <functional>

class wxTopLevelWindow;

// Call once a top-level window is built and before it is first shown.
// Under a window manager wxGTK defers the first show until the frame's
// border size is known and realizes the window meanwhile with a 2 x 1
// placeholder allocation; GTK then lays the toolbar and the scrolled windows
// out at 2 x 1 when the window appears (Gtk-CRITICAL and Gtk-WARNING lines)
// and the window manager places a window of that size. Giving the window
// its own size first makes its first layout, and its placement, real.
void AllocateBeforeFirstShow(wxTopLevelWindow& window);

// Runs work from the event loop once the shown window is on screen. A modal
// box opened before that (an error about the file named on the command
// line) runs its loop while wxGTK still holds the window's first show back,
// and the window is then laid out with no room for its scrollbars
// (Gtk-CRITICAL). Dropped when the window goes before it is ever mapped.
void RunOnceOnScreen(wxTopLevelWindow& window, std::function<void()> work);
