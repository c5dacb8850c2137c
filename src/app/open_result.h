#pragma once

#include <wx/string.h>

#include "document/sprite_loader.h"

class MainFrame;

// The second half of opening a file, once the loader and its progress
// dialog are done: on success the file becomes the window's document; on
// failure the loader's message is shown unless the user cancelled, and
// nothing changes.
void ApplyOpenResult(MainFrame& frame, const wxString& path, SpriteLoadResult result, bool cancelled);
