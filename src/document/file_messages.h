#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// The messages the readers and writers give the user, in one place so that
// the same trouble is told in the same words.

// A frame whose size alone is past what a load may hold.
wxString FrameTooLargeToLoad(unsigned index, uint64_t width, uint64_t height);

// Frames that each fit but not together: what the load would hold at its
// peak against the budget's limit, both in bytes.
wxString FramesTogetherTooLarge(uint64_t needBytes, uint64_t limitBytes);

// A frame wider or taller than the format's u16 sizes can describe.
wxString FrameTooLargeToSave(size_t index, int width, int height, const char* formatName);

// Frames whose data would need offsets past the format's 32 bits.
wxString FramesTooLargeForOffsets(const char* formatName);
