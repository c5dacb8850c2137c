/*
 * Writes a window's document to a file under a progress dialog and reports the outcome. The
 * document takes over the path and format, and loses its modified mark, only after a successful
 * write; a failed or cancelled save returns before the window is refreshed. After a good save the
 * user is told about any padding, then the recent files, title and status are updated.
 */
#include "app/sprite_file_saving.h"

#include <new>

#include <wx/log.h>

#include "app/main_frame.h"
#include "app/progress_reporter.h"
#include "app/prompts.h"
#include "document/file_messages.h"
#include "document/sprite_formats.h"

void SaveSpriteFile(MainFrame& frame, const wxString& path, int format)
{
    SpriteDocument& doc = frame.document;
    SavePadding padding = SavePadding::None;
    wxString error;
    bool saved = false;
    bool cancelled = false;
    {
        // Scoped so the progress dialog is gone before any message box opens.
        ProgressReporter reporter(&frame, "Saving");
        {
            // Refers to the reporter on this stack, so it must not be called after the block ends.
            const ProgressCallback progress = [&reporter](int value, int total, const wxString& message) {
                return reporter(value, total, message);
            };
            // The user hears of a failure once, under "Save Failed"; wx's own
            // log of the same failure would pop up a second box.
            wxLogNull quiet;
            // Running out of memory becomes an ordinary failed save with its own text, shown in
            // the same box as other errors.
            try {
                saved = WriteSpriteFile(doc, path, format, padding, error, progress);
            } catch (const std::bad_alloc&) {
                saved = false;
                error = kSaveNoMemory;
            }
            if (saved) {
                doc.path = path;
                doc.format = format;
                doc.modified = false;
            }
        }
        // Copied out because the reporter ends with this block, while the flag is needed below to
        // keep a cancel from showing as an error.
        cancelled = reporter.cancelled;
    }

    if (!saved) {
        if (!cancelled)
            AppPrompts().Message(&frame, error, "Save Failed", wxOK | wxICON_ERROR);
        return;
    }
    if (padding == SavePadding::Background)
        AppPrompts().Message(&frame,
                             "The saved background has transparent padding where needed to fill the last 128 x 128 "
                             "pixel tiles.",
                             "Background Padded", wxOK | wxICON_INFORMATION);
    else if (padding == SavePadding::Sheet)
        AppPrompts().Message(&frame,
                             "BMP sheets use one size for all frames. Frames were padded to match the widest frame "
                             "and the tallest frame.",
                             "Frames Padded", wxOK | wxICON_INFORMATION);
    frame.AddRecentFile(path);
    frame.UpdateTitle();
    frame.UpdateStatus();
}
