#pragma once

#include <cstddef>
#include <vector>

#include <wx/image.h>

// The list logic behind the frame editing commands, apart from the window.

// The frames without the given indices (any order, duplicates and indices
// past the end ignored), built in one pass.
std::vector<wxImage> FramesWithout(const std::vector<wxImage>& frames, std::vector<size_t> indices);

// Inserts copies of the frames at the given indices, in ascending order, as
// one block right after the highest index copied; indices past the end are
// skipped. Returns the number of copies inserted.
size_t DuplicateFrames(std::vector<wxImage>& frames, std::vector<size_t> indices);

// Insertion index for Move Up (direction -1) or Move Down (+1) of the
// selection, clamped to 0 .. frameCount; -1 when the selection is empty.
int MoveTargetFor(std::vector<size_t> selection, int direction, int frameCount);

// The frame a one-frame command (Replace, Slice) acts on: the selected frame
// when exactly one is selected, otherwise the current one (-1 for none).
int SingleFrameTarget(const std::vector<size_t>& selection, int current);
