#pragma once

#include <cstddef>
#include <vector>

// The lines of the frame grid's context menu, by what they do; the app lists
// their ids and labels in this order, Separator last.
enum class FrameMenuItem {
    ReplaceImage,
    ExportSelected,
    HslToTint,
    Duplicate,
    Delete,
    Slice,
    Import,
    Separator,
};

// The frame items when the click hit a frame (index >= 0), the single-frame
// ones only with exactly one frame selected, and Import Frames always.
std::vector<FrameMenuItem> FrameMenuItems(int index, size_t selectedCount);
