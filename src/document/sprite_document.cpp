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

bool SpriteDocument::Undo()
{
    if (undoStack.empty())
        return false;
    redoStack.push_back(frames);
    frames = std::move(undoStack.back());
    undoStack.pop_back();
    modified = true;
    return true;
}

bool SpriteDocument::Redo()
{
    if (redoStack.empty())
        return false;
    // No trimming here: a redo only gives back a step an undo took, so the
    // two stacks together stay within the limit.
    undoStack.push_back(frames);
    frames = std::move(redoStack.back());
    redoStack.pop_back();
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
