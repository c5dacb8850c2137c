#pragma once

#include <cstddef>
#include <vector>

// The grid's selection rules, apart from the window so they can be checked
// directly. A selection is ascending, without duplicates, each entry below
// the frame count; current is -1 or a frame index and need not be selected.
struct GridSelection {
    std::vector<size_t> selected;
    int current = -1;

    // A click on index (-1 for none) with the modifiers held.
    void Click(int index, bool ctrl, bool shift);
    // After the frame list changed: without keep, the first frame alone;
    // with keep, entries past the end dropped and current pulled inside.
    void Fix(int count, bool keep);
    bool Contains(size_t index) const;
};

// Sorted, de-duplicated copy of a selection without entries >= count.
std::vector<size_t> CleanSelection(std::vector<size_t> selection, int count);

// New frame order when the (clean) selection moves as one block before the
// frame at insertIndex: entry i is the old index of the frame that lands at
// i. pos receives where the block starts. Empty when nothing would move.
std::vector<size_t> BlockMoveOrder(const std::vector<size_t>& cleanSelection, int count, int insertIndex,
                                   size_t& pos);
