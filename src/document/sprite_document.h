#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "document/sprite_format.h"
#include "tint/tint_values.h"

// How SpriteDocument::ApplyTint ended: a cancel and a failure (memory ran
// out) both leave the document unchanged but mean different things to the user.
enum class ApplyTintOutcome { Applied, Cancelled, Failed };

// The one document the editor works on. A plain record: the main window holds
// it by value, the views point at it. Frames share pixel data with snapshots,
// so no frame in the list or in a snapshot is ever changed through its raw
// pixel or alpha pointers; edits build new images.
struct SpriteDocument {
    static constexpr size_t kUndoLimit = 100;

    std::vector<wxImage> frames;
    wxString path;
    int format = SpriteFormatS32;
    int is555 = 0;
    bool modified = false;
    std::vector<std::vector<wxImage>> undoStack;
    std::vector<std::vector<wxImage>> redoStack;

    // Records the current frame list as one undo step; call it once right
    // before a user edit changes the frames.
    void PushUndo();

    // Moves one snapshot between the stacks; false (nothing changed) when
    // there is none. Both always leave the document modified.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undoStack.empty(); }
    bool CanRedo() const { return !redoStack.empty(); }
    // Forgets both histories, as a new or newly opened document has none.
    void ClearHistory();

    bool IsFrameInvalid(size_t index) const;

    // Recolours the chosen frames with a TINT as one undo step; false when
    // the progress callback cancelled or memory ran out (outcome, when given,
    // tells which), the document then unchanged.
    bool ApplyTint(std::vector<size_t> indices, const TintValues& tint, const ProgressCallback& progress,
                   ApplyTintOutcome* outcome = nullptr);
};
