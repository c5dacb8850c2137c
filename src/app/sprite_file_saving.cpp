#include "app/sprite_file_saving.h"

#include <new>
#include <vector>

#include <wx/log.h>

#include "app/main_frame.h"
#include "app/progress_reporter.h"
#include "app/prompts.h"
#include "document/bmp_sheet_format.h"
#include "document/byte_buffer.h"
#include "document/s16_format.h"
#include "document/s32_format.h"

namespace {

enum class Padding { None, Background, Sheet };

// Encodes the document and puts it on disk; nothing is written unless the
// encoding succeeded.
bool EncodeAndWrite(const SpriteDocument& doc, const wxString& path, int format, const ProgressCallback& progress,
                    Padding& padding, wxString& error)
{
    std::vector<uint8_t> bytes;
    bool padded = false;
    bool encoded = false;
    switch (format) {
    case SpriteFormatS16:
        encoded = doc.EncodeS16(doc.is555, bytes, error, progress);
        break;
    case SpriteFormatC16:
        encoded = EncodeC16(doc.frames, doc.is555, bytes, error, progress);
        break;
    case SpriteFormatS32:
        encoded = EncodeS32(doc.frames, bytes, error, progress);
        break;
    case SpriteFormatBmpSheet:
        if (!SaveBmpSheet(doc.frames, path, padded, error, progress))
            return false;
        padding = padded ? Padding::Sheet : Padding::None;
        return true;
    case SpriteFormatBlk:
    case SpriteFormatBlk32:
        encoded = doc.EncodeBackground(format == SpriteFormatBlk32, doc.is555, padded, bytes, error, progress);
        break;
    default:
        error = "Unsupported output format.";
        return false;
    }
    if (!encoded)
        return false;
    if (!WriteFileBytes(path, bytes, error))
        return false;
    padding = padded ? Padding::Background : Padding::None;
    return true;
}

}  // namespace

void SaveSpriteFile(MainFrame& frame, const wxString& path, int format)
{
    SpriteDocument& doc = frame.document;
    Padding padding = Padding::None;
    wxString error;
    bool saved = false;
    bool cancelled = false;
    {
        // Scoped so the progress dialog is gone before any message box opens.
        ProgressReporter reporter(&frame, "Saving");
        {
            const ProgressCallback progress = [&reporter](int value, int total, const wxString& message) {
                return reporter(value, total, message);
            };
            // The user hears of a failure once, under "Save Failed"; wx's own
            // log of the same failure would pop up a second box.
            wxLogNull quiet;
            try {
                saved = EncodeAndWrite(doc, path, format, progress, padding, error);
            } catch (const std::bad_alloc&) {
                saved = false;
                error = "There is not enough memory to save this file.";
            }
            if (saved) {
                doc.path = path;
                doc.format = format;
                doc.modified = false;
            }
        }
        cancelled = reporter.cancelled;
    }

    if (!saved) {
        if (!cancelled)
            AppPrompts().Message(&frame, error, "Save Failed", wxOK | wxICON_ERROR);
        return;
    }
    if (padding == Padding::Background)
        AppPrompts().Message(&frame,
                             "The saved background has transparent padding where needed to fill the last 128 x 128 "
                             "pixel tiles.",
                             "Background Padded", wxOK | wxICON_INFORMATION);
    else if (padding == Padding::Sheet)
        AppPrompts().Message(&frame,
                             "BMP sheets use one size for all frames. Frames were padded to match the widest frame "
                             "and the tallest frame.",
                             "Frames Padded", wxOK | wxICON_INFORMATION);
    frame.AddRecentFile(path);
    frame.UpdateTitle();
    frame.UpdateStatus();
}
