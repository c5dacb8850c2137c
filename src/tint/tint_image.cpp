#include "tint/tint_image.h"

#include <immintrin.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tint/hsl_adjust.h"

namespace tint {

namespace {

constexpr int kProgressRows = 32;

// pshufb masks that gather one channel of 16 packed RGB pixels out of the
// three 16-byte registers holding them, and scatter it back.
using Mask = std::array<int8_t, 16>;

constexpr Mask GatherMask(int channel, int reg)
{
    Mask m{};
    for (int i = 0; i < 16; ++i) {
        const int pos = 3 * i + channel - 16 * reg;
        m[i] = pos >= 0 && pos < 16 ? static_cast<int8_t>(pos) : int8_t(-128);
    }
    return m;
}

constexpr Mask ScatterMask(int channel, int reg)
{
    Mask m{};
    for (int j = 0; j < 16; ++j) {
        const int pos = 16 * reg + j;
        m[j] = pos % 3 == channel ? static_cast<int8_t>(pos / 3) : int8_t(-128);
    }
    return m;
}

struct Masks {
    __m128i gather[3][3];
    __m128i scatter[3][3];
    Masks()
    {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                const Mask g = GatherMask(c, r);
                const Mask s = ScatterMask(c, r);
                gather[c][r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.data()));
                scatter[c][r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data()));
            }
    }
};

inline __m128i Narrow(__m256i v)
{
    return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

inline __m256i Clamp255(__m256i v)
{
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

}  // namespace

void ApplyToRowScalar(const TintParams& params, unsigned char* rgb, const unsigned char* alpha, int width)
{
    for (int x = 0; x < width; ++x, rgb += 3) {
        if (alpha && alpha[x] == 0)
            continue;
        const Rgb out = params.Apply(Rgb{rgb[0], rgb[1], rgb[2]});
        rgb[0] = out.red;
        rgb[1] = out.green;
        rgb[2] = out.blue;
    }
}

void ApplyToRow(const TintParams& params, unsigned char* rgb, const unsigned char* alpha, int width)
{
    if (params.neutral)
        return;
    // Rotation or swap 0 keep 65535 and need the 64-bit transform.
    if (!params.FitsSixteenBits()) {
        ApplyToRowScalar(params, rgb, alpha, width);
        return;
    }
    static const Masks masks;
    const __m256i ro = _mm256_set1_epi16(static_cast<short>(params.redOffset));
    const __m256i go = _mm256_set1_epi16(static_cast<short>(params.greenOffset));
    const __m256i bo = _mm256_set1_epi16(static_cast<short>(params.blueOffset));
    const __m256i k = _mm256_set1_epi16(static_cast<short>(params.rotationKeep));
    const __m256i a = _mm256_set1_epi16(static_cast<short>(params.rotationWeight));
    const __m256i q = _mm256_set1_epi16(static_cast<short>(params.swapKeep));
    const __m256i s = _mm256_set1_epi16(static_cast<short>(params.swapWeight));

    int x = 0;
    for (; x + 16 <= width; x += 16) {
        unsigned char* p = rgb + 3 * x;
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        __m128i ch[3];
        for (int c = 0; c < 3; ++c)
            ch[c] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, masks.gather[c][0]),
                                              _mm_shuffle_epi8(v1, masks.gather[c][1])),
                                 _mm_shuffle_epi8(v2, masks.gather[c][2]));

        // Every sum below is at most 127 x 255, so 16-bit lanes are exact.
        const __m256i r1 = Clamp255(_mm256_add_epi16(_mm256_cvtepu8_epi16(ch[0]), ro));
        const __m256i g1 = Clamp255(_mm256_add_epi16(_mm256_cvtepu8_epi16(ch[1]), go));
        const __m256i b1 = Clamp255(_mm256_add_epi16(_mm256_cvtepu8_epi16(ch[2]), bo));
        const __m256i rIn = params.rotationLow ? b1 : g1;
        const __m256i gIn = params.rotationLow ? r1 : b1;
        const __m256i bIn = params.rotationLow ? g1 : r1;
        const __m256i r2 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(k, r1), _mm256_mullo_epi16(a, rIn)), 7);
        const __m256i g2 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(k, g1), _mm256_mullo_epi16(a, gIn)), 7);
        const __m256i b2 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(k, b1), _mm256_mullo_epi16(a, bIn)), 7);
        const __m256i r3 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(q, r2), _mm256_mullo_epi16(s, b2)), 7);
        const __m256i b3 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(q, b2), _mm256_mullo_epi16(s, r2)), 7);

        __m128i out[3] = {Narrow(r3), Narrow(g2), Narrow(b3)};
        if (alpha) {
            const __m128i hidden = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + x)),
                                                  _mm_setzero_si128());
            for (int c = 0; c < 3; ++c)
                out[c] = _mm_blendv_epi8(out[c], ch[c], hidden);
        }
        for (int r = 0; r < 3; ++r) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(out[0], masks.scatter[0][r]),
                                                        _mm_shuffle_epi8(out[1], masks.scatter[1][r])),
                                           _mm_shuffle_epi8(out[2], masks.scatter[2][r]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * r), v);
        }
    }
    ApplyToRowScalar(params, rgb + 3 * x, alpha ? alpha + x : nullptr, width - x);
}

wxImage CopyImage(const wxImage& source)
{
    if (!source.IsOk())
        return wxImage();
    const size_t pixels = size_t(source.GetWidth()) * size_t(source.GetHeight());
    // wxImage takes these blocks over and frees them with free().
    unsigned char* data = static_cast<unsigned char*>(std::malloc(pixels * 3));
    if (!data)
        return wxImage();
    unsigned char* alpha = nullptr;
    if (source.HasAlpha()) {
        alpha = static_cast<unsigned char*>(std::malloc(pixels));
        if (!alpha) {
            std::free(data);
            return wxImage();
        }
        std::memcpy(alpha, source.GetAlpha(), pixels);
    }
    std::memcpy(data, source.GetData(), pixels * 3);

    wxImage copy;
    try {
        copy.Create(source.GetWidth(), source.GetHeight(), data, false);
    } catch (const std::bad_alloc&) {
        std::free(data);
        std::free(alpha);
        return wxImage();
    }
    // From here on the image owns both blocks.
    if (alpha)
        copy.SetAlpha(alpha, false);
    try {
        if (source.HasMask())
            copy.SetMaskColour(source.GetMaskRed(), source.GetMaskGreen(), source.GetMaskBlue());
#if wxUSE_PALETTE
        if (source.HasPalette())
            copy.SetPalette(source.GetPalette());
#endif
        // Options a later save reads back (resolution, PNG layout, ...).
        static const char* const kOptions[] = {
            "ResolutionX", "ResolutionY", "ResolutionUnit", "Resolution", "PngFormat", "PngBitDepth", "FileName",
            "quality", "OriginalWidth", "OriginalHeight", "HotSpotX", "HotSpotY"};
        for (const char* name : kOptions)
            if (source.HasOption(name))
                copy.SetOption(name, source.GetOption(name));
    } catch (const std::bad_alloc&) {
        return wxImage();
    }
    return copy;
}

wxImage ApplyToImage(const wxImage& source, const TintValues& tint, const RowProgress& progress)
{
    if (source.IsOk() && tint == kNeutralTint && !progress)
        return CopyImage(source);
    const TintParams params(tint);
    if (!source.IsOk())
        return wxImage();
    wxImage copy = CopyImage(source);
    if (!copy.IsOk())
        return wxImage();

    const int width = copy.GetWidth();
    const int height = copy.GetHeight();
    unsigned char* rgb = copy.GetData();
    const unsigned char* alpha = copy.HasAlpha() ? copy.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
        if (progress && y % kProgressRows == 0 && !progress(y, height))
            return wxImage();
        const size_t offset = size_t(y) * size_t(width);
        ApplyToRow(params, rgb + 3 * offset, alpha ? alpha + offset : nullptr, width);
    }
    if (progress && !progress(height, height))
        return wxImage();
    return copy;
}

wxImage AdjustImageHsl(const wxImage& source, const HslShift& shift)
{
    if (source.IsOk() && shift.IsZero())
        return CopyImage(source);
    if (!source.IsOk())
        return wxImage();
    wxImage copy = CopyImage(source);
    if (!copy.IsOk())
        return wxImage();
    const size_t pixels = size_t(copy.GetWidth()) * size_t(copy.GetHeight());
    unsigned char* rgb = copy.GetData();
    const unsigned char* alpha = copy.HasAlpha() ? copy.GetAlpha() : nullptr;
    AdjustHslPixels(shift, rgb, alpha, pixels);
    return copy;
}

}  // namespace tint
