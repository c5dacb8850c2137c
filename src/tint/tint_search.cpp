#include "tint/tint_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "tint/hsl_adjust.h"
#include "tint/tint_transform.h"

namespace tint {

namespace {

constexpr size_t kCandidateCount =
    size_t(kHighestValue - kLowestRotation + 1) * size_t(kHighestValue - kLowestSwap + 1);
// About 1 ms a seed: five seeds fitted 35 of 214 trial shifts worse than ten, fifteen only 25 better.
constexpr size_t kMaxSeeds = 10;
// A seed within 8 on both axes is one step-8 move from a better one and mostly ends in its basin.
constexpr int kSeedSpacing = 8;
// Each candidate passed over lies within the spacing of a seed taken before
// it, so the last seed is among this many first candidates of the order.
constexpr size_t kSeedReach = kMaxSeeds * size_t(2 * kSeedSpacing + 1) * size_t(2 * kSeedSpacing + 1);
// Bounds the offsets near swap 191.5, where M^T M's least eigenvalue falls to 1.5e-5; past 186..197 it is under 5% of it.
constexpr double kRidge = 0.0001;
// An eighth of a value's range, halved down to 1 so that every integer value can be reached.
constexpr int kFirstStep = 32;
// Nearest rather than truncated: the pattern search starts from the integers closest to the least-squares offsets.
constexpr double kRoundHalf = 0.5;

bool IsSet(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

FitResult Cancelled()
{
    FitResult result;
    result.cancelled = true;
    return result;
}

int ClampByte(double v)
{
    if (!(v > 0.0))  // also NaN
        return 0;
    return v > 255.0 ? 255 : static_cast<int>(v);
}

// Solves A o = b (3 x 3) by Gauss-Jordan elimination with partial pivoting.
std::array<double, 3> Solve(double aug[3][4])
{
    for (int k = 0; k < 3; ++k) {
        int pivot = k;
        for (int row = k + 1; row < 3; ++row)
            if (std::fabs(aug[row][k]) > std::fabs(aug[pivot][k]))
                pivot = row;
        if (pivot != k)
            for (int c = 0; c < 4; ++c)
                std::swap(aug[k][c], aug[pivot][c]);
        for (int row = 0; row < 3; ++row) {
            if (row == k)
                continue;
            const double f = aug[row][k] / aug[k][k];
            for (int c = 0; c < 4; ++c)
                aug[row][c] -= f * aug[k][c];
        }
    }
    return {aug[0][3] / aug[0][0], aug[1][3] / aug[1][1], aug[2][3] / aug[2][2]};
}

}  // namespace

void SortCandidates(std::vector<FitCandidate>& candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FitCandidate& x, const FitCandidate& y) { return x.residual < y.residual; });
}

std::vector<FitCandidate> FindSeeds(const std::vector<FitCandidate>& candidates)
{
    // SortCandidates' order as keys: the residual's bits ordered as the
    // residuals (-0 as +0), ties by position as the stable sort keeps them.
    struct Key {
        uint64_t order;
        size_t index;
    };
    std::vector<Key> keys(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        const uint64_t bits = std::bit_cast<uint64_t>(candidates[i].residual + 0.0);
        keys[i] = {bits >> 63 ? ~bits : bits | (uint64_t(1) << 63), i};
    }
    const auto before = [](const Key& x, const Key& y) {
        return x.order != y.order ? x.order < y.order : x.index < y.index;
    };
    const size_t count = std::min(kSeedReach, keys.size());
    std::nth_element(keys.begin(), keys.begin() + count, keys.end(), before);
    std::sort(keys.begin(), keys.begin() + count, before);
    std::vector<FitCandidate> leading;
    leading.reserve(count);
    for (size_t i = 0; i < count; ++i)
        leading.push_back(candidates[keys[i].index]);
    return PickSeeds(leading);
}

std::vector<FitCandidate> PickSeeds(const std::vector<FitCandidate>& sorted)
{
    std::vector<FitCandidate> seeds;
    seeds.reserve(kMaxSeeds);
    for (const FitCandidate& c : sorted) {
        const bool near = std::any_of(seeds.begin(), seeds.end(), [&](const FitCandidate& s) {
            return std::abs(s.rotation - c.rotation) <= kSeedSpacing && std::abs(s.swap - c.swap) <= kSeedSpacing;
        });
        if (near)
            continue;
        seeds.push_back(c);
        if (seeds.size() == kMaxSeeds)
            break;
    }
    return seeds;
}

FitResult FindClosestTint(const std::vector<Sample>& samples, const HslShift& shift, const std::atomic<bool>* cancel)
{
    return FindClosestTint(samples, shift, cancel, ScoreKernel::Vectorised, nullptr);
}

FitResult FindClosestTint(const std::vector<Sample>& samples, const HslShift& shift, const std::atomic<bool>* cancel,
                          ScoreKernel kernel, SearchStats* stats)
{
    if (IsSet(cancel))
        return Cancelled();
    if (samples.empty() || shift.IsZero())
        return FitResult{};

    // Targets and weighted means.
    std::vector<Rgb> targets;
    std::vector<Oklab> targetLab;
    targets.reserve(samples.size());
    targetLab.reserve(samples.size());
    double sMean[3] = {0, 0, 0};
    double tMean[3] = {0, 0, 0};
    for (const Sample& sample : samples) {
        const Rgb t = AdjustHsl(sample.rgb, shift);
        targets.push_back(t);
        targetLab.push_back(ToOklab(t));
        const double src[3] = {double(sample.rgb.red), double(sample.rgb.green), double(sample.rgb.blue)};
        const double dst[3] = {double(t.red), double(t.green), double(t.blue)};
        for (int j = 0; j < 3; ++j) {
            sMean[j] += sample.weight * src[j];
            tMean[j] += sample.weight * dst[j];
        }
    }

    // Source covariance and cross covariance.
    Covariances cov;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples[i];
        const double ds[3] = {sample.rgb.red - sMean[0], sample.rgb.green - sMean[1], sample.rgb.blue - sMean[2]};
        const double dt[3] = {targets[i].red - tMean[0], targets[i].green - tMean[1], targets[i].blue - tMean[2]};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                cov.source[j][k] += sample.weight * ds[j] * ds[k];
                cov.cross[j][k] += sample.weight * ds[j] * dt[k];
            }
    }

    // Prefilter: how well each rotation and swap can fit, as a linear model.
    std::vector<FitCandidate> candidates;
    candidates.reserve(kCandidateCount);
    for (int rotation = kLowestRotation; rotation <= kHighestValue; ++rotation) {
        if (IsSet(cancel))
            return Cancelled();
        if (kernel == ScoreKernel::Vectorised)
            AppendCandidatesVectorised(rotation, cov, candidates);
        else
            AppendCandidates(rotation, cov, candidates);
    }
    const std::vector<FitCandidate> seeds = FindSeeds(candidates);

    const ScoreContext context(samples, targetLab);
    SearchStats local;
    auto score = [&](const TintValues& v, double bound) {
        ++local.scoreCalls;
        if (kernel == ScoreKernel::Vectorised)
            return context.Score(v, bound);
        return Score(samples, targetLab, v, bound, local.sampleVisits);
    };
    auto finish = [&](FitResult result) {
        if (stats) {
            stats->scoreCalls += local.scoreCalls;
            stats->sampleVisits +=
                kernel == ScoreKernel::Vectorised ? context.SampleVisits() : local.sampleVisits;
        }
        return result;
    };

    constexpr double kNoBound = std::numeric_limits<double>::infinity();
    TintValues best = kNeutralTint;
    double bestScore = score(best, kNoBound);

    // The lowest value each of the five may take, as in the prefilter's grid.
    static constexpr int kLow[5] = {0, 0, 0, kLowestRotation, kLowestSwap};
    for (const FitCandidate& seed : seeds) {
        if (IsSet(cancel))
            return finish(Cancelled());

        // Closed-form offsets for this rotation and swap.
        const Matrix3 m = RotationSwapMatrix(seed.rotation, seed.swap);
        double d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = tMean[i] - (m[3 * i] * sMean[0] + m[3 * i + 1] * sMean[1] + m[3 * i + 2] * sMean[2]);
        double aug[3][4];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                aug[r][c] = m[r] * m[c] + m[3 + r] * m[3 + c] + m[6 + r] * m[6 + c] + (r == c ? kRidge : 0.0);
            aug[r][3] = m[r] * d[0] + m[3 + r] * d[1] + m[6 + r] * d[2];
        }
        const std::array<double, 3> o = Solve(aug);

        TintValues p = {ClampByte(std::floor(o[0] + kRoundHalf) + 128), ClampByte(std::floor(o[1] + kRoundHalf) + 128),
                        ClampByte(std::floor(o[2] + kRoundHalf) + 128), seed.rotation, seed.swap};
        double s = score(p, kNoBound);

        for (int step = kFirstStep; step >= 1; step /= 2) {
            bool changed = true;
            while (changed) {
                changed = false;
                if (IsSet(cancel))
                    return finish(Cancelled());
                for (int i = 0; i < 5; ++i) {
                    const int v = p[i];
                    bool lowered = false;
                    if (v - step >= kLow[i]) {
                        TintValues trial = p;
                        trial[i] = v - step;
                        const double t = score(trial, s);
                        if (t < s) {
                            p = trial;
                            s = t;
                            changed = true;
                            lowered = true;
                        }
                    }
                    // After a step down the step up would land on the point
                    // just left, which scored worse: no need to score it.
                    if (!lowered && p[i] + step <= kHighestValue) {
                        TintValues trial = p;
                        trial[i] = p[i] + step;
                        const double t = score(trial, s);
                        if (t < s) {
                            p = trial;
                            s = t;
                            changed = true;
                        }
                    }
                }
            }
        }
        if (s < bestScore) {
            best = p;
            bestScore = s;
        }
    }

    FitResult result;
    result.red = best[0];
    result.green = best[1];
    result.blue = best[2];
    result.rotation = best[3];
    result.swap = best[4];
    return finish(result);
}

}  // namespace tint
