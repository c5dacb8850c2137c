/*
 * Measures how far weighted sample colours land from their targets in OKLab once a candidate's
 * integer transform has been applied, either one sample at a time or with AVX2 in steps of eight.
 * The free Score is the plain route; ScoreContext copies the same data into padded per-channel
 * arrays when built and scores each candidate from those. The vector route transforms bytes, looks
 * up linear light, applies a matrix, takes cube roots, applies a second matrix and weighs the
 * squared distances. Both routes add in sample order and stop at the bound, so a change to one's
 * arithmetic or order must be matched in the other.
 */
#include "tint/tint_score.h"

#include <immintrin.h>

#include <bit>

#include "tint/tint_transform.h"

namespace tint {

namespace {

// The cube root's constants, shared by its scalar and vector forms so that
// the two stay the same steps: a first guess of x^(-1/3) from the bits, a
// magic number less a third of the high word (a multiply by 0xAAAAAAAB and a
// shift by 33), then Newton steps that need no division and one correction
// of the root itself.
constexpr uint64_t kInverseRootMagic = 0x553EF0FF;
constexpr uint64_t kThirdMultiplier = 0xAAAAAAAB;
constexpr int kNewtonSteps = 5;

}  // namespace

// The loop settles on y = x^(-1/3), which makes x * y^2 the root; the return line is one Newton
// step on that root, with y^2 serving as 1 / c^2. A negative x would put its sign bit into the
// word divided by three, and the guess would no longer be near an inverse root.
double CubeRoot(double x)
{
    // Without this exit zero would come out as NaN: the guess is so large that y^3 overflows in
    // the second step, and zero times infinity is NaN.
    if (x == 0.0)
        return 0.0;
    const uint64_t third = ((std::bit_cast<uint64_t>(x) >> 32) * kThirdMultiplier) >> 33;
    // For x = 1 the high word 0x3FF00000 gives a third of 0x15500000, and the difference
    // 0x3FEEF0FF reads back as about 0.967. The first Newton step takes that to about 0.998.
    double y = std::bit_cast<double>((kInverseRootMagic - third) << 32);
    const double xThird = x * (1.0 / 3.0);
    for (int i = 0; i < kNewtonSteps; ++i)
        y = y * (4.0 / 3.0 - xThird * (y * y * y));
    const double y2 = y * y;
    const double c = x * y2;
    return c + (x - c * c * c) * y2 * (1.0 / 3.0);
}

// targets[i] belongs to samples[i], so targets must be at least as long as samples. An empty set
// scores 0.
double Score(const std::vector<Sample>& samples, const std::vector<Oklab>& targets, const TintValues& candidate,
             double bound, uint64_t& visits)
{
    const TintParams params(candidate);
    double sum = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Oklab c = ToOklabWith(params.Apply(samples[i].rgb), [](double v) { return CubeRoot(v); });
        const double e = SquaredDistance(c, targets[i]);
        sum = sum + samples[i].weight * e;
        // With non-negative weights the sum can only grow, so a candidate that has reached the
        // bound cannot end below it. The search passes its best score so far here, or infinity
        // when it needs the full sum.
        if (sum >= bound) {
            visits += i + 1;
            return sum;
        }
    }
    visits += samples.size();
    return sum;
}

double Score(const std::vector<Sample>& samples, const std::vector<Oklab>& targets, const TintValues& candidate,
             double bound)
{
    uint64_t visits = 0;
    return Score(samples, targets, candidate, bound, visits);
}

namespace {

// x^(1/3) for x >= 0, four at a time in each of n vectors: CubeRoot's
// steps, bit for bit. The n roots' chains of multiplies are independent, so
// taking them step by step side by side lets them overlap.
template <int n>
inline void CubeRoots(__m256d (&x)[n])
{
    const __m256d fourThirds = _mm256_set1_pd(4.0 / 3.0);
    const __m256d oneThird = _mm256_set1_pd(1.0 / 3.0);
    __m256d y[n], xThird[n];
#pragma GCC unroll 8
    for (int v = 0; v < n; ++v) {
        // The shift leaves the high word in the low half of each 64-bit lane, the half that
        // _mm256_mul_epu32 reads, and the product keeps all 64 bits for the shift by 33.
        const __m256i high = _mm256_srli_epi64(_mm256_castpd_si256(x[v]), 32);
        const __m256i third =
            _mm256_srli_epi64(_mm256_mul_epu32(high, _mm256_set1_epi64x(int64_t(kThirdMultiplier))), 33);
        y[v] = _mm256_castsi256_pd(
            _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(int64_t(kInverseRootMagic)), third), 32));
        xThird[v] = _mm256_mul_pd(x[v], oneThird);
    }
    // y <- y * (4 - x y^3) / 3
#pragma GCC unroll 8
    for (int i = 0; i < kNewtonSteps; ++i) {
#pragma GCC unroll 8
        for (int v = 0; v < n; ++v) {
            const __m256d y3 = _mm256_mul_pd(_mm256_mul_pd(y[v], y[v]), y[v]);
            y[v] = _mm256_mul_pd(y[v], _mm256_sub_pd(fourThirds, _mm256_mul_pd(xThird[v], y3)));
        }
    }
#pragma GCC unroll 8
    for (int v = 0; v < n; ++v) {
        const __m256d y2 = _mm256_mul_pd(y[v], y[v]);
        __m256d c = _mm256_mul_pd(x[v], y2);
        const __m256d residual = _mm256_sub_pd(x[v], _mm256_mul_pd(_mm256_mul_pd(c, c), c));
        // A lane holding zero is NaN by now, as there is no early exit per lane; the blend below
        // replaces it.
        c = _mm256_add_pd(c, _mm256_mul_pd(_mm256_mul_pd(residual, y2), oneThird));
        // Zero has no inverse root; its root is zero.
        x[v] = _mm256_blendv_pd(c, _mm256_setzero_pd(), _mm256_cmp_pd(x[v], _mm256_setzero_pd(), _CMP_EQ_OQ));
    }
}

// The masked form: the plain gather leaves its source undefined.
inline __m256d Gather(const double* table, __m128i index)
{
    // The mask is all ones, so each lane is loaded and the zero source never shows. The scale of 8
    // is the size of a double; the index must already lie within the table.
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
}

// The comparisons are signed, so a channel pushed below zero by its offset becomes 0 instead of a
// huge index: -40 gives 0 and 300 gives 255.
inline __m128i Clamp255(__m128i v)
{
    return _mm_min_epi32(_mm_max_epi32(v, _mm_setzero_si128()), _mm_set1_epi32(255));
}

}  // namespace

// Reads and writes exactly four doubles, with no alignment needed. The input is loaded whole
// before the store, so in and out may be the same array.
void CubeRoot4(const double* in, double* out)
{
    __m256d x[1] = {_mm256_loadu_pd(in)};
    CubeRoots(x);
    _mm256_storeu_pd(out, x[0]);
}

// Copies everything it needs, so the two vectors may go away afterwards. As in the free Score,
// targets must be at least as long as samples.
ScoreContext::ScoreContext(const std::vector<Sample>& samples, const std::vector<Oklab>& targets)
    : count_(samples.size())
{
    // Rounds up to a multiple of eight, so 13 samples take 16 entries and none take none. The
    // loads of the last step then stay inside the arrays.
    const size_t padded = (count_ + kSamplesPerStep - 1) / kSamplesPerStep * kSamplesPerStep;
    red_.assign(padded, 0);
    green_.assign(padded, 0);
    blue_.assign(padded, 0);
    weight_.assign(padded, 0.0);
    targetL_.assign(padded, 0.0);
    targetA_.assign(padded, 0.0);
    targetB_.assign(padded, 0.0);
    for (size_t i = 0; i < count_; ++i) {
        red_[i] = samples[i].rgb.red;
        green_[i] = samples[i].rgb.green;
        blue_[i] = samples[i].rgb.blue;
        weight_[i] = samples[i].weight;
        targetL_[i] = targets[i].l;
        targetA_[i] = targets[i].a;
        targetB_[i] = targets[i].b;
    }
}

// Although const, this adds to visits_, a plain counter, so one context must not be scored from
// two threads at once.
double ScoreContext::Score(const TintValues& candidate, double bound) const
{
    const TintParams p(candidate);
    const double* lin = LinearLightTable().data();
    // With both keep weights at 65535 the swap products exceed 32 bits; the
    // scalar transform handles that case lane by lane.
    const bool wide = p.rotationKeep > 127 && p.swapKeep > 127;

    const __m128i ro = _mm_set1_epi32(p.redOffset), go = _mm_set1_epi32(p.greenOffset),
                  bo = _mm_set1_epi32(p.blueOffset);
    const __m128i k = _mm_set1_epi32(p.rotationKeep), a = _mm_set1_epi32(p.rotationWeight);
    const __m128i q = _mm_set1_epi32(p.swapKeep), s = _mm_set1_epi32(p.swapWeight);
    const __m256d m0 = _mm256_set1_pd(kLinearToLms[0]), m1 = _mm256_set1_pd(kLinearToLms[1]),
                  m2 = _mm256_set1_pd(kLinearToLms[2]), m3 = _mm256_set1_pd(kLinearToLms[3]),
                  m4 = _mm256_set1_pd(kLinearToLms[4]), m5 = _mm256_set1_pd(kLinearToLms[5]),
                  m6 = _mm256_set1_pd(kLinearToLms[6]), m7 = _mm256_set1_pd(kLinearToLms[7]),
                  m8 = _mm256_set1_pd(kLinearToLms[8]);
    const __m256d n0 = _mm256_set1_pd(kLmsToLab[0]), n1 = _mm256_set1_pd(kLmsToLab[1]),
                  n2 = _mm256_set1_pd(kLmsToLab[2]), n3 = _mm256_set1_pd(kLmsToLab[3]),
                  n4 = _mm256_set1_pd(kLmsToLab[4]), n5 = _mm256_set1_pd(kLmsToLab[5]),
                  n6 = _mm256_set1_pd(kLmsToLab[6]), n7 = _mm256_set1_pd(kLmsToLab[7]),
                  n8 = _mm256_set1_pd(kLmsToLab[8]);

    // Two groups of four samples a step, so that six cube roots overlap. The
    // helpers are inlined: as calls, each group reloaded every constant.
    auto lms = [&](size_t base, __m256d* out) __attribute__((always_inline)) {
        __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&red_[base]));
        __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&green_[base]));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&blue_[base]));
        // More than a shortcut: neutral weights still keep only 127 of 128 parts in each stage, so
        // 255 would become 253 and then 251.
        if (p.neutral) {
            // Unchanged pixels.
        } else if (!wide) {
            // One keep weight of 65535 still fits here: 65535 * 255 + 128 * 255, shifted by 7, is
            // 130813, and the other stage's weights are then at most 127. With both at 65535 the
            // next product would be about 8.6 billion.
            const __m128i r1 = Clamp255(_mm_add_epi32(r, ro));
            const __m128i g1 = Clamp255(_mm_add_epi32(g, go));
            const __m128i b1 = Clamp255(_mm_add_epi32(b, bo));
            __m128i r2, g2, b2;
            if (!p.rotationLow) {
                // From 128 up, red takes from green, green from blue and blue from red; below 128
                // each takes from the other neighbour. The results stay unclamped because the swap
                // works on the full values.
                r2 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(k, r1), _mm_mullo_epi32(a, g1)), 7);
                g2 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(k, g1), _mm_mullo_epi32(a, b1)), 7);
                b2 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(k, b1), _mm_mullo_epi32(a, r1)), 7);
            } else {
                r2 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(k, r1), _mm_mullo_epi32(a, b1)), 7);
                g2 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(k, g1), _mm_mullo_epi32(a, r1)), 7);
                b2 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(k, b1), _mm_mullo_epi32(a, g1)), 7);
            }
            // The swap mixes red and blue only, both from the rotated values, while green is just
            // clamped. Clamping comes last and also keeps the gather's indices within 0..255.
            r = Clamp255(_mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(q, r2), _mm_mullo_epi32(s, b2)), 7));
            g = Clamp255(g2);
            b = Clamp255(_mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi32(q, b2), _mm_mullo_epi32(s, r2)), 7));
        } else {
            // The lanes were filled from bytes, so narrowing them to uint8_t loses nothing. The
            // aligned stores and loads need the 16-byte alignment.
            alignas(16) int32_t rr[4], gg[4], bb[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(rr), r);
            _mm_store_si128(reinterpret_cast<__m128i*>(gg), g);
            _mm_store_si128(reinterpret_cast<__m128i*>(bb), b);
            for (int i = 0; i < 4; ++i) {
                const Rgb out = p.Apply(Rgb{uint8_t(rr[i]), uint8_t(gg[i]), uint8_t(bb[i])});
                rr[i] = out.red, gg[i] = out.green, bb[i] = out.blue;
            }
            r = _mm_load_si128(reinterpret_cast<const __m128i*>(rr));
            g = _mm_load_si128(reinterpret_cast<const __m128i*>(gg));
            b = _mm_load_si128(reinterpret_cast<const __m128i*>(bb));
        }

        const __m256d lr = Gather(lin, r);
        const __m256d lg = Gather(lin, g);
        const __m256d lb = Gather(lin, b);
        // Floating-point sums depend on their grouping, so regrouping these terms can change the
        // last bits of a score.
        out[0] = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m0, lr), _mm256_mul_pd(m1, lg)), _mm256_mul_pd(m2, lb));
        out[1] = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m3, lr), _mm256_mul_pd(m4, lg)), _mm256_mul_pd(m5, lb));
        out[2] = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m6, lr), _mm256_mul_pd(m7, lg)), _mm256_mul_pd(m8, lb));
    };
    // The weighted squared distances of four samples from their roots.
    auto weighted = [&](size_t base, const __m256d* root) __attribute__((always_inline)) {
        const __m256d cl = root[0], cm = root[1], cs = root[2];
        const __m256d L =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(n0, cl), _mm256_mul_pd(n1, cm)), _mm256_mul_pd(n2, cs));
        const __m256d A =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(n3, cl), _mm256_mul_pd(n4, cm)), _mm256_mul_pd(n5, cs));
        const __m256d B =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(n6, cl), _mm256_mul_pd(n7, cm)), _mm256_mul_pd(n8, cs));
        const __m256d dl = _mm256_sub_pd(L, _mm256_loadu_pd(&targetL_[base]));
        const __m256d da = _mm256_sub_pd(A, _mm256_loadu_pd(&targetA_[base]));
        const __m256d db = _mm256_sub_pd(B, _mm256_loadu_pd(&targetB_[base]));
        const __m256d e =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dl, dl), _mm256_mul_pd(da, da)), _mm256_mul_pd(db, db));
        return _mm256_mul_pd(_mm256_loadu_pd(&weight_[base]), e);
    };

    double sum = 0.0;
    alignas(32) double terms[kSamplesPerStep];
    for (size_t base = 0; base < count_; base += kSamplesPerStep) {
        // The first three vectors belong to samples base to base + 3 and the last three to the
        // next four; CubeRoots overwrites them with their roots.
        __m256d x[6];
        lms(base, x);
        lms(base + 4, x + 3);
        CubeRoots(x);
        _mm256_store_pd(terms, weighted(base, x));
        _mm256_store_pd(terms + 4, weighted(base + 4, x + 3));

        // Summed in sample order, so the early stop is the reference's.
        const size_t lanes = count_ - base < kSamplesPerStep ? count_ - base : kSamplesPerStep;
        // The last step may be part padding: with 13 samples the second step adds 5 terms and
        // leaves out 3.
        for (size_t i = 0; i < lanes; ++i) {
            sum = sum + terms[i];
            if (sum >= bound) {
                // Counts up to the sample that reached the bound, as the scalar form does,
                // although all eight lanes were computed.
                visits_ += base + i + 1;
                return sum;
            }
        }
    }
    visits_ += count_;
    return sum;
}

}  // namespace tint
