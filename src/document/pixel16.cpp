#include "document/pixel16.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace {

uint16_t PackOne(unsigned r, unsigned g, unsigned b, int is555)
{
    const uint16_t v = is555 ? uint16_t(((r << 7) & 0x7C00) | ((g << 2) & 0x03E0) | (b >> 3))
                             : uint16_t(((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | (b >> 3));
    // 0 means transparent, so opaque black becomes the darkest non-zero value.
    return v ? v : uint16_t(is555 ? 0x0421 : 0x0821);
}

void PackScalar(const uint8_t* rgb, const uint8_t* alpha, size_t count, int is555, uint16_t* out)
{
    for (size_t i = 0; i < count; ++i) {
        const uint16_t v = PackOne(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], is555);
        out[i] = (alpha && alpha[i] < 128) ? 0 : v;
    }
}

void UnpackScalar(const uint8_t* values, size_t count, int is555, uint8_t* rgb, uint8_t* alpha)
{
    for (size_t i = 0; i < count; ++i) {
        const uint16_t v = uint16_t(values[i * 2] | values[i * 2 + 1] << 8);
        uint8_t* p = rgb + i * 3;
        if (v == 0) {
            p[0] = p[1] = p[2] = 0;
            alpha[i] = 0;
            continue;
        }
        const Rgb8 c = UnpackPixel16(v, is555);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        alpha[i] = 255;
    }
}

#if defined(__AVX2__)

// pshufb masks that interleave three 16-byte planes (R, G, B of 16 pixels)
// into three 16-byte vectors of RGB; 0x80 yields a zero byte.
struct ChannelShuffles {
    uint8_t merge[3][3][16];  // [output vector][channel][byte]
};

constexpr ChannelShuffles MakeShuffles()
{
    ChannelShuffles s{};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 16; ++j) {
                const int to = 16 * k + j;
                s.merge[k][c][j] = uint8_t(to % 3 == c ? to / 3 : 0x80);
            }
    return s;
}

alignas(16) constexpr ChannelShuffles kShuffles = MakeShuffles();

inline __m128i Mask(const uint8_t (&bytes)[16])
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline __m128i Gather(__m128i a0, __m128i a1, __m128i a2, const uint8_t (&masks)[3][16])
{
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, Mask(masks[0])), _mm_shuffle_epi8(a1, Mask(masks[1]))),
                        _mm_shuffle_epi8(a2, Mask(masks[2])));
}

// pshufb masks spreading four RGB pixels of a 128-bit lane into 32-bit
// lanes R << 16 | G << 8 | B. Lane loads start 0, 12, 24 and 32 bytes into a
// group of 16 pixels (the last one 4 bytes early, so nothing past the group is
// read): the first three find pixel k at byte 3k, the last at 4 + 3k.
struct SpreadMasks {
    uint8_t first[32], second[32];
};

constexpr SpreadMasks MakeSpreadMasks()
{
    SpreadMasks m{};
    for (int lane = 0; lane < 2; ++lane)
        for (int k = 0; k < 4; ++k) {
            for (int which = 0; which < 2; ++which) {
                uint8_t* mask = (which ? m.second : m.first) + lane * 16 + k * 4;
                const int at = (which == 1 && lane == 1 ? 4 : 0) + 3 * k;
                mask[0] = uint8_t(at + 2);
                mask[1] = uint8_t(at + 1);
                mask[2] = uint8_t(at);
                mask[3] = 0x80;
            }
        }
    return m;
}

alignas(32) constexpr SpreadMasks kSpread = MakeSpreadMasks();

inline __m256i Load2(const uint8_t* low, const uint8_t* high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// 16 pixels a step; count is a multiple of 16.
void PackAvx2(const uint8_t* rgb, const uint8_t* alpha, size_t count, int is555, uint16_t* out)
{
    const __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread.first));
    const __m256i second = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread.second));
    const __m256i black = _mm256_set1_epi16(short(is555 ? 0x0421 : 0x0821));
    const __m256i redMask = _mm256_set1_epi32(is555 ? 0x7C00 : 0xF800);
    const __m256i greenMask = _mm256_set1_epi32(is555 ? 0x03E0 : 0x07E0);
    const __m256i blueMask = _mm256_set1_epi32(0x1F);
    const __m128i redShift = _mm_cvtsi32_si128(is555 ? 9 : 8);
    const __m128i greenShift = _mm_cvtsi32_si128(is555 ? 6 : 5);
    const __m256i half = _mm256_set1_epi16(127);
    const __m256i zero = _mm256_setzero_si256();
    auto pack = [&](__m256i x) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srl_epi32(x, redShift), redMask),
                                               _mm256_and_si256(_mm256_srl_epi32(x, greenShift), greenMask)),
                               _mm256_and_si256(_mm256_srli_epi32(x, 3), blueMask));
    };
    for (size_t i = 0; i < count; i += 16) {
        const uint8_t* p = rgb + i * 3;
        const __m256i a = pack(_mm256_shuffle_epi8(Load2(p, p + 12), first));
        const __m256i b = pack(_mm256_shuffle_epi8(Load2(p + 24, p + 32), second));
        __m256i v = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
        v = _mm256_or_si256(v, _mm256_and_si256(_mm256_cmpeq_epi16(v, zero), black));
        if (alpha) {
            const __m256i level =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i)));
            v = _mm256_and_si256(v, _mm256_cmpgt_epi16(level, half));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
}

// 16 values a step; count is a multiple of 16.
void UnpackAvx2(const uint8_t* values, size_t count, int is555, uint8_t* rgb, uint8_t* alpha)
{
    const __m256i f8 = _mm256_set1_epi16(0xF8);
    const __m256i fc = _mm256_set1_epi16(0xFC);
    const __m256i low2 = _mm256_set1_epi16(0x03);
    const __m256i low3 = _mm256_set1_epi16(0x07);
    const __m256i opaque = _mm256_set1_epi16(0xFF);
    const __m256i zero = _mm256_setzero_si256();
    for (size_t i = 0; i < count; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i * 2));
        __m256i r, g;
        if (is555) {
            r = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 7), f8),
                                _mm256_and_si256(_mm256_srli_epi16(v, 12), low3));
            g = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 2), f8),
                                _mm256_and_si256(_mm256_srli_epi16(v, 7), low3));
        } else {
            r = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 8), f8), _mm256_srli_epi16(v, 13));
            g = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(v, 3), fc),
                                _mm256_and_si256(_mm256_srli_epi16(v, 9), low2));
        }
        const __m256i b = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(v, 3), f8),
                                          _mm256_and_si256(_mm256_srli_epi16(v, 2), low3));
        const __m256i a = _mm256_andnot_si256(_mm256_cmpeq_epi16(v, zero), opaque);
        // packus works per 128-bit lane; the permute puts each plane in order.
        const __m256i rg = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, g), 0xD8);
        const __m256i ba = _mm256_permute4x64_epi64(_mm256_packus_epi16(b, a), 0xD8);
        const __m128i red = _mm256_castsi256_si128(rg), green = _mm256_extracti128_si256(rg, 1);
        const __m128i blue = _mm256_castsi256_si128(ba);
        uint8_t* p = rgb + i * 3;
        for (int k = 0; k < 3; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), Gather(red, green, blue, kShuffles.merge[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), _mm256_extracti128_si256(ba, 1));
    }
}

#endif

std::vector<uint16_t> PackImage(const wxImage& image, int is555, bool vector)
{
    std::vector<uint16_t> out;
    if (!image.IsOk() || image.GetWidth() < 1 || image.GetHeight() < 1)
        return out;
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    out.resize(count);
    const uint8_t* rgb = image.GetData();
    const uint8_t* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    size_t done = 0;
#if defined(__AVX2__)
    if (vector) {
        done = count & ~size_t(15);
        PackAvx2(rgb, alpha, done, is555, out.data());
    }
#endif
    PackScalar(rgb + done * 3, alpha ? alpha + done : nullptr, count - done, is555, out.data() + done);
    return out;
}

}  // namespace

std::vector<uint16_t> PackPixels16(const wxImage& image, int is555)
{
    return PackImage(image, is555, true);
}

std::vector<uint16_t> PackPixels16Scalar(const wxImage& image, int is555)
{
    return PackImage(image, is555, false);
}

void UnpackPixels16(const uint8_t* values, size_t count, int is555, uint8_t* rgb, uint8_t* alpha)
{
    size_t done = 0;
#if defined(__AVX2__)
    done = count & ~size_t(15);
    UnpackAvx2(values, done, is555, rgb, alpha);
#endif
    UnpackScalar(values + done * 2, count - done, is555, rgb + done * 3, alpha + done);
}

void UnpackPixels16Scalar(const uint8_t* values, size_t count, int is555, uint8_t* rgb, uint8_t* alpha)
{
    UnpackScalar(values, count, is555, rgb, alpha);
}
