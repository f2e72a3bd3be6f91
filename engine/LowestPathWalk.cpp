#include "LowestPathWalk.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t Uncovered = std::numeric_limits<std::int32_t>::max();

}  // namespace

// E(i, j) = (N - i) + (M - j) - 2 LCS(A[i ..], B[j ..]). On diagonal k = i - j
// E never grows going forward, so {E <= e} on a diagonal is a suffix starting
// at row R_e[k]. Level e holds the diagonals k = Delta - e, Delta - e + 2, ...,
// Delta + e (Delta = N - M) at indexes 0 .. e; level e starts at e(e + 1) / 2.
bool WalkLowestPath(const std::int32_t* A, std::int32_t N, const std::int32_t* B, std::int32_t M,
                    std::int32_t AOffset, std::int32_t BOffset, std::int64_t Budget, std::vector<TMatch>& Out) {
  const std::int32_t Delta = N - M;
  std::vector<std::int32_t> R;
  auto Level = [&](std::int64_t E) { return R.data() + E * (E + 1) / 2; };
  // The index of diagonal K within level E, or -1 when level E does not hold it.
  auto IndexOf = [&](std::int64_t E, std::int64_t K) -> std::int64_t {
    const std::int64_t T2 = K - Delta + E;
    return T2 >= 0 && T2 <= 2 * E && T2 % 2 == 0 ? T2 / 2 : -1;
  };

  // Backward pass, level by level, until (0, 0) is within distance D.
  std::int64_t D = -1;
  for (std::int64_t E = 0; D < 0; ++E) {
    if (WalkEntries(E) > Budget) return false;
    // Grow by doubling, but never reserve beyond the budget.
    if (std::size_t(WalkEntries(E)) > R.capacity())
      R.reserve(std::size_t(std::min(Budget, std::max(WalkEntries(E), 2 * std::int64_t(R.capacity())))));
    R.resize(std::size_t(WalkEntries(E)));
    std::int32_t* Cur = Level(E);
    const std::int32_t* Prev = E > 0 ? Level(E - 1) : nullptr;
    for (std::int64_t T = 0; T <= E; ++T) {
      const auto K = std::int32_t(Delta - E + 2 * T);
      std::int32_t I;
      if (E == 0) {
        I = N;
      } else {
        I = Uncovered;
        // One step back from a left line passed over (diagonal K + 1).
        if (T <= E - 1 && Prev[T] != Uncovered && Prev[T] >= 1) I = Prev[T] - 1;
        // One step back from a right line passed over (diagonal K - 1).
        if (T >= 1 && Prev[T - 1] != Uncovered && Prev[T - 1] - K >= 0 && Prev[T - 1] < I) I = Prev[T - 1];
      }
      if (I != Uncovered) {
        std::int32_t J = I - K;
        while (I > 0 && J > 0 && A[I - 1] == B[J - 1]) {
          --I;
          --J;
        }
      }
      Cur[T] = I;
    }
    if (const std::int64_t T = IndexOf(E, 0); T >= 0 && Cur[T] == 0) D = E;
  }

  // Forward walk along the lowest optimal path; E is always E(i, j).
  std::int32_t I = 0;
  std::int32_t J = 0;
  std::int64_t E = D;
  while (I < N || J < M) {
    if (I < N && E >= 1) {
      // Passing over a left line leads to diagonal I - J + 1, one level down.
      if (const std::int64_t T = IndexOf(E - 1, std::int64_t(I) - J + 1); T >= 0) {
        const std::int32_t Start = Level(E - 1)[T];
        if (Start != Uncovered && I + 1 >= Start) {
          ++I;
          --E;
          continue;
        }
      }
    }
    if (I < N && J < M && A[I] == B[J]) {
      Out.push_back({AOffset + I, BOffset + J});
      ++I;
      ++J;
      continue;
    }
    ++J;
    --E;
  }
  return true;
}
