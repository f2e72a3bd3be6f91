#include "MiddleRowSplit.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A[0 .. Len) read forwards, or backwards when Reverse is set.
template <bool Reverse>
struct TLines {
  const std::int32_t* P;
  std::int32_t Len;
  std::int32_t operator[](std::int32_t I) const { return Reverse ? P[Len - 1 - I] : P[I]; }
};

// One Myers pass over A[0 .. N) against B[0 .. M), level by level. d(x, y) =
// x + y - 2 LCS(A[0 .. x), B[0 .. y)) never falls going forward on a diagonal
// k = x - y, so {d <= e} on a diagonal is a prefix ending at row V[k], the
// furthest row reached by level e (V keeps the larger of the levels e and
// e - 2, which hold the same parity). The first level whose V[k] reaches row
// Row is therefore d(Row, Row - k) exactly: it goes to Dist[Row - k].
template <bool Reverse>
class TRowPass {
 public:
  TRowPass(TLines<Reverse> A, TLines<Reverse> B, std::int32_t Row, std::vector<std::int32_t>& Dist,
           const std::vector<std::int32_t>& Other)
      : FA(A), FB(B), FRow(Row), FV(std::size_t(A.Len) + std::size_t(B.Len) + 1, -1), FDist(Dist), FOther(Other) {}

  std::int64_t Level() const { return FLevel; }  // last level run, -1 before the first
  bool Done() const { return FDone; }            // the end was reached: later levels add nothing
  // The smallest distance on the row, or a lower bound of it while none is known.
  std::int64_t NearestOnRow() const { return FNearest >= 0 ? FNearest : FLevel + 1; }

  // Runs the next level. Best is lowered to the smallest known sum of both
  // passes' distances at a column; Work grows by the steps taken.
  void Step(std::int64_t& Best, std::int64_t& Work) {
    const std::int32_t N = FA.Len;
    const std::int32_t M = FB.Len;
    const std::int64_t D = ++FLevel;
    std::int32_t* const Diag = FV.data() + M;  // index k + M, -1 = not reached
    std::int64_t KLo = std::max<std::int64_t>(-D, -M);
    if ((KLo + D) & 1) ++KLo;
    std::int64_t KHi = std::min<std::int64_t>(D, N);
    if ((KHi + D) & 1) --KHi;
    for (auto K = std::int32_t(KLo); K <= KHi; K += 2) {
      std::int32_t X = D == 0 ? 0 : Diag[K];
      // A left line passed over from diagonal K - 1; at the last row the point
      // one row earlier on that diagonal (also within distance D - 1) is used.
      if (K - 1 >= -M && Diag[K - 1] >= 0) X = std::max(X, std::min(Diag[K - 1] + 1, N));
      // A right line passed over from diagonal K + 1, likewise at the last column.
      if (K + 1 <= N && Diag[K + 1] >= 0) X = std::max(X, std::min(Diag[K + 1], M + K));
      if (X < 0) continue;
      const std::int32_t X0 = X;
      std::int32_t Y = X - K;
      while (X < N && Y < M && FA[X] == FB[Y]) {
        ++X;
        ++Y;
      }
      Work += X - X0;
      Diag[K] = X;
      if (X >= FRow && K <= FRow && FDist[std::size_t(FRow - K)] < 0) {
        FDist[std::size_t(FRow - K)] = std::int32_t(D);
        if (FNearest < 0) FNearest = D;
        const std::int32_t Other = FOther[std::size_t(M - (FRow - K))];
        if (Other >= 0) Best = std::min(Best, D + Other);
      }
    }
    Work += (KHi - KLo) / 2 + 1;
    if (N - M >= KLo && N - M <= KHi && ((N - M + D) & 1) == 0 && Diag[N - M] == N) {
      FDone = true;
      FV = {};
    }
  }

 private:
  TLines<Reverse> FA;
  TLines<Reverse> FB;
  std::int32_t FRow;
  std::vector<std::int32_t> FV;
  std::vector<std::int32_t>& FDist;
  const std::vector<std::int32_t>& FOther;  // the other pass's distances, indexed by M - column
  std::int64_t FLevel = -1;
  std::int64_t FNearest = -1;
  bool FDone = false;
};

}  // namespace

std::optional<TRowSplit> MiddleRowSplit(const std::int32_t* A, std::int32_t N, const std::int32_t* B,
                                        std::int32_t M, std::int64_t WorkLimit) {
  const std::int32_t Mid = N / 2;
  // Forward[c]: distance from the start to (Mid, c); Backward[M - c]: from
  // (Mid, c) to the end, found by the same pass over both arrays read backwards.
  std::vector<std::int32_t> Forward(std::size_t(M) + 1, -1);
  std::vector<std::int32_t> Backward(std::size_t(M) + 1, -1);
  TRowPass<false> Down(TLines<false>{A, N}, TLines<false>{B, M}, Mid, Forward, Backward);
  TRowPass<true> Up(TLines<true>{A, N}, TLines<true>{B, M}, N - Mid, Backward, Forward);
  // A column not yet known to one pass has a larger distance there than that
  // pass's last level, so its sum is above the level plus the other pass's
  // nearest distance. Once both such bounds exceed the best known sum, that
  // sum is the edit distance and every column reaching it is known. A pass
  // that reached its end knows every distance up to the edit distance.
  std::int64_t Best = std::numeric_limits<std::int64_t>::max() / 4;
  std::int64_t Work = 0;
  for (;;) {
    const bool StepDown = !Down.Done() && Best >= Down.Level() + 1 + Up.NearestOnRow();
    const bool StepUp = !Up.Done() && Best >= Up.Level() + 1 + Down.NearestOnRow();
    if (!StepDown && !StepUp) break;
    if (StepDown) Down.Step(Best, Work);
    if (StepUp) Up.Step(Best, Work);
    if (Work > WorkLimit) return std::nullopt;
  }
  for (std::int32_t C = 0; C <= M; ++C) {
    const std::int32_t F = Forward[std::size_t(C)];
    const std::int32_t G = Backward[std::size_t(M - C)];
    if (F >= 0 && G >= 0 && F + G == Best) return TRowSplit{C, (Mid + C - F) / 2, (N - Mid + M - C - G) / 2};
  }
  return std::nullopt;  // not reached: every optimal path crosses the middle row
}

std::int64_t MiddleRowSplitWork(std::int64_t D, std::int64_t N, std::int64_t M) {
  // Both passes run to about level D / 2; level d visits min(d + 1, (N + M) / 2 + 1) diagonals.
  const std::int64_t Cap = (N + M) / 2 + 1;
  const std::int64_t Levels = D / 2;
  if (Levels + 1 <= Cap) return (Levels + 1) * (Levels + 2);
  return Cap * (Cap + 1) + 2 * (Levels + 1 - Cap) * Cap;
}
