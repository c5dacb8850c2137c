#pragma once

#include <vector>

#include <wx/image.h>
#include <wx/string.h>

// The texts the window title and the three status fields show; the window
// only copies them in, so they can be checked without one.

// "Untitled" for an untitled document, else the file name with its extension.
wxString DocumentDisplayName(const wxString& path);
// "walk.c16 * - Quorvel".
wxString WindowTitleText(const wxString& path, bool modified);
// Field 0: "walk.c16 (modified)".
wxString StatusNameText(const wxString& path, bool modified);
// "S16" ... "BLK32", "Unknown" for any other code.
wxString FormatName(int format);
// Field 1: "Format: C16".
wxString StatusFormatText(int format);
// Field 2: "2 frames  |  frame 1: 64 x 48"; current -1 (or out of range) for
// no current frame.
wxString StatusFramesText(const std::vector<wxImage>& frames, int current);
