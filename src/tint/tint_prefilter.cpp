/*
 * Ranks rotation and swap pairs by how well their colour matrix could fit, working from two 3x3
 * covariances, so the cost of a pair does not depend on how many pixels went into them. Both
 * functions add to the end of out and keep what it holds. The scalar one asks for a finished
 * matrix per pair; the vectorised one blends the red and blue rows of the rotation matrix itself.
 */
#include "tint/tint_prefilter.h"

#include <immintrin.h>

#include "tint/tint_transform.h"

namespace tint {

void AppendCandidates(int rotation, const Covariances& cov, std::vector<FitCandidate>& out)
{
    for (int swap = kLowestSwap; swap <= kHighestValue; ++swap) {
        const Matrix3 m = RotationSwapMatrix(rotation, swap);
        double residual = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double* row = &m[3 * i];
            double quad = 0.0;
            double cross = 0.0;
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 3; ++k)
                    quad += row[j] * row[k] * cov.source[j][k];
                cross += row[j] * cov.cross[j][i];
            }
            // The squared error without the target's own variance, which is the same for every
            // candidate. The residual can thus be negative and is good for ranking only.
            residual += quad - 2.0 * cross;
        }
        out.push_back(FitCandidate{residual, rotation, swap});
    }
}

namespace {

// One output row's share of the residual, four rows at a time, in
// AppendCandidates' order of operations.
inline __m256d RowTerm(const __m256d (&row)[3], const Covariances& cov, int i)
{
    __m256d quad = _mm256_setzero_pd();
    __m256d cross = _mm256_setzero_pd();
    for (int j = 0; j < 3; ++j) {
        // The two row factors are multiplied first, as in the scalar expression; another grouping
        // could round differently.
        for (int k = 0; k < 3; ++k)
            quad = _mm256_add_pd(quad, _mm256_mul_pd(_mm256_mul_pd(row[j], row[k]), _mm256_set1_pd(cov.source[j][k])));
        cross = _mm256_add_pd(cross, _mm256_mul_pd(row[j], _mm256_set1_pd(cov.cross[j][i])));
    }
    return _mm256_sub_pd(quad, _mm256_mul_pd(_mm256_set1_pd(2.0), cross));
}

}  // namespace

void AppendCandidatesVectorised(int rotation, const Covariances& cov, std::vector<FitCandidate>& out)
{
    static_assert((kHighestValue - kLowestSwap + 1) % 4 == 0, "whole steps of four swaps");
    const Matrix3 p = RotationMatrix(rotation);
    __m256d pv[9];
    for (int i = 0; i < 9; ++i)
        pv[i] = _mm256_set1_pd(p[i]);
    // Swap leaves green alone, so its row is the same in every lane.
    const __m256d green[3] = {pv[3], pv[4], pv[5]};
    const __m256d greenTerm = RowTerm(green, cov, 1);
    const __m256d lanes = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
    const __m256d eighth = _mm256_set1_pd(128.0);
    alignas(32) double residuals[4];
    for (int swap = kLowestSwap; swap <= kHighestValue; swap += 4) {
        // At swap 128 the first lane has weight 0, so t = 127/128 and u = 0 and red keeps its row.
        // At swap 255 the last lane has weight 127, so t = 0 and u = 127/128 and red and blue
        // trade rows.
        const __m256d weight = _mm256_add_pd(_mm256_set1_pd(double(swap - 128)), lanes);
        const __m256d t = _mm256_div_pd(_mm256_sub_pd(_mm256_set1_pd(127.0), weight), eighth);
        const __m256d u = _mm256_div_pd(weight, eighth);
        __m256d red[3], blue[3];
        for (int j = 0; j < 3; ++j) {
            red[j] = _mm256_add_pd(_mm256_mul_pd(t, pv[j]), _mm256_mul_pd(u, pv[6 + j]));
            blue[j] = _mm256_add_pd(_mm256_mul_pd(u, pv[j]), _mm256_mul_pd(t, pv[6 + j]));
        }
        // Summed from zero in the order red, green, blue like the scalar loop, as floating-point
        // sums depend on their order.
        __m256d residual = _mm256_add_pd(_mm256_setzero_pd(), RowTerm(red, cov, 0));
        residual = _mm256_add_pd(residual, greenTerm);
        residual = _mm256_add_pd(residual, RowTerm(blue, cov, 2));
        _mm256_store_pd(residuals, residual);
        for (int lane = 0; lane < 4; ++lane)
            out.push_back(FitCandidate{residuals[lane], rotation, swap + lane});
    }
}

}  // namespace tint
