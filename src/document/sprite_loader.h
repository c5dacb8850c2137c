#pragma once

#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/sprite_format.h"

// What every reader returns. When ok is false only error is meaningful.
struct SpriteLoadResult {
    bool ok = false;
    wxString error;
    std::vector<wxImage> frames;
    int format = SpriteFormatS32;
    int is555 = 0;

    SpriteLoadResult() = default;
    SpriteLoadResult(SpriteLoadResult&&) noexcept = default;
    SpriteLoadResult& operator=(SpriteLoadResult&&) noexcept = default;
    SpriteLoadResult(const SpriteLoadResult&) = delete;
    SpriteLoadResult& operator=(const SpriteLoadResult&) = delete;
};

// The one entry point for reading a file into frames; picks the reader by the
// file name's extension. Never touches a document and never shows a message.
SpriteLoadResult LoadSpriteFile(const wxString& path, const ProgressCallback& progress);
