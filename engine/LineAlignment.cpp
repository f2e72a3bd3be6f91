#include "LineAlignment.h"

#include "BitParallelLcs.h"
#include "LowestPathWalk.h"
#include "MiddleRowSplit.h"
#include "RunInParallel.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>

namespace {

// Rows x words of one LCS row above which the forward and backward rows of a
// split are computed on two threads.
constexpr std::int64_t ParallelRowWork = std::int64_t(1) << 20;

// Lines of a sub-problem (both sides) from which the two halves of a split
// are aligned on two threads, and the levels of splits that may do so.
constexpr std::int64_t ParallelHalvesLines = 50000;
constexpr int ParallelHalvesDepth = 2;

// Lines of each window the distance of a large problem is estimated from.
constexpr std::int32_t EstimateWindowLines = 4096;

// Words of the bit-parallel rows (both rows, on two threads) that take as
// long as one step of the middle-row split, as measured by bench_engine: the
// middle row is used while its steps times this stay below the words.
constexpr std::int64_t WordsPerMiddleRowStep = 6;

// The smallest edit distance whose walk needs more than Budget entries.
std::int64_t FirstDistanceOverBudget(std::int64_t Budget) {
  std::int64_t D = 0;
  while (WalkEntries(D) <= Budget) D = D == 0 ? 1 : 2 * D;
  std::int64_t Lo = D / 2;  // WalkEntries(Lo) <= Budget, or Lo = D = 0
  while (Lo < D) {
    const std::int64_t Probe = Lo + (D - Lo) / 2;
    if (WalkEntries(Probe) > Budget) D = Probe; else Lo = Probe + 1;
  }
  return D;
}

// A lower bound of the edit distance of A[ALo .. AHi) against B[BLo .. BHi):
// no common subsequence is longer than the lines the two share as multisets.
std::int64_t DistanceFromCounts(const std::vector<std::int32_t>& A, std::int32_t ALo, std::int32_t AHi,
                                const std::vector<std::int32_t>& B, std::int32_t BLo, std::int32_t BHi,
                                std::int32_t SymbolCount) {
  std::vector<std::int32_t> Count(std::size_t(SymbolCount), 0);
  for (std::int32_t I = ALo; I < AHi; ++I) ++Count[std::size_t(A[std::size_t(I)])];
  std::int64_t Shared = 0;
  for (std::int32_t J = BLo; J < BHi; ++J) {
    std::int32_t& C = Count[std::size_t(B[std::size_t(J)])];
    if (C > 0) {
      --C;
      ++Shared;
    }
  }
  return std::int64_t(AHi - ALo) + (BHi - BLo) - 2 * Shared;
}

class TAligner {
 public:
  TAligner(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B, std::int32_t SymbolCount,
           std::int64_t Budget, TSplitMethod Method)
      : FA(A),
        FB(B),
        FSymbolCount(SymbolCount),
        FBudget(Budget),
        FFirstDistanceOverBudget(FirstDistanceOverBudget(Budget)),
        FMethod(Method) {}

  // Appends to Out the matches of A[ALo .. AHi) with B[BLo .. BHi). KnownLcs
  // is the length of their longest common subsequence when the caller's
  // split already gave it. Depth counts the splits above.
  void Align(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi, std::int32_t KnownLcs,
             std::vector<TMatch>& Out, int Depth = 0) {
    const std::int32_t N = AHi - ALo;
    const std::int32_t M = BHi - BLo;
    if (N == 0 || M == 0 || KnownLcs == 0) return;
    if (N == 1) {
      // One left line: the earliest equal right line.
      for (std::int32_t C = BLo; C < BHi; ++C)
        if (FA[std::size_t(ALo)] == FB[std::size_t(C)]) {
          Out.push_back({ALo, C});
          return;
        }
      return;
    }
    // When every line of one side is matched, the lowest path is found in
    // one pass (a whole problem is tried for it, which costs one pass).
    if ((KnownLcs == M || (KnownLcs < 0 && M <= N)) && MatchAllRight(ALo, AHi, BLo, BHi, Out)) return;
    if ((KnownLcs == N || (KnownLcs < 0 && N <= M)) && MatchAllLeft(ALo, AHi, BLo, BHi, Out)) return;
    std::int64_t MinD;  // a lower bound of the edit distance, exact when KnownLcs is given
    if (KnownLcs >= 0) {
      MinD = std::int64_t(N) + M - 2 * std::int64_t(KnownLcs);
    } else {
      // Only the whole problem comes here: the bound from shared line counts.
      MinD = DistanceFromCounts(FA, ALo, AHi, FB, BLo, BHi, FSymbolCount);
    }
    // A walk that cannot fit by the bound is not tried, and one that gives up
    // shows that the edit distance is at least the first one over budget.
    if (WalkEntries(MinD) <= FBudget &&
        WalkLowestPath(FA.data() + ALo, N, FB.data() + BLo, M, ALo, BLo, FBudget, Out))
      return;
    Split(ALo, AHi, BLo, BHi, std::max(MinD, FFirstDistanceOverBudget), KnownLcs >= 0, Out, Depth);
  }

 private:
  // When B[BLo .. BHi) is a subsequence of A[ALo .. AHi): a left line is
  // passed over whenever the rest of the right lines still fit after it, so
  // each right line takes the latest left line that leaves room for the
  // lines before it, found from the last line back. Appends nothing and
  // returns false when B is no subsequence.
  bool MatchAllRight(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi, std::vector<TMatch>& Out) {
    const std::size_t Start = Out.size();
    std::int32_t I = AHi;
    for (std::int32_t J = BHi - 1; J >= BLo; --J) {
      do --I;
      while (I >= ALo && FA[std::size_t(I)] != FB[std::size_t(J)]);
      if (I < ALo) {
        Out.resize(Start);
        return false;
      }
      Out.push_back({I, J});
    }
    std::reverse(Out.begin() + std::ptrdiff_t(Start), Out.end());
    return true;
  }

  // When A[ALo .. AHi) is a subsequence of B[BLo .. BHi): no left line can be
  // passed over, so each takes the earliest equal right line after the
  // previous match. Appends nothing and returns false otherwise.
  bool MatchAllLeft(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi, std::vector<TMatch>& Out) {
    const std::size_t Start = Out.size();
    std::int32_t J = BLo - 1;
    for (std::int32_t I = ALo; I < AHi; ++I) {
      do ++J;
      while (J < BHi && FB[std::size_t(J)] != FA[std::size_t(I)]);
      if (J >= BHi) {
        Out.resize(Start);
        return false;
      }
      Out.push_back({I, J});
    }
    return true;
  }

  // One Hirschberg step: the smallest k maximising F[k] + G[w - k]. MinD is
  // a lower bound of the sub-problem's edit distance, its distance itself
  // when Exact.
  void Split(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi, std::int64_t MinD, bool Exact,
             std::vector<TMatch>& Out, int Depth) {
    const std::int32_t Mid = ALo + (AHi - ALo) / 2;
    const std::int32_t W = BHi - BLo;
    const std::int64_t Work = std::int64_t(AHi - ALo) / 2 * ((W + 63) / 64);
    if (FMethod != TSplitMethod::BitRows) {
      const std::int64_t Limit = FMethod == TSplitMethod::MiddleRow ? std::numeric_limits<std::int64_t>::max()
                                                                    : 2 * Work / WordsPerMiddleRowStep;
      // A mere lower bound may be far below the distance, and a middle row
      // that gives up costs in vain: the distance is then estimated.
      if (!Exact && FMethod == TSplitMethod::Cheaper && MiddleRowSplitWork(MinD, AHi - ALo, W) <= Limit)
        MinD = std::max(MinD, EstimateDistance(ALo, AHi, BLo, BHi));
      if (MiddleRowSplitWork(MinD, AHi - ALo, W) <= Limit)
        if (const std::optional<TRowSplit> S =
                MiddleRowSplit(FA.data() + ALo, AHi - ALo, FB.data() + BLo, W, Limit)) {
          AlignHalves(ALo, Mid, AHi, BLo, BLo + S->K, BHi, S->TopLcs, S->BottomLcs, Out, Depth);
          return;
        }
    }
    BuildOccurrences();
    std::vector<std::int32_t> F;
    std::vector<std::int32_t> G;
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
    AlignHalves(ALo, Mid, AHi, BLo, BLo + BestK, BHi, TopLcs, BottomLcs, Out, Depth);
  }

  void BuildOccurrences() {
    std::call_once(FOccurrencesBuilt, [&] { FOccurrences.emplace(FB, FSymbolCount); });
  }

  // An estimate of the edit distance from three windows of a few thousand
  // lines (start, middle, end, each at the same share of both ranges),
  // scaled to the whole: cheap, and close when the edits are spread out.
  std::int64_t EstimateDistance(std::int32_t ALo, std::int32_t AHi, std::int32_t BLo, std::int32_t BHi) {
    const std::int32_t N = AHi - ALo;
    const std::int32_t M = BHi - BLo;
    const std::int32_t K = std::min({EstimateWindowLines, N, M});
    BuildOccurrences();
    std::vector<std::int32_t> Row;
    std::int64_t Unmatched = 0;
    for (const double Share : {0.0, 0.5, 1.0}) {
      const auto I = ALo + std::int32_t(Share * (N - K));
      const auto J = BLo + std::int32_t(Share * (M - K));
      ForwardLcsRowBits(FA, I, I + K, *FOccurrences, J, J + K, Row);
      Unmatched += 2 * (std::int64_t(K) - Row.back());
    }
    return std::int64_t(double(Unmatched) / (6.0 * K) * (std::int64_t(N) + M));
  }

  // The two halves of a split, the lower one on a second thread when both
  // are large; its matches follow the upper one's.
  void AlignHalves(std::int32_t ALo, std::int32_t Mid, std::int32_t AHi, std::int32_t BLo, std::int32_t Split,
                   std::int32_t BHi, std::int32_t TopLcs, std::int32_t BottomLcs, std::vector<TMatch>& Out,
                   int Depth) {
    const bool Parallel = Depth < ParallelHalvesDepth && std::int64_t(AHi - ALo) + (BHi - BLo) >= ParallelHalvesLines &&
                          TopLcs > 0 && BottomLcs > 0;
    if (!Parallel) {
      Align(ALo, Mid, BLo, Split, TopLcs, Out, Depth + 1);
      Align(Mid, AHi, Split, BHi, BottomLcs, Out, Depth + 1);
      return;
    }
    std::vector<TMatch> Lower;
    RunInParallel(
        true, [&] { Align(Mid, AHi, Split, BHi, BottomLcs, Lower, Depth + 1); },
        [&] { Align(ALo, Mid, BLo, Split, TopLcs, Out, Depth + 1); });
    Out.insert(Out.end(), Lower.begin(), Lower.end());
  }

  const std::vector<std::int32_t>& FA;
  const std::vector<std::int32_t>& FB;
  std::int32_t FSymbolCount;
  std::int64_t FBudget;
  std::int64_t FFirstDistanceOverBudget;
  TSplitMethod FMethod;
  std::once_flag FOccurrencesBuilt;  // the halves of a split may ask for it at once
  std::optional<TOccurrenceIndex> FOccurrences;
};

}  // namespace

std::int64_t DefaultWalkBudget(std::int64_t LeftCount, std::int64_t RightCount) {
  // 256 Ki entries (1 MB, edit distances up to about 700), whatever the
  // sizes: a larger walk saves fewer splits than its fresh memory costs, and
  // several walks may run at once.
  (void)LeftCount;
  (void)RightCount;
  return std::int64_t(1) << 18;
}

std::vector<TMatch> AlignLines(std::vector<std::int32_t> A, std::vector<std::int32_t> B, std::int32_t SymbolCount,
                               std::int64_t Budget, TSplitMethod Method) {
  // A line whose key occurs on one side only can never be matched. Leaving
  // such lines out keeps every common subsequence and every LCS length of
  // the suffixes the lowest path is decided by, so the path over the lines
  // that remain is the same; it is only shorter to find.
  std::vector<std::uint8_t> Sides(std::size_t(SymbolCount), 0);
  for (std::int32_t S : A) Sides[std::size_t(S)] |= 1;
  for (std::int32_t S : B) Sides[std::size_t(S)] |= 2;
  // Gathers the lines that remain at the front of Lines, in order, and
  // returns the original index of each.
  auto KeepShared = [&](std::vector<std::int32_t>& Lines) {
    std::vector<std::int32_t> Index;
    Index.reserve(std::size_t(std::count_if(Lines.begin(), Lines.end(),
                                            [&](std::int32_t S) { return Sides[std::size_t(S)] == 3; })));
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < Lines.size(); ++I)
      if (Sides[std::size_t(Lines[I])] == 3) {
        Lines[Kept++] = Lines[I];
        Index.push_back(std::int32_t(I));
      }
    Lines.resize(Kept);
    Lines.shrink_to_fit();
    return Index;
  };
  const std::vector<std::int32_t> IndexA = KeepShared(A);
  const std::vector<std::int32_t> IndexB = KeepShared(B);
  Sides = {};

  std::vector<TMatch> Matches;
  Matches.reserve(std::min(A.size(), B.size()));
  TAligner(A, B, SymbolCount, Budget, Method).Align(0, std::int32_t(A.size()), 0, std::int32_t(B.size()), -1, Matches);
  for (TMatch& Match : Matches) Match = {IndexA[std::size_t(Match.L)], IndexB[std::size_t(Match.R)]};
  return Matches;
}
