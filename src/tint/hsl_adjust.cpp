/*
 * Shifts the hue, saturation and lightness of RGB pixels by going to HSL and back, one pixel at a
 * time or sixteen at a time with AVX. AdjustHslPixels loads a block of bytes into Wide lanes, runs
 * AdjustStep on them and packs the result back in place; what is left over goes to
 * AdjustHslPixelsScalar, which calls AdjustHsl. Both routes must give the same bytes, so a change
 * to a formula, the order of its operations, a tie rule or the rounding has to be made in both.
 */
#include "tint/hsl_adjust.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tint {

namespace {

// Halves round away from zero, so 0.5 becomes 127.5 and then 128; the clamp catches results
// slightly outside 0 to 1.
uint8_t ToByte(double value)
{
    const long v = std::lround(value * 255.0);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

// h must be from 0 to below 360. c is the spread between the highest and lowest channel, x the
// middle channel's part and m the amount added to all three. Hue 30, saturation 1 and lightness
// 0.5 give c 1, x 0.5 and m 0, so the bytes are 255, 128, 0.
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

// Sixteen pixels at a time: four independent groups of four double lanes,
// so that the groups' long chains of divisions overlap. Every step is the
// IEEE operation AdjustHsl does, in its order, so the bytes come out the
// same; the fmod calls become exact subtractions over the ranges that occur.
constexpr int kGroups = 4;
constexpr size_t kStep = 4 * kGroups;

// One value for each of sixteen pixels: pixel 4 * i + j of a block is lane j of v[i].
struct Wide {
    __m256d v[kGroups];
};

inline Wide Splat(double x)
{
    Wide w;
    for (__m256d& v : w.v)
        v = _mm256_set1_pd(x);
    return w;
}

template <typename Op>
inline Wide Map(const Wide& a, const Wide& b, Op op)
{
    Wide w;
    for (int i = 0; i < kGroups; ++i)
        w.v[i] = op(a.v[i], b.v[i]);
    return w;
}

inline Wide operator+(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_add_pd(x, y); });
}
inline Wide operator-(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_sub_pd(x, y); });
}
inline Wide operator*(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_mul_pd(x, y); });
}
inline Wide operator/(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_div_pd(x, y); });
}
inline Wide operator&(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_and_pd(x, y); });
}
inline Wide operator|(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_or_pd(x, y); });
}
inline Wide operator+(const Wide& a, double b) { return a + Splat(b); }
inline Wide operator-(const Wide& a, double b) { return a - Splat(b); }
inline Wide operator-(double a, const Wide& b) { return Splat(a) - b; }
inline Wide operator*(const Wide& a, double b) { return a * Splat(b); }
inline Wide operator*(double a, const Wide& b) { return Splat(a) * b; }
inline Wide operator/(const Wide& a, double b) { return a / Splat(b); }
// The lanes' own min and max return the second operand unless the first is
// smaller (larger), as std::min(1.0, x) and std::max of distinct values do.
inline Wide Min(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_min_pd(x, y); });
}
inline Wide Max(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_max_pd(x, y); });
}
// The comparisons set all bits of a lane or none, so their result works as a mask for Pick, or
// with & to keep a value or turn it into 0. A NaN operand compares false.
inline Wide Less(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_cmp_pd(x, y, _CMP_LT_OQ); });
}
inline Wide AtLeast(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_cmp_pd(x, y, _CMP_GE_OQ); });
}
inline Wide Equal(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_cmp_pd(x, y, _CMP_EQ_OQ); });
}
inline Wide Greater(const Wide& a, const Wide& b)
{
    return Map(a, b, [](__m256d x, __m256d y) { return _mm256_cmp_pd(x, y, _CMP_GT_OQ); });
}
// -0.0 has only the sign bit set, so the AND leaves the bare sign; Abs clears that same bit.
inline Wide SignOf(const Wide& a) { return a & Splat(-0.0); }
inline Wide Abs(const Wide& a)
{
    return Map(Splat(-0.0), a, [](__m256d sign, __m256d x) { return _mm256_andnot_pd(sign, x); });
}
// The blend looks only at each mask lane's top bit and takes its second argument where it is set,
// hence no before yes.
inline Wide Pick(const Wide& mask, const Wide& yes, const Wide& no)
{
    Wide w;
    for (int i = 0; i < kGroups; ++i)
        w.v[i] = _mm256_blendv_pd(no.v[i], yes.v[i], mask.v[i]);
    return w;
}
// The intrinsic needs its mode as a compile-time constant, which is why Mode is a template
// parameter.
template <int Mode>
inline Wide Round(const Wide& a)
{
    Wide w;
    for (int i = 0; i < kGroups; ++i)
        w.v[i] = _mm256_round_pd(a.v[i], Mode | _MM_FROUND_NO_EXC);
    return w;
}

// fmod(v, period) for 0 <= v < 2 x period: v - period is exact there.
inline Wide WrapOnce(const Wide& v, double period) { return Pick(AtLeast(v, Splat(period)), v - period, v); }

// ToByte: lround (halves away from zero), then clamp to 0..255. Each group
// gives its four bytes in the low byte of 32-bit lanes.
inline void ToBytes(const Wide& value, __m128i out[kGroups])
{
    const Wide t = value * 255.0;
    // The lanes have no rounding mode for halves away from zero, so the value is truncated and a 1
    // with its sign is added when the part cut off is at least 0.5: 127.5 gives 127 + 1, and -0.5
    // gives -1, which the clamp makes 0.
    const Wide whole = Round<_MM_FROUND_TO_ZERO>(t);
    const Wide up = AtLeast(Abs(t - whole), Splat(0.5)) & (SignOf(t) | Splat(1.0));
    const Wide clamped = Min(Max(whole + up, Splat(0.0)), Splat(255.0));
    // The values are whole and within 0 to 255 here, so the upper three bytes of each lane are
    // zero, as the caller's shifts and ORs need.
    for (int i = 0; i < kGroups; ++i)
        out[i] = _mm256_cvttpd_epi32(clamped.v[i]);
}

// The shift's constants, spread over the lanes once per call. The two flags are plain bools
// because the choice is the same for every pixel. Saturation 50 gives a factor of 1.5, and
// lightness -20 a darkFactor of 0.8.
struct ShiftTerms {
    explicit ShiftTerms(const HslShift& shift)
        : hue(Splat(shift.hue)), saturation(Splat(shift.saturation / 100.0 + 1.0)),
          keepLightness(shift.lightness == 0), darken(shift.lightness < 0),
          darkFactor(Splat(shift.lightness / 100.0 + 1.0)), lightness(Splat(shift.lightness))
    {
    }
    Wide hue;
    Wide saturation;
    bool keepLightness;
    bool darken;
    Wide darkFactor;
    Wide lightness;
};

// Channels as doubles 0..255 in; out[channel][group] as in ToBytes.
inline void AdjustStep(const ShiftTerms& k, const Wide& red, const Wide& green, const Wide& blue,
                       __m128i out[3][kGroups])
{
    const Wide r = red / 255.0;
    const Wide g = green / 255.0;
    const Wide b = blue / 255.0;
    const Wide mx = Max(Max(r, g), b);
    const Wide mn = Min(Min(r, g), b);
    const Wide l = (mx + mn) * 0.5;
    const Wide d = mx - mn;
    // For a grey, the mask turns s and h into 0 whatever the divisions gave, even NaN from 0 / 0.
    const Wide coloured = Greater(d, Splat(0.0));

    // Greys divide by zero here; their lanes are replaced below.
    const Wide s = coloured & Min(d / (1.0 - Abs(2.0 * l - 1.0)), Splat(1.0));
    const Wide redMax = Equal(r, mx);
    const Wide greenMax = Equal(g, mx);  // only read where red is not the maximum
    // The outer Pick decides first, which gives red and then green the same precedence in ties as
    // the if chain in AdjustHsl.
    const Wide numerator = Pick(redMax, g - b, Pick(greenMax, b - r, r - g));
    const Wide offset = Pick(redMax, Splat(6.0), Pick(greenMax, Splat(2.0), Splat(4.0)));
    const Wide sector = numerator / d + offset;
    // Red's sector lies in 5..7 before its fmod by 6.
    const Wide h = coloured & (Pick(redMax, WrapOnce(sector, 6.0), sector) * 60.0);

    // h is below 360, so |h + hue| < 720 for the shifts taken here; fmod
    // keeps the sign of its argument.
    const Wide turned = h + k.hue;
    // The wrap works on the magnitude and the sign is put back, as fmod would do. Hue 30 shifted
    // by -90 gives -60, then 300; hue 300 shifted by 120 gives 420, 60, 420 and again 60.
    const Wide h2 = WrapOnce((WrapOnce(Abs(turned), 360.0) | SignOf(turned)) + 360.0, 360.0);
    const Wide s2 = Min(k.saturation * s, Splat(1.0));
    // With lightness 0 the plain formula gives l back exactly: 0 / 100 + l.
    const Wide l2 = k.keepLightness ? l : k.darken ? k.darkFactor * l : ((1.0 - l) * k.lightness) / 100.0 + l;

    const Wide c = (1.0 - Abs(2.0 * l2 - 1.0)) * s2;
    // fmod(q, 2) for q >= 0 is q minus an even whole number, exactly.
    const Wide q = h2 / 60.0;
    // Halving, flooring and doubling gives the even number to subtract: q 4.5 loses 4 and leaves
    // 0.5.
    const Wide x = c * (1.0 - Abs(q - Round<_MM_FROUND_TO_NEG_INF>(q * 0.5) * 2.0 - 1.0));
    const Wide m = l2 - c * 0.5;

    const Wide zero = Splat(0.0);
    Wide ro = c, go = zero, bo = x;
    // The channels start as the sector from 300 up, and the bounds go down so that the smallest
    // one above h2 has the last word. For h2 100 the tests up to 120 succeed and 60 fails, leaving
    // x, c, 0. Another order would pick wrong sectors.
    const double bounds[5] = {300, 240, 180, 120, 60};
    const Wide* picks[5][3] = {{&x, &zero, &c}, {&zero, &x, &c}, {&zero, &c, &x}, {&x, &c, &zero}, {&c, &x, &zero}};
    for (int i = 0; i < 5; ++i) {
        const Wide below = Less(h2, Splat(bounds[i]));
        ro = Pick(below, *picks[i][0], ro);
        go = Pick(below, *picks[i][1], go);
        bo = Pick(below, *picks[i][2], bo);
    }
    ToBytes(ro + m, out[0]);
    ToBytes(go + m, out[1]);
    ToBytes(bo + m, out[2]);
}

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
    // A grey has no hue and would divide by zero, so it keeps h and s at 0. With d above 0, l lies
    // strictly between 0 and 1 and the divisor of s isn't zero. The 6 added for red keeps its
    // sector positive: 255, 0, 255 gives -1 + 6 = 5, hue 300.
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

    // The inner fmod keeps a negative sign, so adding 360 and wrapping again brings the hue into
    // the range HslToRgb needs.
    const double h2 = std::fmod(std::fmod(h + shift.hue, 360.0) + 360.0, 360.0);
    const double s2 = std::min(1.0, (shift.saturation / 100.0 + 1.0) * s);
    // Darkening scales l towards 0 and lightening closes part of the gap to 1: from 0.4, -50 gives
    // 0.2 and 50 gives 0.7.
    const double l2 = shift.lightness < 0 ? (shift.lightness / 100.0 + 1.0) * l
                                          : ((1.0 - l) * shift.lightness) / 100.0 + l;
    return HslToRgb(h2, s2, l2);
}

void AdjustHslPixelsScalar(const HslShift& shift, unsigned char* rgb, const unsigned char* alpha, size_t count)
{
    for (size_t i = 0; i < count; ++i, rgb += 3) {
        // Only alpha 0 is skipped; any other alpha gets the full adjustment.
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
    // Each shuffle takes one channel of four packed pixels, every third byte, into the low bytes
    // of 32-bit lanes; -1 fills with zero.
    const __m128i lanes[3] = {_mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1),
                              _mm_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1),
                              _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1)};
    // pixelLanes spreads packed pixels to four bytes each, the layout of the joined results;
    // packLanes closes the gaps again.
    const __m128i pixelLanes = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i packLanes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        unsigned char* p = rgb + 3 * i;
        // Stays all zero without alpha, so the blend below then keeps every computed pixel.
        __m128i hidden[kGroups] = {};
        if (alpha) {
            uint32_t four[kGroups];
            static_assert(sizeof(four) == kStep);
            std::memcpy(four, alpha + i, kStep);
            bool anyShown = false;
            for (int j = 0; j < kGroups; ++j) {
                anyShown |= four[j] != 0;
                hidden[j] = _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(four[j]))), _mm_setzero_si128());
            }
            if (!anyShown)
                continue;
        }
        __m128i packed[kGroups];
        Wide channels[3];
        for (int j = 0; j < kGroups; ++j) {
            packed[j] = _mm_setzero_si128();
            // Four pixels are 12 bytes; loading a full 16 could read past the end of the buffer.
            std::memcpy(&packed[j], p + 12 * j, 12);
            for (int c = 0; c < 3; ++c)
                channels[c].v[j] = _mm256_cvtepi32_pd(_mm_shuffle_epi8(packed[j], lanes[c]));
        }
        __m128i out[3][kGroups];
        AdjustStep(terms, channels[0], channels[1], channels[2], out);
        for (int j = 0; j < kGroups; ++j) {
            const __m128i joined =
                _mm_or_si128(_mm_or_si128(out[0][j], _mm_slli_epi32(out[1][j], 8)), _mm_slli_epi32(out[2][j], 16));
            // Hidden pixels get their original bytes back, since the whole group was computed.
            const __m128i kept = _mm_blendv_epi8(joined, _mm_shuffle_epi8(packed[j], pixelLanes), hidden[j]);
            const __m128i bytes = _mm_shuffle_epi8(kept, packLanes);
            // Storing 16 bytes would overwrite part of the pixels that follow.
            std::memcpy(p + 12 * j, &bytes, 12);
        }
    }
    // The last 0 to 15 pixels; a null alpha must stay null, not become an offset pointer.
    AdjustHslPixelsScalar(shift, rgb + 3 * i, alpha ? alpha + i : nullptr, count - i);
}

Rgb HueLightnessToRgb(double hue, double lightness) { return HslToRgb(hue, 1.0, lightness); }

}  // namespace tint
