// Tokens, common-token marks, range normalisation and the in-line highlight.
#include "InlineHighlights.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

static std::ostream& operator<<(std::ostream& Out, const THighlightRange& R) {
  return Out << "{" << R.Start << "," << R.Len << "}";
}

namespace {

struct TTokenCase {
  const char16_t* Line;
  std::vector<const char16_t*> Texts;
  std::vector<int> Starts;
};

TEST(SplitWordTokens, SplitsIntoRunsOfOneClass) {
  const TTokenCase Cases[] = {
      {u"", {}, {}},
      {u"a, b", {u"a", u", ", u"b"}, {0, 1, 3}},
      {u"foo(bar)", {u"foo", u"(", u"bar", u")"}, {0, 3, 4, 7}},
      {u"  x\t_y9", {u"  ", u"x", u"\t", u"_y9"}, {0, 2, 3, 4}},
      {u"a--b;", {u"a", u"--", u"b", u";"}, {0, 1, 3, 4}},
      // Code units above 0x7F are word characters and join their neighbours.
      {u"caf\u00e9 au", {u"caf\u00e9", u" ", u"au"}, {0, 4, 5}},
      {u"a\u4e2db c", {u"a\u4e2db", u" ", u"c"}, {0, 3, 4}},
      {u"\u00a0x", {u"\u00a0x"}, {0}},
  };
  for (const TTokenCase& C : Cases) {
    const QString Line = QString::fromUtf16(C.Line);
    const TWordTokens Tokens = SplitWordTokens(Line);
    ASSERT_EQ(Tokens.size(), C.Texts.size()) << Line.toStdString();
    for (std::size_t K = 0; K < Tokens.size(); ++K) {
      const QString Expected = QString::fromUtf16(C.Texts[K]);
      EXPECT_EQ(Tokens[K].Text.toString(), Expected) << Line.toStdString() << " token " << K;
      EXPECT_EQ(Tokens[K].Start, C.Starts[K]) << Line.toStdString() << " token " << K;
      EXPECT_EQ(Tokens[K].Len, Expected.size()) << Line.toStdString() << " token " << K;
    }
  }
}

std::string Flags(const std::vector<bool>& Matched) {
  std::string S;
  for (bool M : Matched) S += M ? '1' : '0';
  return S;
}

TEST(MarkCommonTokens, LongestCommonSubsequenceWithTheWalkBackRule) {
  struct TCase {
    const char16_t* A;
    const char16_t* B;
    bool IgnoreCase;
    const char* MatchedA;
    const char* MatchedB;
  };
  const TCase Cases[] = {
      {u"alpha beta", u"alpha gamma", false, "110", "110"},
      {u"foo(bar)", u"foo(baz)", false, "1101", "1101"},
      {u"Foo bar", u"foo bar", false, "011", "011"},
      {u"Foo bar", u"foo bar", true, "111", "111"},
      // Only ASCII letters fold: an accented capital stays different.
      {u"\u00c9t\u00e9", u"\u00e9t\u00e9", true, "0", "0"},
      // On a tie the walk skips a token of the drawn line, so the later
      // of two candidates in A is the one matched.
      {u"a a", u"a", false, "001", "1"},
      {u"x y", u"y x", false, "100", "001"},
      {u"", u"a b", false, "", "000"},
      {u"a b", u"", false, "000", ""},
      {u"same line", u"same line", false, "111", "111"},
  };
  for (const TCase& C : Cases) {
    const QString A = QString::fromUtf16(C.A);
    const QString B = QString::fromUtf16(C.B);
    const auto Marks = MarkCommonTokens(SplitWordTokens(A), SplitWordTokens(B), C.IgnoreCase);
    ASSERT_TRUE(Marks.has_value());
    EXPECT_EQ(Flags(Marks->MatchedA), C.MatchedA) << A.toStdString() << " | " << B.toStdString();
    EXPECT_EQ(Flags(Marks->MatchedB), C.MatchedB) << A.toStdString() << " | " << B.toStdString();
  }
}

QString Repeat(const QString& Piece, int Times) {
  QString S;
  for (int K = 0; K < Times; ++K) S += Piece;
  return S;
}

TEST(MarkCommonTokens, LongLinesUpToTheTokenLimit) {
  // 6,001 tokens a side, beyond what a table of counts could hold in 64 MB:
  // the separators match, the words do not.
  const QString BigA = QStringLiteral("p") + Repeat(QStringLiteral(" x"), 3000);
  const QString BigB = QStringLiteral("r") + Repeat(QStringLiteral(" y"), 3000);
  const auto Big = MarkCommonTokens(SplitWordTokens(BigA), SplitWordTokens(BigB), false);
  ASSERT_TRUE(Big.has_value());
  ASSERT_EQ(Big->MatchedA.size(), 6001u);
  for (std::size_t K = 0; K < Big->MatchedA.size(); ++K) {
    EXPECT_EQ(Big->MatchedA[K], K % 2 == 1) << K;
    EXPECT_EQ(Big->MatchedB[K], K % 2 == 1) << K;
  }
  // 40,001 tokens a side are more than are compared token by token.
  const QString ManyA = QStringLiteral("p") + Repeat(QStringLiteral(" x"), 20000);
  const QString ManyB = QStringLiteral("r") + Repeat(QStringLiteral(" y"), 20000);
  EXPECT_FALSE(MarkCommonTokens(SplitWordTokens(ManyA), SplitWordTokens(ManyB), false).has_value());
  // A long common tail does not count against the limit.
  const QString TailA = QStringLiteral("p") + Repeat(QStringLiteral(" x"), 20000);
  const QString TailB = QStringLiteral("r") + Repeat(QStringLiteral(" x"), 20000);
  const auto Marks = MarkCommonTokens(SplitWordTokens(TailA), SplitWordTokens(TailB), false);
  ASSERT_TRUE(Marks.has_value());
  EXPECT_FALSE(Marks->MatchedA[0]);
  EXPECT_TRUE(Marks->MatchedA[1]);
  EXPECT_TRUE(Marks->MatchedA.back());
}

TEST(NormalizeHighlightRanges, DropsSortsAndMerges) {
  struct TCase {
    THighlightRanges In;
    THighlightRanges Out;
  };
  const TCase Cases[] = {
      {{}, {}},
      {{{3, 0}, {1, -2}}, {}},
      {{{5, 2}, {0, 1}}, {{0, 1}, {5, 2}}},
      {{{0, 2}, {2, 3}}, {{0, 5}}},        // touching
      {{{0, 10}, {2, 3}}, {{0, 10}}},      // contained
      {{{4, 1}, {4, 3}}, {{4, 3}}},        // equal starts
      {{{0, 2}, {3, 1}}, {{0, 2}, {3, 1}}},  // a gap stays
      {{{6, 2}, {0, 3}, {2, 5}, {9, 0}}, {{0, 8}}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(NormalizeHighlightRanges(C.In), C.Out);
}

TEST(ComputeInlineHighlights, HighlightsTheTokensOutsideTheCommonSubsequence) {
  struct TCase {
    const char16_t* Drawn;
    const char16_t* Other;
    bool IgnoreCase;
    THighlightRanges Expected;
  };
  const TCase Cases[] = {
      {u"alpha beta", u"alpha gamma", false, {{6, 4}}},
      {u"alpha gamma", u"alpha beta", false, {{6, 5}}},
      {u"foo(bar)", u"foo(baz)", false, {{4, 3}}},
      {u"foo(baz)", u"foo(bar)", false, {{4, 3}}},
      {u"Foo x", u"foo x", false, {{0, 3}}},
      {u"Foo x", u"foo x", true, {}},
      // Only letter case folds; white space differences show.
      {u"a  b", u"a b", true, {{1, 2}}},
      // Non-ASCII letters belong to the word: the whole word is marked.
      {u"na\u00efve x", u"naive x", false, {{0, 5}}},
      {u"\u53d8\u66f4a;", u"\u53d8\u66f4b;", false, {{0, 3}}},
      // Unmatched neighbours merge into one stretch.
      {u"a b c", u"x", false, {{0, 5}}},
      {u"same", u"same", false, {}},
      {u"", u"text", false, {}},
      {u"text", u"", false, {{0, 4}}},
  };
  for (const TCase& C : Cases) {
    const QString Drawn = QString::fromUtf16(C.Drawn);
    const QString Other = QString::fromUtf16(C.Other);
    EXPECT_EQ(ComputeInlineHighlights(Drawn, Other, C.IgnoreCase), C.Expected)
        << Drawn.toStdString() << " | " << Other.toStdString();
  }
}

TEST(ComputeInlineHighlights, LongLinesKeepTheirWordHighlights) {
  // 20,000 tokens a side with two words changed, near either end.
  QStringList WordsA;
  for (int K = 0; K < 10000; ++K) WordsA << QStringLiteral("w%1").arg(K % 97);
  QStringList WordsB = WordsA;
  WordsB[10] = QStringLiteral("changed");
  WordsB[9990] = QStringLiteral("also");
  const QString A = WordsA.join(u' ');
  const QString B = WordsB.join(u' ');
  auto StartOf = [](const QStringList& Words, int Index) {
    std::int32_t Start = 0;
    for (int K = 0; K < Index; ++K) Start += std::int32_t(Words[K].size()) + 1;
    return Start;
  };
  const THighlightRanges ExpectedA{{StartOf(WordsA, 10), std::int32_t(WordsA[10].size())},
                                   {StartOf(WordsA, 9990), std::int32_t(WordsA[9990].size())}};
  const THighlightRanges ExpectedB{{StartOf(WordsB, 10), 7}, {StartOf(WordsB, 9990), 4}};
  EXPECT_EQ(ComputeInlineHighlights(A, B, false), ExpectedA);
  EXPECT_EQ(ComputeInlineHighlights(B, A, false), ExpectedB);
}

TEST(ComputeInlineHighlights, OversizedPairsFallBackToTheChangedStretch) {
  // Token by token these would give thousands of fragments; the fallback
  // marks the stretch between the common prefix and suffix in one piece.
  const QString A = QStringLiteral("p") + Repeat(QStringLiteral(" x"), 20000) + QStringLiteral(" q");
  const QString B = QStringLiteral("r") + Repeat(QStringLiteral(" y"), 20000) + QStringLiteral(" q");
  const THighlightRanges Expected{{0, std::int32_t(A.size()) - 2}};
  EXPECT_EQ(ComputeInlineHighlights(A, B, false), Expected);
}

}  // namespace
