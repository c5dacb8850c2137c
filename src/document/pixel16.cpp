#include "document/pixel16.h"

std::vector<uint16_t> PackPixels16(const wxImage& image, int is555)
{
    std::vector<uint16_t> out;
    if (!image.IsOk() || image.GetWidth() < 1 || image.GetHeight() < 1)
        return out;
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    out.resize(count);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const uint16_t black = is555 ? 0x0421 : 0x0821;
    for (size_t i = 0; i < count; ++i) {
        const unsigned r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
        uint16_t v = is555 ? uint16_t(((r << 7) & 0x7C00) | ((g << 2) & 0x03E0) | (b >> 3))
                           : uint16_t(((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | (b >> 3));
        if (v == 0)
            v = black;
        if (alpha && alpha[i] < 128)
            v = 0;
        out[i] = v;
    }
    return out;
}
