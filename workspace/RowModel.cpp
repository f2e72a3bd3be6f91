#include "RowModel.h"

#include "DiffEngine.h"

#include <algorithm>

namespace {

void AppendEqual(std::int32_t I, std::int32_t ALimit, std::int32_t J, TDiffItems& Items) {
  for (; I < ALimit; ++I, ++J) Items.push_back({I, J, dkEqual, -1, 0, -1, 0});
}

void AppendHunk(const TDiffHunk& Hunk, const QStringList& Left, const QStringList& Right, bool IgnoreBlankLines,
                TDiffItems& Items) {
  const bool Ignored = IgnoreBlankLines && HunkIsBlankOnly(Hunk, Left, Right);
  std::int32_t I = Hunk.Left.Start;
  std::int32_t J = Hunk.Right.Start;
  for (; I < Hunk.Left.End() && J < Hunk.Right.End(); ++I, ++J) {
    if (Ignored) {
      Items.push_back({I, J, dkEqual, -1, 0, -1, 0});
    } else {
      const TChangeRange Range = FindChangeRange(Left.at(I), Right.at(J));
      Items.push_back({I, J, dkDifferent, Range.LeftChangeStart, Range.LeftChangeLen, Range.RightChangeStart,
                       Range.RightChangeLen});
    }
  }
  for (; I < Hunk.Left.End(); ++I) Items.push_back({I, -1, Ignored ? dkEqual : dkLeftOnly, -1, 0, -1, 0});
  for (; J < Hunk.Right.End(); ++J) Items.push_back({-1, J, Ignored ? dkEqual : dkRightOnly, -1, 0, -1, 0});
}

}  // namespace

TDiffItems BuildDiffItems(const QStringList& Left, const QStringList& Right, const TDiffHunks& Hunks,
                          const TDiffOptions& Options) {
  TDiffItems Items;
  std::size_t Size = std::size_t(Left.size());
  for (const TDiffHunk& Hunk : Hunks) Size += std::size_t(std::max(0, Hunk.Right.Count - Hunk.Left.Count));
  Items.reserve(Size);
  std::int32_t I = 0;
  std::int32_t J = 0;
  for (const TDiffHunk& Hunk : Hunks) {
    AppendEqual(I, Hunk.Left.Start, J, Items);
    AppendHunk(Hunk, Left, Right, Options.IgnoreBlankLines, Items);
    I = Hunk.Left.End();
    J = Hunk.Right.End();
  }
  AppendEqual(I, std::int32_t(Left.size()), J, Items);
  return Items;
}

TDiffItems ComputeDiff(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  return BuildDiffItems(Left, Right, ComputeHunks(Left, Right, Options), Options);
}
