/*
 * Tints either the selected frames or the whole document with the values chosen in a dialog. The
 * preview is stopped on the current frame first; then the document does the work while a progress
 * reporter shows it and can cancel it. The outcome decides between refreshing the window, an error
 * box and a status line.
 */
#include "app/main_frame.h"

#include <wx/choice.h>

#include "app/progress_reporter.h"
#include "app/prompts.h"
#include "app/tint_dialog.h"
#include "views/preview_panel.h"
#include "views/sprite_grid_panel.h"

void MainFrame::OnHslToTint(wxCommandEvent&)
{
    if (!grid)
        return;
    // Copied, so the count given to the dialog and the frames tinted later agree, whatever happens
    // to the grid meanwhile.
    const std::vector<size_t> selection = grid->selection;
    const int current = grid->current;

    // Pause on the frame the dialog starts with, so the user compares
    // against what the preview shows.
    if (current >= 0)
        StopAndShowInPreview(current);

    TintDialog dialog(this, document, current, selection.size());
    if (AppPrompts().ShowModal(dialog) != wxID_OK)
        return;

    std::vector<size_t> indices;
    // Entry 1 means all frames; anything else, including no entry chosen (-1), keeps to the copied
    // selection.
    if (dialog.applyToChoice->GetSelection() == 1) {
        indices.reserve(document.frames.size());
        for (size_t i = 0; i < document.frames.size(); ++i)
            indices.push_back(i);
    } else {
        indices = selection;
    }

    ApplyTintOutcome outcome = ApplyTintOutcome::Applied;
    bool applied = false;
    {
        ProgressReporter reporter(this, "Applying TINT");
        applied = document.ApplyTint(indices, dialog.tintValues, std::ref(reporter), &outcome);
    }
    if (applied) {
        grid->Reload(true);
        UpdateTitle();
        UpdateStatus();
        SetStatusText(indices.size() == 1 ? wxString("Applied TINT to 1 frame.")
                                          : wxString::Format("Applied TINT to %zu frames.", indices.size()),
                      0);
    } else if (outcome == ApplyTintOutcome::Failed) {
        // Out of memory is not a cancel: say so instead of pretending the
        // user stopped it.
        AppPrompts().Message(this, "There is not enough memory to apply the TINT. The frames are unchanged.",
                             "Apply TINT Failed", wxOK | wxICON_ERROR);
    } else {
        SetStatusText("TINT cancelled; frames are unchanged.", 0);
    }
}
