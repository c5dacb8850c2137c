/*
 * Keeps the grid's selection consistent under clicks and frame list changes, and works out the
 * order after a block move. The selection stays sorted because Contains searches it by bisection
 * and BlockMoveOrder walks it in step with the frame indices. A selection from elsewhere goes
 * through CleanSelection before BlockMoveOrder.
 */
#include "views/logic/grid_selection.h"

#include <algorithm>

void GridSelection::Click(int index, bool ctrl, bool shift)
{
    // Click does not know the frame count, so the caller must pass an index below it. Shift
    // without a current frame falls through to the Ctrl or plain case.
    if (index < 0) {
        selected.clear();
        current = -1;
    } else if (shift && current >= 0) {
        // current stays the anchor, so a second Shift-click re-spans from it
        selected.clear();
        for (int i = std::min(current, index); i <= std::max(current, index); ++i)
            selected.push_back(size_t(i));
    } else if (ctrl) {
        auto it = std::find(selected.begin(), selected.end(), size_t(index));
        if (it != selected.end())
            selected.erase(it);
        else
            selected.push_back(size_t(index));
        current = index;
    } else {
        selected.assign(1, size_t(index));
        current = index;
    }
    // A Ctrl-click appends at the end, so the order has to be restored here.
    std::sort(selected.begin(), selected.end());
}

void GridSelection::Fix(int count, bool keep)
{
    if (!keep) {
        selected.clear();
        if (count > 0)
            selected.push_back(0);
        current = count > 0 ? 0 : -1;
        return;
    }
    std::erase_if(selected, [count](size_t i) { return i >= size_t(std::max(count, 0)); });
    if (current >= count)
        current = count - 1;
    if (current < -1)
        current = -1;
}

bool GridSelection::Contains(size_t index) const
{
    return std::binary_search(selected.begin(), selected.end(), index);
}

std::vector<size_t> CleanSelection(std::vector<size_t> selection, int count)
{
    std::erase_if(selection, [count](size_t i) { return i >= size_t(std::max(count, 0)); });
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    return selection;
}

std::vector<size_t> BlockMoveOrder(const std::vector<size_t>& moved, int count, int insertIndex, size_t& pos)
{
    pos = 0;
    if (moved.empty() || count <= 0)
        return {};
    std::vector<size_t> rest;
    // The subtraction relies on a clean selection: more entries than frames would wrap to a huge
    // size.
    rest.reserve(size_t(count) - moved.size());
    auto next = moved.begin();
    for (size_t i = 0; i < size_t(count); ++i) {
        if (next != moved.end() && *next == i)
            ++next;
        else
            rest.push_back(i);
    }
    // insertIndex counts all frames, pos only those that stay. Moving {1, 3} of 5 frames before 4
    // leaves {0, 2, 4}, so pos is 2 and the order is 0, 2, 1, 3, 4.
    pos = insertIndex <= 0 ? 0 : size_t(std::lower_bound(rest.begin(), rest.end(), size_t(insertIndex)) - rest.begin());
    std::vector<size_t> order;
    order.reserve(size_t(count));
    order.insert(order.end(), rest.begin(), rest.begin() + long(pos));
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), rest.begin() + long(pos), rest.end());
    // An order equal to the identity is reported as empty, though pos is still set.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != i)
            return order;
    return {};
}
