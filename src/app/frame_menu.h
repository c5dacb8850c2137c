#pragma once

#include <cstddef>
#include <memory>

#include <wx/menu.h>

// The frame grid's context menu for a click on index (or off the frames, < 0).
std::unique_ptr<wxMenu> BuildFrameMenu(int index, size_t selectedCount);
