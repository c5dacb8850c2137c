#pragma once

#include <wx/string.h>

class MainFrame;

// Encodes the window's document in the given format and writes it to path;
// on success the document belongs to that file. Failures are shown as
// "Save Failed"; a cancelled save shows nothing.
void SaveSpriteFile(MainFrame& frame, const wxString& path, int format);
