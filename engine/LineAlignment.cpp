#include "LineAlignment.h"

#include "BitParallelLcs.h"
#include "LowestPathWalk.h"
#include "RunInParallel.h"

#include <algorithm>
#include <optional>

namespace {

// Rows x words of one LCS row above which the forward and backward rows of a
// split are computed on two threads.
constexpr std::int64_t ParallelRowWork = std::int64_t(1) << 20;

class TAligner {
 public:
  TAligner(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B, std::int32_t SymbolCount,
           std::int64_t Budget, std::vector<TMatch>& Out)
      : FA(A), FB(B), FSymbolCount(SymbolCount), FBudget(Budget), FOut(Out) {}

  // Aligns A[ALo .. AHi) with B[BLo .. BHi). KnownLcs is the length of their
  // longest common subsequence when the caller's split already gave it.
  void Align(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi, std::int32_t KnownLcs) {
    const std::int32_t N = AHi - ALo;
    const std::int32_t M = BHi - BLo;
    if (N == 0 || M == 0 || KnownLcs == 0) return;
    if (N == 1) {
      // One left line: the earliest equal right line.
      for (std::int32_t C = BLo; C < BHi; ++C)
        if (FA[std::size_t(ALo)] == FB[std::size_t(C)]) {
          FOut.push_back({ALo, C});
          return;
        }
      return;
    }
    if (KnownLcs >= 0) {
      const std::int64_t D = std::int64_t(N) + M - 2 * std::int64_t(KnownLcs);
      if (D == 0) {
        for (std::int32_t I = 0; I < N; ++I) FOut.push_back({ALo + I, BLo + I});
        return;
      }
      if (WalkEntries(D) <= FBudget) {
        WalkLowestPath(FA.data() + ALo, N, FB.data() + BLo, M, ALo, BLo, FBudget, FOut);
        return;
      }
    } else if (WalkLowestPath(FA.data() + ALo, N, FB.data() + BLo, M, ALo, BLo, FBudget, FOut)) {
      return;
    }
    Split(ALo, AHi, BLo, BHi);
  }

 private:
  // One Hirschberg step: the smallest k maximising F[k] + G[w - k].
  void Split(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi) {
    if (!FOccurrences) FOccurrences.emplace(FB, FSymbolCount);
    const std::int32_t Mid = ALo + (AHi - ALo) / 2;
    const std::int32_t W = BHi - BLo;
    std::vector<std::int32_t> F;
    std::vector<std::int32_t> G;
    const std::int64_t Work = std::int64_t(AHi - ALo) / 2 * ((W + 63) / 64);
    RunInParallel(
        Work >= ParallelRowWork, [&] { ForwardLcsRowBits(FA, ALo, Mid, *FOccurrences, BLo, BHi, F); },
        [&] { BackwardLcsRowBits(FA, Mid, AHi, *FOccurrences, BLo, BHi, G); });
    std::int32_t Best = -1;
    std::int32_t BestK = 0;
    for (std::int32_t K = 0; K <= W; ++K) {
      const std::int32_t Sum = F[std::size_t(K)] + G[std::size_t(W - K)];
      if (Sum > Best) {
        Best = Sum;
        BestK = K;
      }
    }
    const std::int32_t TopLcs = F[std::size_t(BestK)];
    const std::int32_t BottomLcs = G[std::size_t(W - BestK)];
    F = {};
    G = {};
    Align(ALo, Mid, BLo, BLo + BestK, TopLcs);
    Align(Mid, AHi, BLo + BestK, BHi, BottomLcs);
  }

  const std::vector<std::int32_t>& FA;
  const std::vector<std::int32_t>& FB;
  std::int32_t FSymbolCount;
  std::int64_t FBudget;
  std::vector<TMatch>& FOut;
  std::optional<TOccurrenceIndex> FOccurrences;
};

}  // namespace

std::int64_t DefaultWalkBudget(std::int64_t LeftCount, std::int64_t RightCount) {
  // At least 4 Mi entries (16 MB), so that moderately different files are
  // walked in one pass; beyond that linear in the line counts.
  return std::max<std::int64_t>(8 * (LeftCount + RightCount) + 4 * RightCount, std::int64_t(1) << 22);
}

std::vector<TMatch> AlignLines(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B,
                               std::int32_t SymbolCount, std::int64_t Budget) {
  std::vector<TMatch> Matches;
  TAligner(A, B, SymbolCount, Budget, Matches).Align(0, std::int32_t(A.size()), 0, std::int32_t(B.size()), -1);
  return Matches;
}
