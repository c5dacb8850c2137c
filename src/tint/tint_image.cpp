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
// three 16-byte slices holding them, and scatter it back.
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

// The masks in both 128-bit lanes: pshufb works lane by lane, so one
// instruction serves two blocks of 16 pixels.
struct Masks {
    __m256i gather[3][3];
    __m256i scatter[3][3];
    Masks()
    {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                const Mask g = GatherMask(c, r);
                const Mask s = ScatterMask(c, r);
                gather[c][r] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g.data())));
                scatter[c][r] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data())));
            }
    }
};

// A step covers 32 pixels as two blocks of 16: each register holds the same
// 16-byte slice of both blocks, the first block in the lower lane. Unpacks
// and packs stay within their lane, so the pixels come back in order.
constexpr int kStepPixels = 32;

inline __m256i LoadPair(const unsigned char* first, const unsigned char* second)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
}

inline void StorePair(unsigned char* first, unsigned char* second, __m256i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second), _mm256_extracti128_si256(v, 1));
}

// One channel of a step in 16-bit lanes: pixels 0-7 of each block in lo,
// 8-15 in hi.
struct Halves {
    __m256i lo, hi;
};

// Back to bytes; the signed saturating pack is the final clamp to 255 for
// lanes up to 32767.
inline __m256i Narrow(Halves v) { return _mm256_packus_epi16(v.lo, v.hi); }

// (w1 x + w2 y) >> 7 for bytes x and y with weights w1 + w2 = 127 packed as
// w1 | w2 << 8: pmaddubsw forms both products and their sum, at most
// 127 x 255, which the signed 16 bits hold without saturating.
inline Halves MixBytes(__m256i x, __m256i y, __m256i weights)
{
    return {_mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weights), 7),
            _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weights), 7)};
}

// The same for x and y below 256 already in 16-bit lanes: x | y << 8 is
// the byte pair that pmaddubsw takes.
inline __m256i MixLanes(__m256i x, __m256i y, __m256i weights)
{
    return _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_or_si256(x, _mm256_slli_epi16(y, 8)), weights), 7);
}

inline __m256i WeightPair(int first, int second) { return _mm256_set1_epi16(static_cast<short>(first | second << 8)); }

// 255 x 128: once a channel reaches it, any product of it with a weight of 1
// or more ends at 255 after the shift and the clamp, so no lane needs to
// hold more. Capping the intermediates there keeps rotation and swap 0 in
// 16-bit lanes.
constexpr int kSaturated = 255 * 128;

// (65535 x + 128 y) >> 7, the rotation step of a keep weight of 65535
// (rotation 0), for bytes x and y, capped at kSaturated. As
// 65535 x = 65536 x - x it is exactly 512 x + y - ceil(x / 128): y for
// x = 0, 512 x + y - 1 for x from 1 to 63, past the cap from 64 on. The
// byte pair (y, 2 min(x, 64)) is 512 min(x, 64) + y as a 16-bit lane, at
// least 256 exactly when x > 0; above 32767 it reads as negative to the
// signed compare and so keeps its 1, but it is past the cap anyway.
// Uncapped (up to 33023, unsigned) when every user of the lanes caps them
// itself.
template <bool Capped = true>
inline Halves KeepAllRotation(__m256i x, __m256i y)
{
    const __m256i capped = _mm256_min_epu8(x, _mm256_set1_epi8(64));
    const __m256i high = _mm256_add_epi8(capped, capped);
    const __m256i byte = _mm256_set1_epi16(255);
    const __m256i cap = _mm256_set1_epi16(short(kSaturated));
    auto finish = [&](__m256i v) {
        v = _mm256_add_epi16(v, _mm256_cmpgt_epi16(v, byte));
        return Capped ? _mm256_min_epu16(v, cap) : v;
    };
    return {finish(_mm256_unpacklo_epi8(y, high)), finish(_mm256_unpackhi_epi8(y, high))};
}

// The swap step of a keep weight of 65535 (swap 0) on lanes up to
// kSaturated, as far as the final clamp to 255 can tell: (65535 x + 128 y)
// >> 7 is y for x = 0 and at least 511 otherwise, so setting bit 8 where
// x > 0 makes the pack saturate exactly there (kSaturated | 256 stays below
// 32768).
inline __m256i KeepAllSwap(__m256i x, __m256i y)
{
    const __m256i nonZero = _mm256_cmpgt_epi16(x, _mm256_setzero_si256());
    return _mm256_or_si256(y, _mm256_and_si256(nonZero, _mm256_set1_epi16(256)));
}

inline Halves KeepAllSwap(Halves x, Halves y) { return {KeepAllSwap(x.lo, y.lo), KeepAllSwap(x.hi, y.hi)}; }

// The least channel value whose product with the weight alone reaches
// kSaturated; capping a channel there changes no result, and two capped
// products (weights summing to 127) stay below 65536.
inline short SaturatingValue(int weight) { return short(weight > 0 ? (kSaturated + weight - 1) / weight : 0); }

// (q x + s y) >> 7 for q + s = 127 on lanes up to kSaturated, each capped
// for its own weight first.
inline __m256i MixCapped(__m256i x, __m256i y, __m256i q, __m256i s, __m256i qCap, __m256i sCap)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(q, _mm256_min_epu16(x, qCap)),
                                              _mm256_mullo_epi16(s, _mm256_min_epu16(y, sCap))),
                             7);
}

// RotationLow: red takes in blue, green red, blue green (else green, blue,
// red). WideRotation: rotation 0, keep weight 65535 and weight 128.
// WideSwap: the same for swap 0. Every other keep weight is at most 127,
// where the two weights of a step sum to 127 and bytes with pmaddubsw are
// exact.
template <bool RotationLow, bool WideRotation, bool WideSwap>
void ApplyToRowVector(const TintParams& params, const unsigned char* in, unsigned char* out, const unsigned char* alpha,
                      int width)
{
    static const Masks masks;
    // The offsets clamp in bytes: add the positive part, take away the
    // negative part, both saturating.
    const int offsets[3] = {params.redOffset, params.greenOffset, params.blueOffset};
    __m256i up[3], down[3];
    for (int c = 0; c < 3; ++c) {
        up[c] = _mm256_set1_epi8(static_cast<char>(offsets[c] > 0 ? offsets[c] : 0));
        down[c] = _mm256_set1_epi8(static_cast<char>(offsets[c] < 0 ? -offsets[c] : 0));
    }
    const __m256i rotationWeights = WeightPair(params.rotationKeep & 0xFF, params.rotationWeight);
    const __m256i redWeights = WeightPair(params.swapKeep & 0xFF, params.swapWeight);
    const __m256i blueWeights = WeightPair(params.swapWeight, params.swapKeep & 0xFF);
    const __m256i q = _mm256_set1_epi16(static_cast<short>(params.swapKeep));
    const __m256i s = _mm256_set1_epi16(static_cast<short>(params.swapWeight));
    const __m256i qCap = _mm256_set1_epi16(SaturatingValue(params.swapKeep));
    const __m256i sCap = _mm256_set1_epi16(SaturatingValue(params.swapWeight));
    // The channel each one takes in.
    constexpr int kIn[3] = {RotationLow ? 2 : 1, RotationLow ? 0 : 2, RotationLow ? 1 : 0};

    int x = 0;
    for (; x + kStepPixels <= width; x += kStepPixels) {
        const unsigned char* p = in + 3 * x;
        const __m256i v[3] = {LoadPair(p, p + 48), LoadPair(p + 16, p + 64), LoadPair(p + 32, p + 80)};
        __m256i ch[3], c1[3];
        for (int c = 0; c < 3; ++c) {
            ch[c] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(v[0], masks.gather[c][0]),
                                                    _mm256_shuffle_epi8(v[1], masks.gather[c][1])),
                                    _mm256_shuffle_epi8(v[2], masks.gather[c][2]));
            c1[c] = _mm256_subs_epu8(_mm256_adds_epu8(ch[c], up[c]), down[c]);
        }

        const __m256i zero = _mm256_setzero_si256();
        const __m256i hidden =
            alpha ? _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha + x)), zero) : zero;
        __m256i result[3];
        if constexpr (WideRotation && WideSwap) {
            // Both keep weights 65535: a step's result is past 255 exactly
            // where its kept channel is above 0 and is the channel it takes
            // in elsewhere, so every step is a choice between bytes.
            const __m256i full = _mm256_set1_epi8(char(0xFF));
            __m256i rotated[3];
            for (int c = 0; c < 3; ++c)
                rotated[c] = _mm256_blendv_epi8(full, c1[kIn[c]], _mm256_cmpeq_epi8(c1[c], zero));
            result[0] = _mm256_blendv_epi8(full, rotated[2], _mm256_cmpeq_epi8(rotated[0], zero));
            result[1] = rotated[1];
            result[2] = _mm256_blendv_epi8(full, rotated[0], _mm256_cmpeq_epi8(rotated[2], zero));
        } else {
            bool done = false;
            if constexpr (WideRotation) {
                // Rotation 0 takes a red or blue of 1 or more to at least
                // 511, and a swap of two such (weights summing to 127) to at
                // least 507: where every shown pixel has both, red and blue
                // end at 255 and no 16-bit step is needed. Green is 255
                // where it is above 0 and the channel it takes in where 0.
                const __m256i noRedOrBlue =
                    _mm256_or_si256(_mm256_cmpeq_epi8(c1[0], zero), _mm256_cmpeq_epi8(c1[2], zero));
                const __m256i slow = _mm256_andnot_si256(hidden, noRedOrBlue);
                if (_mm256_testz_si256(slow, slow)) {
                    const __m256i full = _mm256_set1_epi8(char(0xFF));
                    result[0] = result[2] = full;
                    result[1] = _mm256_blendv_epi8(full, c1[kIn[1]], _mm256_cmpeq_epi8(c1[1], zero));
                    done = true;
                }
            }
            if (!done) {
                Halves c2[3];
                if constexpr (WideRotation) {
                    // The swap below caps red and blue for their weights.
                    c2[0] = KeepAllRotation<false>(c1[0], c1[kIn[0]]);
                    c2[1] = KeepAllRotation(c1[1], c1[kIn[1]]);
                    c2[2] = KeepAllRotation<false>(c1[2], c1[kIn[2]]);
                } else {
                    for (int c = 0; c < 3; ++c)
                        c2[c] = MixBytes(c1[c], c1[kIn[c]], rotationWeights);
                }

                Halves red, blue;
                if constexpr (WideSwap) {
                    red = KeepAllSwap(c2[0], c2[2]);
                    blue = KeepAllSwap(c2[2], c2[0]);
                } else if constexpr (WideRotation) {
                    // Rotation 0 leaves channels up to kSaturated.
                    red = {MixCapped(c2[0].lo, c2[2].lo, q, s, qCap, sCap),
                           MixCapped(c2[0].hi, c2[2].hi, q, s, qCap, sCap)};
                    blue = {MixCapped(c2[2].lo, c2[0].lo, q, s, qCap, sCap),
                            MixCapped(c2[2].hi, c2[0].hi, q, s, qCap, sCap)};
                } else {
                    red = {MixLanes(c2[0].lo, c2[2].lo, redWeights), MixLanes(c2[0].hi, c2[2].hi, redWeights)};
                    blue = {MixLanes(c2[0].lo, c2[2].lo, blueWeights), MixLanes(c2[0].hi, c2[2].hi, blueWeights)};
                }
                result[0] = Narrow(red);
                result[1] = Narrow(c2[1]);
                result[2] = Narrow(blue);
            }
        }
        if (alpha) {
            for (int c = 0; c < 3; ++c)
                result[c] = _mm256_blendv_epi8(result[c], ch[c], hidden);
        }
        unsigned char* o = out + 3 * x;
        for (int r = 0; r < 3; ++r) {
            const __m256i packed =
                _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(result[0], masks.scatter[0][r]),
                                                _mm256_shuffle_epi8(result[1], masks.scatter[1][r])),
                                _mm256_shuffle_epi8(result[2], masks.scatter[2][r]));
            StorePair(o + 16 * r, o + 48 + 16 * r, packed);
        }
    }
    ApplyToRowScalar(params, in + 3 * x, out + 3 * x, alpha ? alpha + x : nullptr, width - x);
}

template <bool RotationLow, bool WideRotation>
void ApplyToRowForSwap(const TintParams& params, const unsigned char* in, unsigned char* out,
                       const unsigned char* alpha, int width)
{
    if (params.swapKeep > 127)
        ApplyToRowVector<RotationLow, WideRotation, true>(params, in, out, alpha, width);
    else
        ApplyToRowVector<RotationLow, WideRotation, false>(params, in, out, alpha, width);
}

}  // namespace

void ApplyToRowScalar(const TintParams& params, const unsigned char* in, unsigned char* out,
                      const unsigned char* alpha, int width)
{
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
        const Rgb result = alpha && alpha[x] == 0 ? Rgb{in[0], in[1], in[2]} : params.Apply(Rgb{in[0], in[1], in[2]});
        out[0] = result.red;
        out[1] = result.green;
        out[2] = result.blue;
    }
}

void ApplyToRow(const TintParams& params, const unsigned char* in, unsigned char* out, const unsigned char* alpha,
                int width)
{
    if (params.neutral) {
        if (in != out)
            std::memcpy(out, in, size_t(width) * 3);
        return;
    }
    // A keep weight above 127 can only be the 65535 of rotation or swap 0,
    // and rotation 0 is below 128.
    const bool wideRotation = params.rotationKeep > 127;
    if (params.rotationLow) {
        if (wideRotation)
            ApplyToRowForSwap<true, true>(params, in, out, alpha, width);
        else
            ApplyToRowForSwap<true, false>(params, in, out, alpha, width);
    } else {
        ApplyToRowForSwap<false, false>(params, in, out, alpha, width);
    }
}

namespace {

// A new image with the source's size, alpha, mask, palette and options, its
// RGB bytes copied only when asked; invalid when memory runs out.
wxImage NewImageLike(const wxImage& source, bool copyRgb)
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
    if (copyRgb)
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

}  // namespace

wxImage CopyImage(const wxImage& source) { return NewImageLike(source, true); }

wxImage ApplyToImage(const wxImage& source, const TintValues& tint, const RowProgress& progress)
{
    if (source.IsOk() && tint == kNeutralTint && !progress)
        return CopyImage(source);
    const TintParams params(tint);
    if (!source.IsOk())
        return wxImage();
    // The rows are recoloured from the source straight into the copy, so
    // its RGB bytes are written once instead of copied and then rewritten.
    wxImage copy = NewImageLike(source, false);
    if (!copy.IsOk())
        return wxImage();

    const int width = copy.GetWidth();
    const int height = copy.GetHeight();
    const unsigned char* from = source.GetData();
    unsigned char* to = copy.GetData();
    const unsigned char* alpha = copy.HasAlpha() ? copy.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
        if (progress && y % kProgressRows == 0 && !progress(y, height))
            return wxImage();
        const size_t offset = size_t(y) * size_t(width);
        ApplyToRow(params, from + 3 * offset, to + 3 * offset, alpha ? alpha + offset : nullptr, width);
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
