#include "document/file_messages.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

// Tenths of a MiB, rounded up or down, so that a need above a limit never
// prints as equal to it.
wxString TenthsOfMiB(uint64_t bytes, bool roundUp)
{
    const uint64_t rest = bytes % kMiB * 10;
    const uint64_t tenths = bytes / kMiB * 10 + (roundUp ? (rest + kMiB - 1) / kMiB : rest / kMiB);
    return wxString::Format("%llu.%llu MiB", static_cast<unsigned long long>(tenths / 10),
                            static_cast<unsigned long long>(tenths % 10));
}

}  // namespace

wxString FrameTooLargeToLoad(unsigned index, uint64_t width, uint64_t height)
{
    return wxString::Format("Frame %u is too large to load (%llux%llu pixels).", index,
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
}

wxString FramesTogetherTooLarge(uint64_t needBytes, uint64_t limitBytes)
{
    return "The frames together are too large to load (they need " + TenthsOfMiB(needBytes, true) +
           "; the limit is " + TenthsOfMiB(limitBytes, false) + ").";
}

wxString FrameTooLargeToSave(size_t index, int width, int height, const char* formatName)
{
    return wxString::Format("Frame %zu is %dx%d pixels, but %s files hold frames of at most 65535 x 65535 pixels.",
                            index, width, height, formatName);
}

wxString FramesTooLargeForOffsets(const char* formatName)
{
    return wxString::Format("The frames are too large for one %s file, whose offsets cannot reach past 4 GiB.",
                            formatName);
}
