#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "document/decode_budget.h"
#include "document/sprite_document.h"
#include "document/sprite_format.h"
#include "document/sprite_loader.h"

// What a save had to do to the frames to fit the format.
enum class SavePadding { None, Background, Sheet };

// One file of a save, with the user's messages for when it can't be written
// beside its target or put in its place (empty: the writer's own message).
struct EncodedFile {
    wxString path;
    std::vector<uint8_t> bytes;
    wxString prepareError;
    wxString commitError;
};

// Everything a save puts on disk; the files change together or not at all.
struct EncodedSave {
    std::vector<EncodedFile> files;
    SavePadding padding = SavePadding::None;
};

// One row per format: how its files are named, read and written.
struct SpriteFormatEntry {
    SpriteFormat format;
    const char* extension;  // lower case, without the dot
    const char* name;       // as the status bar shows it
    int saveAsFilter;       // its file type's place among Save As's, from 0
    const char* saveAsDescription;
    // Decodes a file already read whole; null where the reader opens the
    // file itself (the BMP sheet, which also reads its .hed).
    void (*decode)(SpriteLoadResult& result, const uint8_t* data, size_t size, const ProgressCallback& progress,
                   DecodeBudget& budget);
    // Reads from the path; set where decode is null.
    void (*load)(SpriteLoadResult& result, const wxString& path, const ProgressCallback& progress,
                 DecodeBudget& budget);
    // Encodes the document into the files a save to path produces.
    bool (*encode)(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                   const ProgressCallback& progress);
};

// Every format, in code order; each is one of Save As's file types.
const std::vector<SpriteFormatEntry>& SpriteFormats();

// The row of a format code; null for any other code.
const SpriteFormatEntry* SpriteFormatEntryFor(int format);

// The row whose extension the path's last extension is (any case); null for
// an ordinary image.
const SpriteFormatEntry* SpriteFormatEntryForPath(const wxString& path);

// Encodes the document in the format and replaces the files at path with the
// result, all of them or none. Messages are the user's; nothing is shown.
bool WriteSpriteFile(const SpriteDocument& doc, const wxString& path, int format, SavePadding& padding,
                     wxString& error, const ProgressCallback& progress);

// Puts every file of the save in place: all are written beside their targets
// first, so a failure before the first replacement leaves every old file.
bool CommitEncodedSave(const EncodedSave& save, wxString& error);
