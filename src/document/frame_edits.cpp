/*
 * Works out new frame lists and target indices for the editing commands, using nothing but the
 * vectors and numbers passed in.
 */
#include "document/frame_edits.h"

#include <algorithm>

std::vector<wxImage> FramesWithout(const std::vector<wxImage>& frames, std::vector<size_t> indices)
{
    std::vector<bool> drop(frames.size(), false);
    for (size_t index : indices)
        if (index < frames.size())
            drop[index] = true;
    std::vector<wxImage> kept;
    kept.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        if (!drop[i])
            kept.push_back(frames[i]);
    return kept;
}

size_t DuplicateFrames(std::vector<wxImage>& frames, std::vector<size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    // Copies are gathered first, since inserting into frames while reading it would shift the
    // later indices.
    std::vector<wxImage> copies;
    size_t highest = 0;
    for (size_t index : indices) {
        if (index >= frames.size())
            continue;
        copies.push_back(frames[index]);
        // The indices ascend, so the last valid one is the highest.
        highest = index;
    }
    if (copies.empty())
        return 0;
    frames.insert(frames.begin() + std::ptrdiff_t(highest + 1), copies.begin(), copies.end());
    return copies.size();
}

int MoveTargetFor(std::vector<size_t> selection, int direction, int frameCount)
{
    if (selection.empty())
        return -1;
    std::sort(selection.begin(), selection.end());
    // The target is a gap between frames: of five frames, selection {1, 2} gives 0 for up and 4
    // for down, the gap just past frame 3.
    long long target = direction < 0 ? (long long)selection.front() - 1 : (long long)selection.back() + 2;
    target = std::clamp<long long>(target, 0, std::max(frameCount, 0));
    return int(target);
}

int SingleFrameTarget(const std::vector<size_t>& selection, int current)
{
    if (selection.size() == 1)
        return int(selection.front());
    return current;
}
