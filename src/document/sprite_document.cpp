#include "document/sprite_document.h"

#include <utility>

void SpriteDocument::PushUndo()
{
    undoStack.push_back(frames);
    redoStack.clear();
    modified = true;
    if (undoStack.size() > kUndoLimit)
        undoStack.erase(undoStack.begin());
}

namespace {

// Moves the newest snapshot of from into frames, keeping the frames it
// replaces on to.
bool StepHistory(std::vector<std::vector<wxImage>>& from, std::vector<std::vector<wxImage>>& to,
                 std::vector<wxImage>& frames)
{
    if (from.empty())
        return false;
    to.push_back(frames);
    frames = std::move(from.back());
    from.pop_back();
    return true;
}

}  // namespace

bool SpriteDocument::Undo()
{
    if (!StepHistory(undoStack, redoStack, frames))
        return false;
    modified = true;
    return true;
}

// No trimming here: a redo only gives back a step an undo took, so the two
// stacks together stay within the limit.
bool SpriteDocument::Redo()
{
    if (!StepHistory(redoStack, undoStack, frames))
        return false;
    modified = true;
    return true;
}

void SpriteDocument::ClearHistory()
{
    undoStack.clear();
    redoStack.clear();
}

bool SpriteDocument::IsFrameInvalid(size_t index) const
{
    return index >= frames.size() || !frames[index].IsOk();
}
