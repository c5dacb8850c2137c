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

// pshufb masks spreading four RGB pixels of each 128-bit lane into 32-bit
// lanes with bytes B, G, R, 0: pixel k at byte 3k of the lane, or at 4 + 3k.
struct SpreadMasks {
    uint8_t at0[32], at4[32];
};

constexpr SpreadMasks MakeSpreadMasks()
{
    SpreadMasks m{};
    for (int j = 0; j < 8; ++j) {
        const int k = j % 4;
        for (int which = 0; which < 2; ++which) {
            uint8_t* mask = (which ? m.at4 : m.at0) + j * 4;
            const int at = (which ? 4 : 0) + 3 * k;
            mask[0] = uint8_t(at + 2);
            mask[1] = uint8_t(at + 1);
            mask[2] = uint8_t(at);
            mask[3] = 0x80;
        }
    }
    return m;
}

alignas(32) constexpr SpreadMasks kSpread = MakeSpreadMasks();

inline __m256i Load(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The packed colour of each B, G, R, 0 lane from two multiply-adds instead of
// a shift and a mask per channel: the kept bits of blue and green land in one
// 16-bit word (at most 16376, so no saturation), red in the other, and the
// words meet in 32 bits as eight times the colour, which the shift undoes.
template <int Is555>
inline __m256i PackLanes(__m256i bgr0)
{
    const __m256i keep = _mm256_set1_epi32(Is555 ? 0x00F8F8F8 : 0x00F8FCF8);
    const __m256i byteWeights = _mm256_set1_epi32(Is555 ? 0x00012001 : 0x00014001);  // B + 32 or 64 G, R
    const __m256i wordWeights = _mm256_set1_epi32(Is555 ? 0x04000001 : 0x08000001);  // low + 1024 or 2048 high
    const __m256i words = _mm256_maddubs_epi16(_mm256_and_si256(bgr0, keep), byteWeights);
    return _mm256_srli_epi32(_mm256_madd_epi16(words, wordWeights), 3);
}

// 16 pixels (48 bytes of RGB) a step; count is a multiple of 16.
template <int Is555, bool HasAlpha>
void PackAvx2(const uint8_t* rgb, const uint8_t* alpha, size_t count, uint16_t* out)
{
    const __m256i at0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread.at0));
    const __m256i at4 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread.at4));
    const __m256i black = _mm256_set1_epi16(short(Is555 ? 0x0421 : 0x0821));
    const __m256i zero = _mm256_setzero_si256();
    for (size_t i = 0; i < count; i += 16) {
        const uint8_t* p = rgb + i * 3;
        // Three loads inside the 48 bytes give pixels 0-3 and 8-11 in one
        // register, 4-7 and 12-15 in the other, so the lane-wise packus
        // leaves all 16 in order.
        const __m256i middle = Load(p + 8);
        const __m256i even = _mm256_blend_epi32(Load(p), middle, 0xF0);
        const __m256i odd = _mm256_blend_epi32(middle, Load(p + 16), 0xF0);
        const __m256i a = PackLanes<Is555>(_mm256_shuffle_epi8(even, at0));
        const __m256i b = PackLanes<Is555>(_mm256_shuffle_epi8(odd, at4));
        __m256i v = _mm256_packus_epi32(a, b);
        v = _mm256_blendv_epi8(v, black, _mm256_cmpeq_epi16(v, zero));
        if (HasAlpha) {
            // Sign-extended, an alpha of 128 or more sets the top bit of both
            // bytes of its word, and only such an alpha does.
            const __m256i level =
                _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i)));
            v = _mm256_blendv_epi8(zero, v, level);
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
        using Kernel = void (*)(const uint8_t*, const uint8_t*, size_t, uint16_t*);
        const Kernel kernels[2][2] = {{PackAvx2<0, false>, PackAvx2<0, true>}, {PackAvx2<1, false>, PackAvx2<1, true>}};
        kernels[is555 ? 1 : 0][alpha ? 1 : 0](rgb, alpha, done, out.data());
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
