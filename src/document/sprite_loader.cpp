#include "document/sprite_loader.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/background_format.h"
#include "document/bmp_sheet_format.h"
#include "document/byte_buffer.h"
#include "document/image_header_size.h"
#include "document/s16_format.h"
#include "document/s32_format.h"

namespace {

const char kCannotOpen[] = "Could not open the file for reading.";
const char kEmpty[] = "The file is empty.";
const char kShort[] = "Could not read the whole file.";
const char kUnreadableImage[] = "Could not read this image. The format may be unsupported or the file may be damaged.";
const char kNoMemory[] = "There is not enough memory to load this file.";
const char kTooLarge[] = "The image is too large to load.";

struct WholeFile {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Reads a regular file whole. Anything else is refused before a byte is read:
// a folder reports a length near 2^63, a FIFO would block open() forever and
// a device never ends.
const char* ReadWholeFile(const wxString& path, WholeFile& file)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
        return kCannotOpen;
    const int fd = open(name.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return kCannotOpen;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return kCannotOpen;
    if (st.st_size <= 0)
        return kEmpty;
    if (uint64_t(st.st_size) > uint64_t(PTRDIFF_MAX))
        return kNoMemory;
    const size_t size = size_t(st.st_size);
    file.data.reset(new (std::nothrow) uint8_t[size]);
    if (!file.data)
        return kNoMemory;
    size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, file.data.get() + done, std::min<size_t>(size - done, size_t(1) << 30));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return kShort;
        done += size_t(got);
    }
    file.size = size;
    return nullptr;
}

void LoadOrdinaryImage(SpriteLoadResult& result, const wxString& path, const WholeFile& file,
                       const ProgressCallback& progress, DecodeBudget& budget)
{
    if (progress)
        progress(0, 0, "Loading image");
    // The decoders size their buffers from the header without limit, and
    // wxImage computes width * height * 3 in int: check first.
    uint64_t width = 0, height = 0, area = 0;
    if (PeekImageSize(file.data.get(), file.size, width, height, area)) {
        if (width * height * 3 >= (uint64_t(1) << 31) || !budget.Charge(area, 1)) {
            result.error = kTooLarge;
            return;
        }
    }
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY, -1)) {
        result.error = kUnreadableImage;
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
    const int code = SpriteReaderCodeForPath(path);
    if (code == 4) {
        LoadBmpSheet(result, path, progress, budget);
        return result;
    }

    WholeFile file;
    if (const char* error = ReadWholeFile(path, file)) {
        result.error = error;
        return result;
    }
    switch (code) {
    case 1:
    case 2:
        DecodeS16(result, file.data.get(), file.size, progress, budget);
        break;
    case 3:
        DecodeS32(result, file.data.get(), file.size, progress, budget);
        break;
    case 5:
    case 6:
        DecodeBackground(result, file.data.get(), file.size, progress, budget);
        break;
    default:
        LoadOrdinaryImage(result, path, file, progress, budget);
        break;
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

int SpriteReaderCodeForPath(const wxString& path)
{
    const int dot = path.Find('.', true);
    const wxString ext = (dot == wxNOT_FOUND ? path : path.Mid(size_t(dot) + 1)).Lower();
    if (ext == "s16")
        return 1;
    if (ext == "c16")
        return 2;
    if (ext == "s32")
        return 3;
    if (ext == "bmp")
        return 4;
    if (ext == "blk")
        return 5;
    if (ext == "blk32")
        return 6;
    return 0;
}

SpriteLoadResult LoadSpriteFile(const wxString& path, const ProgressCallback& progress)
{
    try {
        SpriteLoadResult result = Load(path, progress);
        if (result.ok) {
            // A frame that could not get its pixels (AppendFrame out of
            // memory) must not reach the document.
            for (const wxImage& frame : result.frames)
                if (!frame.IsOk())
                    return Failure(kNoMemory);
            result.error.clear();
        } else {
            result.frames.clear();
        }
        return result;
    } catch (const std::bad_alloc&) {
        return Failure(kNoMemory);
    } catch (const std::length_error&) {
        return Failure(kNoMemory);
    }
}
