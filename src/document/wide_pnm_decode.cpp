/*
 * Turns PNM samples, either two-byte big-endian or text, into an 8-bit RGB wxImage. DecodeWidePnm
 * moves one read position through the data, by two bytes for a binary sample or through
 * ReadTextSample for a text one, and repeats a grey sample into all three channels.
 */
#include "document/wide_pnm_decode.h"

#include <algorithm>

namespace {

// Text samples: decimal numbers between white space.
bool ReadTextSample(const ImageBytes& b, size_t& at, uint32_t& value)
{
    while (at < b.size && (b.data[at] == ' ' || (b.data[at] >= '\t' && b.data[at] <= '\r')))
        ++at;
    if (at >= b.size || b.data[at] < '0' || b.data[at] > '9')
        return false;
    value = 0;
    // Capping after each digit keeps a long number from overflowing, as the next step reaches at
    // most 1048576 * 10 + 9.
    for (; at < b.size && b.data[at] >= '0' && b.data[at] <= '9'; ++at)
        value = std::min<uint32_t>(value * 10 + uint32_t(b.data[at] - '0'), 1u << 20);
    return true;
}

}  // namespace

bool DecodeWidePnm(const ImageBytes& b, const PnmHeader& header, wxImage& image)
{
    const bool binary = header.kind == '5' || header.kind == '6';
    const int channels = header.kind == '3' || header.kind == '6' ? 3 : 1;
    const uint64_t pixels = uint64_t(header.width) * header.height;
    // Binary length is known beforehand; text can only fail at the missing sample, and the
    // half-filled image is then dropped.
    if (binary && (header.dataAt > b.size || pixels * channels * 2 > b.size - header.dataAt))
        return false;
    if (!image.Create(int(header.width), int(header.height), false))
        return false;
    const uint32_t maximum = header.maxValue;
    unsigned char* out = image.GetData();
    size_t at = header.dataAt;
    for (uint64_t i = 0; i < pixels; ++i) {
        uint8_t sample[3];
        for (int c = 0; c < channels; ++c) {
            uint32_t value = 0;
            if (binary) {
                value = b.Be16(at);
                at += 2;
            } else if (!ReadTextSample(b, at, value)) {
                image = wxImage();
                return false;
            }
            value = std::min(value, maximum);
            // Adding half the maximum rounds: 512 of 1023 gives (130560 + 511) / 1023 = 128.
            sample[c] = uint8_t((value * 255 + maximum / 2) / maximum);
        }
        for (int c = 0; c < 3; ++c)
            *out++ = sample[channels == 3 ? c : 0];
    }
    return true;
}
