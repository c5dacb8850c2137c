/*
 * Replaces one sprite sheet frame with the pieces cut from it. The handler picks the sheet, asks
 * for piece size and count in a dialog, cuts under a progress dialog, and then rebuilds the frame
 * list around the pieces. It changes the document only after the cut has finished, so a cancel at
 * either step adds no undo entry.
 */
#include "app/main_frame.h"

#include "app/progress_reporter.h"
#include "app/prompts.h"
#include "app/slice_dialog.h"
#include "document/frame_edits.h"
#include "document/sheet_slicing.h"
#include "views/sprite_grid_panel.h"

void MainFrame::OnSlice(wxCommandEvent&)
{
    if (!grid)
        return;
    // With exactly one frame selected that frame is the sheet, even when the
    // current frame is another one.
    const int index = SingleFrameTarget(grid->selection, grid->current);
    if (index < 0 || size_t(index) >= document.frames.size()) {
        AppPrompts().Message(this, "Select the frame that contains the sprite sheet.", "Slice",
                             wxOK | wxICON_INFORMATION);
        return;
    }
    SliceDialog dialog(this, document.frames[size_t(index)]);
    if (AppPrompts().ShowModal(dialog) != wxID_OK)
        return;

    std::vector<wxImage> pieces;
    bool cancelled = false;
    {
        ProgressReporter reporter(this, "Slicing");
        pieces = SliceSheet(document.frames[size_t(index)], dialog.frameWidth, dialog.frameHeight,
                            dialog.frameCount, std::ref(reporter), cancelled);
    }
    if (cancelled || pieces.empty())
        return;
    if (size_t(index) < document.frames.size()) {
        document.PushUndo();
        std::vector<wxImage> frames;
        // The sheet goes and its pieces come: 10 frames with one cut into 4 make 13.
        frames.reserve(document.frames.size() - 1 + pieces.size());
        frames.insert(frames.end(), document.frames.begin(), document.frames.begin() + index);
        frames.insert(frames.end(), pieces.begin(), pieces.end());
        frames.insert(frames.end(), document.frames.begin() + index + 1, document.frames.end());
        document.frames = std::move(frames);
    }
    grid->Reload(false);
    UpdateTitle();
    UpdateStatus();
    // The first piece now stands at the sheet's old index.
    grid->SelectOnly(index, true);
}
