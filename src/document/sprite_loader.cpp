#include "document/sprite_loader.h"

#include <wx/file.h>

#include "document/background_format.h"
#include "document/bmp_sheet_format.h"
#include "document/byte_buffer.h"
#include "document/s16_format.h"
#include "document/s32_format.h"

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
    SpriteLoadResult result;
    DecodeBudget budget;
    const int code = SpriteReaderCodeForPath(path);
    if (code == 4) {
        LoadBmpSheet(result, path, progress, budget);
        return result;
    }

    std::vector<uint8_t> bytes;
    {
        wxFile file;
        if (!file.Open(path, wxFile::read)) {
            result.error = "Could not open the file for reading.";
            return result;
        }
        const wxFileOffset length = file.Length();
        if (length <= 0) {
            result.error = "The file is empty.";
            return result;
        }
        bytes.resize(size_t(length));
        if (file.Read(bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            result.error = "Could not read the whole file.";
            return result;
        }
    }

    switch (code) {
    case 1:
    case 2:
        DecodeS16(result, bytes.data(), bytes.size(), progress, budget);
        return result;
    case 3:
        DecodeS32(result, bytes.data(), bytes.size(), progress, budget);
        return result;
    case 5:
    case 6:
        DecodeBackground(result, bytes.data(), bytes.size(), progress, budget);
        return result;
    default:
        break;
    }

    if (progress)
        progress(0, 0, "Loading image");
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY, -1)) {
        result.error = "Could not read this image. The format may be unsupported or the file may be damaged.";
        return result;
    }
    AppendFrame(result.frames, image);
    result.ok = true;
    result.format = SpriteFormatS32;
    result.is555 = 0;
    return result;
}
