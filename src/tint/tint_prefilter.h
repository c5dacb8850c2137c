#pragma once

#include <vector>

namespace tint {

// The rotation and swap values the prefilter ranks and the pattern search may
// take: swap 128 - d mixes as 128 + d does, and the 0s only saturate.
inline constexpr int kLowestRotation = 1;
inline constexpr int kLowestSwap = 128;
inline constexpr int kHighestValue = 255;

// One rotation and swap pair of the prefilter with its least-squares residual.
struct FitCandidate {
    double residual = 0.0;
    int rotation = 1;   // 1 to 255
    int swap = 128;     // 128 to 255
};

// The weighted source covariance and the source-target cross covariance.
struct Covariances {
    double source[3][3] = {};
    double cross[3][3] = {};
};

// Appends the candidates of one rotation, swap 128 to 255 in order: how well
// each can fit as a linear model. The plain reference for
// AppendCandidatesVectorised, which gives the same bits.
void AppendCandidates(int rotation, const Covariances& cov, std::vector<FitCandidate>& out);

// The same, four swaps per AVX2 step.
void AppendCandidatesVectorised(int rotation, const Covariances& cov, std::vector<FitCandidate>& out);

}  // namespace tint
