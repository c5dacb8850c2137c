#include "document/sprite_loader.h"

#include <new>
#include <stdexcept>

#include <wx/log.h>

#include "document/file_io.h"
#include "document/file_messages.h"
#include "document/frame_allocation.h"
#include "document/ordinary_image_decode.h"
#include "document/sprite_formats.h"

namespace {


const char* MessageFor(FileReadStatus status)
{
    switch (status) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::CannotOpen:
    case FileReadStatus::NotRegular:
        return kLoadCannotOpen;
    case FileReadStatus::Empty:
        return kLoadEmpty;
    case FileReadStatus::Short:
        return kLoadShort;
    case FileReadStatus::NoMemory:
        return kLoadNoMemory;
    }
    return nullptr;
}

void LoadOrdinaryImage(SpriteLoadResult& result, const WholeFile& file, const ProgressCallback& progress,
                       DecodeBudget& budget)
{
    if (progress)
        progress(0, 0, "Loading image");
    // Decoded from the bytes already read, so what the size check saw is
    // what is decoded.
    wxImage image;
    switch (DecodeOrdinaryImage(file.data.get(), file.size, budget, image)) {
    case ImageDecodeStatus::Ok:
        break;
    case ImageDecodeStatus::TooLarge:
        result.error = kLoadTooLarge;
        return;
    case ImageDecodeStatus::Unreadable:
        result.error = kLoadUnreadableImage;
        return;
    }
    AppendFrame(result.frames, image);
    result.ok = true;
    result.format = SpriteFormatS32;
    result.is555 = 0;
}

SpriteLoadResult Load(const wxString& path, const ProgressCallback& progress)
{
    SpriteLoadResult result;
    DecodeBudget budget;
    const SpriteFormatEntry* format = SpriteFormatEntryForPath(path);
    if (format && format->load) {
        format->load(result, path, progress, budget);
        return result;
    }

    WholeFile file;
    if (const char* error = MessageFor(ReadWholeFile(path, file))) {
        result.error = error;
        return result;
    }
    if (format)
        format->decode(result, file.data.get(), file.size, progress, budget);
    else
        LoadOrdinaryImage(result, file, progress, budget);
    if (!file.Intact()) {
        // Cut short by someone else while we read it: part was zeros.
        result = SpriteLoadResult();
        result.error = kLoadShort;
    }
    return result;
}

SpriteLoadResult Failure(const char* message)
{
    SpriteLoadResult result;
    result.error = message;
    return result;
}

}  // namespace

SpriteLoadResult LoadSpriteFile(const wxString& path, const ProgressCallback& progress)
{
    // The readers report through the result; the toolkit's decoders log
    // their own complaints as well, which the program would show as more
    // message boxes, even after a load that worked.
    wxLogNull quiet;
    try {
        SpriteLoadResult result = Load(path, progress);
        if (result.ok) {
            // A frame that could not get its pixels (AppendFrame out of
            // memory) must not reach the document.
            for (const wxImage& frame : result.frames)
                if (!frame.IsOk())
                    return Failure(kLoadNoMemory);
            result.error.clear();
        } else {
            result.frames.clear();
        }
        return result;
    } catch (const std::bad_alloc&) {
        return Failure(kLoadNoMemory);
    } catch (const std::length_error&) {
        return Failure(kLoadNoMemory);
    }
}
