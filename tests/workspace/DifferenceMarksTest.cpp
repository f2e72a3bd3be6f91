// Overview marks: runs by kind, differences by block (text) or row (folders),
// and the count of differences in a range of rows.

#include "DifferenceMarks.h"

#include <gtest/gtest.h>

namespace {

TDiffItems ItemsOfKinds(const std::vector<TDiffKind>& Kinds) {
  TDiffItems Items;
  for (const TDiffKind Kind : Kinds) {
    TDiffItem Item;
    Item.Kind = Kind;
    Items.push_back(Item);
  }
  return Items;
}

bool SameRuns(const std::vector<TDifferenceMark>& A, const std::vector<TDifferenceMark>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TDifferenceMark& X, const TDifferenceMark& Y) {
    return X.FirstRow == Y.FirstRow && X.LastRow == Y.LastRow && X.Kind == Y.Kind;
  });
}

// Rows:        1        2           3           4        5            6        7
const std::vector<TDiffKind> Kinds = {dkEqual, dkLeftOnly, dkLeftOnly, dkDifferent, dkEqual, dkRightOnly, dkEqual};

TEST(DifferenceMarks, RunsFollowKindsAndBlocksFollowNavigation) {
  const TDifferenceMarks Text(ItemsOfKinds(Kinds), false);
  EXPECT_TRUE(SameRuns(Text.Runs(), {{2, 3, dkLeftOnly}, {4, 4, dkDifferent}, {6, 6, dkRightOnly}}));
  EXPECT_EQ(Text.RowCount(), 7);
  EXPECT_EQ(Text.DifferenceCount(), 2);  // rows 2-4 and row 6

  const TDifferenceMarks Folders(ItemsOfKinds(Kinds), true);
  EXPECT_TRUE(SameRuns(Folders.Runs(), Text.Runs()));
  EXPECT_EQ(Folders.DifferenceCount(), 4);  // one per differing file
}

TEST(DifferenceMarks, DifferencesInARangeOfRows) {
  const TDifferenceMarks Text(ItemsOfKinds(Kinds), false);
  struct TCase {
    int First, Last, Expected;
  };
  const TCase Cases[] = {{1, 1, 0}, {1, 2, 1}, {4, 4, 1}, {3, 6, 2}, {5, 5, 0}, {6, 9, 1}, {1, 7, 2}, {5, 4, 0}};
  for (const TCase& C : Cases)
    EXPECT_EQ(Text.DifferencesIn(C.First, C.Last), C.Expected) << C.First << ".." << C.Last;
  const TDifferenceMarks Folders(ItemsOfKinds(Kinds), true);
  EXPECT_EQ(Folders.DifferencesIn(3, 4), 2);
}

TEST(DifferenceMarks, EmptyAndIdenticalResultsHaveNoMarks) {
  EXPECT_EQ(TDifferenceMarks().DifferenceCount(), 0);
  const TDifferenceMarks Same(ItemsOfKinds({dkEqual, dkEqual}), false);
  EXPECT_TRUE(Same.Runs().empty());
  EXPECT_EQ(Same.DifferencesIn(1, 2), 0);
}

}  // namespace
