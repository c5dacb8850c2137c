#pragma once

#include <cstddef>
#include <memory>

#include <wx/menu.h>

// The frame grid's context menu: the frame items when the click hit a frame
// (index >= 0), the single-frame ones only with exactly one frame selected,
// and Import Frames always.
std::unique_ptr<wxMenu> BuildFrameMenu(int index, size_t selectedCount);
