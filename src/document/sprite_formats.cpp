/*
 * Ties each sprite format's code, extension, reader and writer together in one table, and saves
 * documents through it. WriteSpriteFile finds the row for a code, has its encode function build
 * the complete files in memory as an EncodedSave, and passes that to CommitEncodedSave, which
 * prepares every file before it commits the first. The small functions at the top fit the
 * differing encoders to the one signature the table holds.
 */
#include "document/sprite_formats.h"

#include <utility>

#include "document/background_format.h"
#include "document/bmp_sheet_format.h"
#include "document/c16_format.h"
#include "document/file_io.h"
#include "document/file_messages.h"
#include "document/s16_format.h"
#include "document/s32_format.h"

namespace {

// Returns true so that it can end an && chain after an encoder. Both messages stay empty, which
// makes CommitEncodedSave use the writer's own.
bool AddOneFile(EncodedSave& save, const wxString& path, std::vector<uint8_t>&& bytes)
{
    save.files.push_back({path, std::move(bytes), wxString(), wxString()});
    return true;
}

bool EncodeS16File(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                   const ProgressCallback& progress)
{
    std::vector<uint8_t> bytes;
    // The && keeps the order: bytes is moved into the save only after the encoder has filled it
    // and succeeded.
    return EncodeS16(doc.frames, doc.is555, bytes, error, progress) && AddOneFile(save, path, std::move(bytes));
}

bool EncodeC16File(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                   const ProgressCallback& progress)
{
    std::vector<uint8_t> bytes;
    return EncodeC16(doc.frames, doc.is555, bytes, error, progress) && AddOneFile(save, path, std::move(bytes));
}

bool EncodeS32File(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                   const ProgressCallback& progress)
{
    std::vector<uint8_t> bytes;
    // Unlike the 16-bit encoders, this one takes no is555.
    return EncodeS32(doc.frames, bytes, error, progress) && AddOneFile(save, path, std::move(bytes));
}

bool EncodeSheetFiles(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                      const ProgressCallback& progress)
{
    bool padded = false;
    // The encoder fills save.files itself, as a sheet is more than one file, so AddOneFile isn't
    // used here.
    if (!EncodeBmpSheet(doc.frames, path, padded, save.files, error, progress))
        return false;
    save.padding = padded ? SavePadding::Sheet : SavePadding::None;
    return true;
}

// Shared by BLK and BLK32, which differ only in the blk32 argument. The padding is recorded only
// once the encoding has succeeded.
bool EncodeBackgroundFile(const SpriteDocument& doc, const wxString& path, bool blk32, EncodedSave& save,
                          wxString& error, const ProgressCallback& progress)
{
    std::vector<uint8_t> bytes;
    bool padded = false;
    if (!EncodeBackground(doc.frames, blk32, doc.is555, padded, bytes, error, progress))
        return false;
    save.padding = padded ? SavePadding::Background : SavePadding::None;
    return AddOneFile(save, path, std::move(bytes));
}

bool EncodeBlkFile(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                   const ProgressCallback& progress)
{
    return EncodeBackgroundFile(doc, path, false, save, error, progress);
}

bool EncodeBlk32File(const SpriteDocument& doc, const wxString& path, EncodedSave& save, wxString& error,
                     const ProgressCallback& progress)
{
    return EncodeBackgroundFile(doc, path, true, save, error, progress);
}

wxString LastExtension(const wxString& path)
{
    // Searches from the end, so "a.b.S16" gives "s16". Without a dot the whole path is returned in
    // lower case.
    const int dot = path.Find('.', true);
    return (dot == wxNOT_FOUND ? path : path.Mid(size_t(dot) + 1)).Lower();
}

}  // namespace

const std::vector<SpriteFormatEntry>& SpriteFormats()
{
    // Built on the first call and never changed after, so the row pointers the lookups return stay
    // valid. Each row sets either decode or load, and the loader relies on that. S16 and C16 share
    // one decoder because the file's flags tell them apart. saveAsFilter is numbered separately
    // from the row order: S32 is third here but has filter 0.
    static const std::vector<SpriteFormatEntry> formats = {
        {SpriteFormatS16, "s16", "S16", 2, "S16 - 16-bit uncompressed (*.s16)", DecodeS16, nullptr, EncodeS16File},
        {SpriteFormatC16, "c16", "C16", 1, "C16 - 16-bit compressed (*.c16)", DecodeS16, nullptr, EncodeC16File},
        {SpriteFormatS32, "s32", "S32", 0, "S32 - 32-bit RGBA, lossless (*.s32)", DecodeS32, nullptr, EncodeS32File},
        {SpriteFormatBmpSheet, "bmp", "BMP", 3, "BMP sprite sheet with .hed file (*.bmp)", nullptr, LoadBmpSheet,
         EncodeSheetFiles},
        {SpriteFormatBlk, "blk", "BLK", 5, "BLK background - 16-bit (*.blk)", DecodeBackground, nullptr,
         EncodeBlkFile},
        {SpriteFormatBlk32, "blk32", "BLK32", 4, "BLK32 background - 32-bit RGBA, lossless (*.blk32)",
         DecodeBackground, nullptr, EncodeBlk32File},
    };
    return formats;
}

const SpriteFormatEntry* SpriteFormatEntryFor(int format)
{
    for (const SpriteFormatEntry& entry : SpriteFormats())
        if (entry.format == format)
            return &entry;
    return nullptr;
}

const SpriteFormatEntry* SpriteFormatEntryForPath(const wxString& path)
{
    const wxString ext = LastExtension(path);
    // The whole extension is compared, so "blk32" doesn't match the "blk" row ahead of it.
    for (const SpriteFormatEntry& entry : SpriteFormats())
        if (ext == entry.extension)
            return &entry;
    return nullptr;
}

bool CommitEncodedSave(const EncodedSave& save, wxString& error)
{
    // One writer per file, at the same index, kept alive across both loops because Commit finishes
    // what Prepare began.
    std::vector<PendingFileWrite> writes(save.files.size());
    wxString written;
    for (size_t i = 0; i < save.files.size(); ++i) {
        const EncodedFile& file = save.files[i];
        // A failure here returns before any Commit has run. The file's own message goes first, and
        // the writer's text is used when there is none.
        if (!writes[i].Prepare(file.path, file.bytes, written)) {
            error = file.prepareError.empty() ? written : file.prepareError;
            return false;
        }
    }
    for (size_t i = 0; i < save.files.size(); ++i) {
        const EncodedFile& file = save.files[i];
        // Reached only when every file has been prepared.
        if (!writes[i].Commit(written)) {
            error = file.commitError.empty() ? written : file.commitError;
            return false;
        }
    }
    return true;
}

bool WriteSpriteFile(const SpriteDocument& doc, const wxString& path, int format, SavePadding& padding,
                     wxString& error, const ProgressCallback& progress)
{
    // Set first, so that a failed save reports no padding; the real value is copied only after the
    // commit.
    padding = SavePadding::None;
    const SpriteFormatEntry* entry = SpriteFormatEntryFor(format);
    if (!entry) {
        error = kUnsupportedOutputFormat;
        return false;
    }
    // Nothing reaches the disk unless the whole encoding succeeded.
    EncodedSave save;
    // The || stops at a failed encoding, so CommitEncodedSave never sees a half-filled save.
    if (!entry->encode(doc, path, save, error, progress) || !CommitEncodedSave(save, error))
        return false;
    padding = save.padding;
    return true;
}
