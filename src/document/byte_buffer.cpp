#include "document/byte_buffer.h"

#include <cstring>

#include <wx/file.h>
#include <wx/filename.h>

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t((value >> 8) & 0xFF));
    bytes.push_back(uint8_t((value >> 16) & 0xFF));
    bytes.push_back(uint8_t(value >> 24));
}

void AppendU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value & 0xFF));
    bytes.push_back(uint8_t(value >> 8));
}

uint32_t ByteReader::ReadU32()
{
    if (size - position < 4) {
        ok = false;
        position = size;
        return 0;
    }
    const uint8_t* p = data + position;
    position += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ByteReader::ReadU16()
{
    if (size - position < 2) {
        ok = false;
        position = size;
        return 0;
    }
    const uint8_t* p = data + position;
    position += 2;
    return uint16_t(p[0] | p[1] << 8);
}

bool WriteFileBytes(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error)
{
    wxFile file;
    if (!file.Open(path, wxFile::write)) {
        error = "Could not open the file for writing.";
        return false;
    }
    if (file.Write(bytes.data(), bytes.size()) != bytes.size()) {
        error = "Could not write the whole file.";
        return false;
    }
    return true;
}

PendingFileWrite::~PendingFileWrite()
{
    Abort();
}

bool PendingFileWrite::Prepare(const wxString& path, const std::vector<uint8_t>& bytes, wxString& error)
{
    (void)error;
    path_ = path;
    bytes_ = bytes;
    prepared_ = true;
    return true;
}

bool PendingFileWrite::Commit(wxString& error)
{
    if (!prepared_)
        return false;
    prepared_ = false;
    return WriteFileBytes(path_, bytes_, error);
}

void PendingFileWrite::Abort()
{
    prepared_ = false;
    bytes_.clear();
}

wxString HedPathFor(const wxString& path)
{
    wxFileName name(path);
    name.SetExt("hed");
    return name.GetFullPath();
}

wxImage MakeTransparentImage(int width, int height)
{
    if (width < 1 || height < 1 || int64_t(width) * height * 3 >= (int64_t(1) << 31))
        return wxImage();
    wxImage image;
    if (!image.Create(width, height, true))
        return wxImage();
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, size_t(width) * size_t(height));
    return image;
}

wxImage CropFrame(const wxImage& source, int x, int y, int width, int height)
{
    wxImage result = MakeTransparentImage(width, height);
    if (!result.IsOk() || !source.IsOk())
        return result;
    const int sw = source.GetWidth();
    const int sh = source.GetHeight();
    const int64_t left = std::max<int64_t>(0, -int64_t(x));
    const int64_t right = std::min<int64_t>(width, int64_t(sw) - x);
    if (right <= left)
        return result;
    const unsigned char* srcRgb = source.GetData();
    const unsigned char* srcAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    unsigned char* dstRgb = result.GetData();
    unsigned char* dstAlpha = result.GetAlpha();
    const size_t count = size_t(right - left);
    for (int i = 0; i < height; ++i) {
        const int64_t sy = int64_t(y) + i;
        if (sy < 0 || sy >= sh)
            continue;
        const size_t srcIndex = size_t(sy) * size_t(sw) + size_t(x + left);
        const size_t dstIndex = size_t(i) * size_t(width) + size_t(left);
        std::memcpy(dstRgb + dstIndex * 3, srcRgb + srcIndex * 3, count * 3);
        if (srcAlpha)
            std::memcpy(dstAlpha + dstIndex, srcAlpha + srcIndex, count);
        else
            std::memset(dstAlpha + dstIndex, 255, count);
    }
    return result;
}

void AppendFrame(std::vector<wxImage>& frames, const wxImage& image)
{
    frames.push_back(image);
    wxImage& added = frames.back();
    if (added.IsOk() && !added.HasAlpha())
        added.InitAlpha();
}
