#include "document/sprite_document.h"

void SpriteDocument::PushUndo()
{
    undoStack.push_back(frames);
    redoStack.clear();
    modified = true;
    if (undoStack.size() > kUndoLimit)
        undoStack.erase(undoStack.begin());
}

bool SpriteDocument::IsFrameInvalid(size_t index) const
{
    return index >= frames.size() || !frames[index].IsOk();
}
