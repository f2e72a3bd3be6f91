// The status line and the summary box written by UpdateStatistics.
#include "WorkspaceTestSupport.h"
#include "WorkspaceTestAccess.h"

#include <vector>

namespace {

struct TStatisticsCase {
  const char* Name;
  std::vector<TDiffKind> Kinds;
  const char* Counts;   // the equal/different sentence with '.' as separator
  const char* Summary;  // the four summary lines after "Compared:" and the prefix
};

TDiffItems ItemsOfKinds(const std::vector<TDiffKind>& Kinds) {
  TDiffItems Items;
  int Index = 0;
  for (TDiffKind Kind : Kinds) {
    TDiffItem Item;
    Item.Kind = Kind;
    Item.LeftIndex = Kind == dkRightOnly ? -1 : Index;
    Item.RightIndex = Kind == dkLeftOnly ? -1 : Index;
    Items.push_back(Item);
    ++Index;
  }
  return Items;
}

std::vector<TDiffKind> Repeat(TDiffKind Kind, int Count, std::vector<TDiffKind> Tail = {}) {
  std::vector<TDiffKind> Kinds(Count, Kind);
  Kinds.insert(Kinds.end(), Tail.begin(), Tail.end());
  return Kinds;
}

using UpdateStatisticsTest = WorkspaceFixture;

TEST_F(UpdateStatisticsTest, CountsEqualAndDifferentRows) {
  const std::vector<TStatisticsCase> Cases = {
      {"one added of three", {dkEqual, dkEqual, dkRightOnly},
       "Equal lines: 2 of 3 (66.7%). Different lines: 1.", "Equal lines: 2 of 3 (66.7%).\nDifferent lines: 1."},
      {"one changed of sixteen", Repeat(dkEqual, 15, {dkDifferent}),
       "Equal lines: 15 of 16 (93.8%). Different lines: 1.", "Equal lines: 15 of 16 (93.8%).\nDifferent lines: 1."},
      {"one equal of sixteen", Repeat(dkLeftOnly, 15, {dkEqual}),
       "Equal lines: 1 of 16 (6.3%). Different lines: 15.", "Equal lines: 1 of 16 (6.3%).\nDifferent lines: 15."},
      {"all equal", Repeat(dkEqual, 4), "Equal lines: 4 of 4 (100.0%). Different lines: 0.",
       "Equal lines: 4 of 4 (100.0%).\nDifferent lines: 0."},
      {"every kind of difference counts once", {dkLeftOnly, dkRightOnly, dkDifferent},
       "Equal lines: 0 of 3 (0.0%). Different lines: 3.", "Equal lines: 0 of 3 (0.0%).\nDifferent lines: 3."},
  };
  for (const TStatisticsCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    View.Calls.clear();
    Mutable(W).FDiffItems = ItemsOfKinds(Case.Kinds);
    W.UpdateStatistics(QStringLiteral("P."), true);
    const QStringList Expected = {
        QStringLiteral("Status: P. ") + QString::fromUtf8(Case.Counts),
        QStringLiteral("Message Information: Compared:\nP.\n") + QString::fromUtf8(Case.Summary),
    };
    EXPECT_EQ(View.Calls, Expected);

    View.Calls.clear();
    W.UpdateStatistics(QStringLiteral("P."), false);
    EXPECT_EQ(View.Calls, QStringList{Expected.front()});
  }
}

TEST_F(UpdateStatisticsTest, RowsMadeEqualByTheBlankLineRuleCountAsEqual) {
  // A blank line on one side only, made dkEqual: it keeps its single index.
  Mutable(W).FDiffItems = MakeItems({{0, 0, dkEqual}, {1, -1, dkEqual}, {2, 1, dkEqual}, {-1, 2, dkRightOnly}});
  W.UpdateStatistics(QStringLiteral("P."), false);
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Status: P. Equal lines: 3 of 4 (75.0%). Different lines: 1.")});
}

TEST_F(UpdateStatisticsTest, UsesTheUsersDecimalSeparator) {
  const TLocaleScope Scope(CommaLocale());
  Mutable(W).FDiffItems = ItemsOfKinds(Repeat(dkEqual, 15, {dkDifferent}));
  W.UpdateStatistics(QStringLiteral("P."), true);
  EXPECT_EQ(View.Calls, (QStringList{
                            QStringLiteral("Status: P. Equal lines: 15 of 16 (93,8%). Different lines: 1."),
                            QStringLiteral("Message Information: Compared:\nP.\nEqual lines: 15 of 16 (93,8%).\n"
                                           "Different lines: 1."),
                        }));
  View.Calls.clear();
  Mutable(W).FDiffItems = ItemsOfKinds(Repeat(dkEqual, 2));
  W.UpdateStatistics(QStringLiteral("P."), false);
  EXPECT_EQ(View.Calls,
            QStringList{QStringLiteral("Status: P. Equal lines: 2 of 2 (100,0%). Different lines: 0.")});
}

TEST_F(UpdateStatisticsTest, NoItemsGiveNoComparableLinesAndNoBox) {
  for (bool ShowSummary : {true, false}) {
    View.Calls.clear();
    W.UpdateStatistics(QStringLiteral("0 lines (left file) vs 0 lines (right file)."), ShowSummary);
    EXPECT_EQ(View.Calls, QStringList{QStringLiteral(
                              "Status: 0 lines (left file) vs 0 lines (right file). No comparable lines.")});
  }
}

}  // namespace
