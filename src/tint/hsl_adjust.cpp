#include "tint/hsl_adjust.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tint {

namespace {

uint8_t ToByte(double value)
{
    const long v = std::lround(value * 255.0);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

Rgb HslToRgb(double h, double s, double l)
{
    const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
    const double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    const double m = l - c * 0.5;
    double r, g, b;
    if (h < 60) {
        r = c, g = x, b = 0;
    } else if (h < 120) {
        r = x, g = c, b = 0;
    } else if (h < 180) {
        r = 0, g = c, b = x;
    } else if (h < 240) {
        r = 0, g = x, b = c;
    } else if (h < 300) {
        r = x, g = 0, b = c;
    } else {
        r = c, g = 0, b = x;
    }
    return Rgb{ToByte(r + m), ToByte(g + m), ToByte(b + m)};
}

// Four pixels at a time, one per double lane. Every step is the IEEE
// operation AdjustHsl does, in its order, so the bytes come out the same;
// the fmod calls become exact subtractions over the ranges that occur.

inline __m256d Abs(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
inline __m256d Pick(__m256d mask, __m256d yes, __m256d no) { return _mm256_blendv_pd(no, yes, mask); }
inline __m256d Less(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
inline __m256d AtLeast(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
inline __m256d Equal(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
inline __m256d Constant(double v) { return _mm256_set1_pd(v); }

// fmod(v, period) for 0 <= v < 2 x period: v - period is exact there.
inline __m256d WrapOnce(__m256d v, double period)
{
    const __m256d p = Constant(period);
    return Pick(AtLeast(v, p), _mm256_sub_pd(v, p), v);
}

// ToByte: lround (halves away from zero), then clamp to 0..255.
inline __m128i ToBytes(__m256d value)
{
    const __m256d t = _mm256_mul_pd(value, Constant(255.0));
    const __m256d whole = _mm256_round_pd(t, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d away = _mm256_or_pd(_mm256_and_pd(t, Constant(-0.0)), Constant(1.0));
    const __m256d up = _mm256_and_pd(AtLeast(Abs(_mm256_sub_pd(t, whole)), Constant(0.5)), away);
    const __m256d rounded = _mm256_add_pd(whole, up);
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(rounded, _mm256_setzero_pd()), Constant(255.0)));
}

struct ShiftTerms {
    explicit ShiftTerms(const HslShift& shift)
        : hue(Constant(shift.hue)), saturation(Constant(shift.saturation / 100.0 + 1.0)),
          darken(shift.lightness < 0), darkFactor(Constant(shift.lightness / 100.0 + 1.0)),
          lightness(Constant(shift.lightness))
    {
    }
    __m256d hue;
    __m256d saturation;
    bool darken;
    __m256d darkFactor;
    __m256d lightness;
};

// Channels as doubles 0..255 in, bytes in the low byte of each 32-bit lane out.
inline void AdjustFour(const ShiftTerms& k, __m256d red, __m256d green, __m256d blue, __m128i out[3])
{
    const __m256d one = Constant(1.0);
    const __m256d r = _mm256_div_pd(red, Constant(255.0));
    const __m256d g = _mm256_div_pd(green, Constant(255.0));
    const __m256d b = _mm256_div_pd(blue, Constant(255.0));
    const __m256d mx = _mm256_max_pd(_mm256_max_pd(r, g), b);
    const __m256d mn = _mm256_min_pd(_mm256_min_pd(r, g), b);
    const __m256d l = _mm256_mul_pd(_mm256_add_pd(mx, mn), Constant(0.5));
    const __m256d d = _mm256_sub_pd(mx, mn);
    const __m256d coloured = _mm256_cmp_pd(d, _mm256_setzero_pd(), _CMP_GT_OQ);

    // Greys divide by zero here; their lanes are replaced below.
    const __m256d spread = _mm256_sub_pd(one, Abs(_mm256_sub_pd(_mm256_mul_pd(Constant(2.0), l), one)));
    const __m256d s = _mm256_and_pd(coloured, _mm256_min_pd(_mm256_div_pd(d, spread), one));
    const __m256d redMax = Equal(r, mx);
    const __m256d greenMax = Equal(g, mx);  // only read where red is not the maximum
    const __m256d numerator =
        Pick(redMax, _mm256_sub_pd(g, b), Pick(greenMax, _mm256_sub_pd(b, r), _mm256_sub_pd(r, g)));
    const __m256d offset = Pick(redMax, Constant(6.0), Pick(greenMax, Constant(2.0), Constant(4.0)));
    const __m256d sector = _mm256_add_pd(_mm256_div_pd(numerator, d), offset);
    // Red's sector lies in 5..7 before its fmod by 6.
    const __m256d h =
        _mm256_and_pd(coloured, _mm256_mul_pd(Pick(redMax, WrapOnce(sector, 6.0), sector), Constant(60.0)));

    // h is below 360, so |h + hue| < 720 for the shifts taken here; fmod
    // keeps the sign of its argument.
    const __m256d turned = _mm256_add_pd(h, k.hue);
    const __m256d reduced = WrapOnce(Abs(turned), 360.0);
    const __m256d signedReduced = _mm256_or_pd(reduced, _mm256_and_pd(turned, Constant(-0.0)));
    const __m256d h2 = WrapOnce(_mm256_add_pd(signedReduced, Constant(360.0)), 360.0);
    const __m256d s2 = _mm256_min_pd(_mm256_mul_pd(k.saturation, s), one);
    const __m256d l2 = k.darken ? _mm256_mul_pd(k.darkFactor, l)
                                : _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(one, l), k.lightness),
                                                              Constant(100.0)),
                                                l);

    const __m256d c = _mm256_mul_pd(_mm256_sub_pd(one, Abs(_mm256_sub_pd(_mm256_mul_pd(Constant(2.0), l2), one))), s2);
    // fmod(q, 2) for q >= 0 is q minus an even whole number, exactly.
    const __m256d q = _mm256_div_pd(h2, Constant(60.0));
    const __m256d even = _mm256_mul_pd(_mm256_floor_pd(_mm256_mul_pd(q, Constant(0.5))), Constant(2.0));
    const __m256d x = _mm256_mul_pd(c, _mm256_sub_pd(one, Abs(_mm256_sub_pd(_mm256_sub_pd(q, even), one))));
    const __m256d m = _mm256_sub_pd(l2, _mm256_mul_pd(c, Constant(0.5)));

    const __m256d zero = _mm256_setzero_pd();
    __m256d ro = c, go = zero, bo = x;
    const double bounds[5] = {300, 240, 180, 120, 60};
    const __m256d* picks[5][3] = {{&x, &zero, &c}, {&zero, &x, &c}, {&zero, &c, &x}, {&x, &c, &zero}, {&c, &x, &zero}};
    for (int i = 0; i < 5; ++i) {
        const __m256d below = Less(h2, Constant(bounds[i]));
        ro = Pick(below, *picks[i][0], ro);
        go = Pick(below, *picks[i][1], go);
        bo = Pick(below, *picks[i][2], bo);
    }
    out[0] = ToBytes(_mm256_add_pd(ro, m));
    out[1] = ToBytes(_mm256_add_pd(go, m));
    out[2] = ToBytes(_mm256_add_pd(bo, m));
}

inline __m256d Channel(__m128i packed, __m128i mask) { return _mm256_cvtepi32_pd(_mm_shuffle_epi8(packed, mask)); }

}  // namespace

Rgb AdjustHsl(Rgb pixel, const HslShift& shift)
{
    const double r = pixel.red / 255.0;
    const double g = pixel.green / 255.0;
    const double b = pixel.blue / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) * 0.5;
    const double d = mx - mn;

    double h = 0.0;
    double s = 0.0;
    if (d > 0.0) {
        s = std::min(1.0, d / (1.0 - std::fabs(2.0 * l - 1.0)));
        // Red wins a tie with green or blue, green a tie with blue.
        if (r == mx)
            h = std::fmod((g - b) / d + 6.0, 6.0) * 60.0;
        else if (g == mx)
            h = ((b - r) / d + 2.0) * 60.0;
        else
            h = ((r - g) / d + 4.0) * 60.0;
    }

    const double h2 = std::fmod(std::fmod(h + shift.hue, 360.0) + 360.0, 360.0);
    const double s2 = std::min(1.0, (shift.saturation / 100.0 + 1.0) * s);
    const double l2 = shift.lightness < 0 ? (shift.lightness / 100.0 + 1.0) * l
                                          : ((1.0 - l) * shift.lightness) / 100.0 + l;
    return HslToRgb(h2, s2, l2);
}

void AdjustHslPixelsScalar(const HslShift& shift, unsigned char* rgb, const unsigned char* alpha, size_t count)
{
    for (size_t i = 0; i < count; ++i, rgb += 3) {
        if (alpha && alpha[i] == 0)
            continue;
        const Rgb out = AdjustHsl(Rgb{rgb[0], rgb[1], rgb[2]}, shift);
        rgb[0] = out.red;
        rgb[1] = out.green;
        rgb[2] = out.blue;
    }
}

void AdjustHslPixels(const HslShift& shift, unsigned char* rgb, const unsigned char* alpha, size_t count)
{
    // The vector hue wrap covers shifts of up to one turn either way.
    if (shift.hue < -360 || shift.hue > 360) {
        AdjustHslPixelsScalar(shift, rgb, alpha, count);
        return;
    }
    const ShiftTerms terms(shift);
    const __m128i redLanes = _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m128i greenLanes = _mm_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
    const __m128i blueLanes = _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m128i pixelLanes = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i packLanes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        unsigned char* p = rgb + 3 * i;
        __m128i hidden = _mm_setzero_si128();
        if (alpha) {
            uint32_t four;
            std::memcpy(&four, alpha + i, 4);
            if (four == 0)
                continue;
            hidden = _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(four))), _mm_setzero_si128());
        }
        __m128i packed = _mm_setzero_si128();
        std::memcpy(&packed, p, 12);
        __m128i out[3];
        AdjustFour(terms, Channel(packed, redLanes), Channel(packed, greenLanes), Channel(packed, blueLanes), out);
        const __m128i joined = _mm_or_si128(_mm_or_si128(out[0], _mm_slli_epi32(out[1], 8)), _mm_slli_epi32(out[2], 16));
        const __m128i kept = _mm_blendv_epi8(joined, _mm_shuffle_epi8(packed, pixelLanes), hidden);
        const __m128i bytes = _mm_shuffle_epi8(kept, packLanes);
        std::memcpy(p, &bytes, 12);
    }
    AdjustHslPixelsScalar(shift, rgb + 3 * i, alpha ? alpha + i : nullptr, count - i);
}

Rgb HueLightnessToRgb(double hue, double lightness) { return HslToRgb(hue, 1.0, lightness); }

}  // namespace tint
