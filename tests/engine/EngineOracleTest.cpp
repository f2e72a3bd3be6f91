// The engine against the plain algorithm on many seeded random inputs, with
// the walk budget shrunk so the Hirschberg split and the walk both run, and
// the split forced to each of its two methods.

#include "BitParallelLcs.h"
#include "DiffEngine.h"
#include "DiffItemPrinting.h"
#include "LineInterner.h"
#include "MiddleRowSplit.h"
#include "PlainDiff.h"
#include "RowsWithBudget.h"

#include <QHash>

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Lines drawn from a few distinct texts; the white-space and case variants
// make options merge some of them, the blank ones exercise the blank rule.
const QStringList Pools[] = {
    {"a", "b"},
    {"a", "b", "c"},
    {"x", "y", "x", "z"},
    {"a", "A", " a", "a ", "b"},
    {"", " ", "\t", "\f", "a"},
    {"a b", "a  b", "a\tb", "ab", "A B", ""},
};

QStringList RandomLines(std::mt19937& Rng, const QStringList& Pool, int MaxLen) {
  QStringList Lines;
  const int Len = std::uniform_int_distribution<int>(0, MaxLen)(Rng);
  std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
  for (int I = 0; I < Len; ++I) Lines << Pool[Pick(Rng)];
  return Lines;
}

// A copy of Base with a few random insertions, deletions and replacements:
// long common stretches, as in real edits.
QStringList Edited(std::mt19937& Rng, QStringList Lines, const QStringList& Pool, int Edits) {
  std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
  for (int E = 0; E < Edits; ++E) {
    const int Where = std::uniform_int_distribution<int>(0, int(Lines.size()))(Rng);
    switch (std::uniform_int_distribution<int>(0, 2)(Rng)) {
      case 0: Lines.insert(Where, Pool[Pick(Rng)]); break;
      case 1: if (Where < Lines.size()) Lines.removeAt(Where); break;
      default: if (Where < Lines.size()) Lines[Where] = Pool[Pick(Rng)]; break;
    }
  }
  return Lines;
}

void ExpectInvariants(const TDiffItems& Items, qsizetype N, qsizetype M) {
  int NextLeft = 0, NextRight = 0;
  for (const TDiffItem& I : Items) {
    if (I.LeftIndex >= 0) {
      ASSERT_EQ(I.LeftIndex, NextLeft++);
    }
    if (I.RightIndex >= 0) {
      ASSERT_EQ(I.RightIndex, NextRight++);
    }
    ASSERT_TRUE(I.LeftIndex >= 0 || I.RightIndex >= 0);
    if (I.Kind == dkDifferent) {
      ASSERT_TRUE(I.LeftIndex >= 0 && I.RightIndex >= 0);
    } else {
      ASSERT_EQ(I.LeftChangeStart, -1);
      ASSERT_EQ(I.LeftChangeLen, 0);
      ASSERT_EQ(I.RightChangeStart, -1);
      ASSERT_EQ(I.RightChangeLen, 0);
    }
    if (I.Kind == dkLeftOnly) {
      ASSERT_EQ(I.RightIndex, -1);
    }
    if (I.Kind == dkRightOnly) {
      ASSERT_EQ(I.LeftIndex, -1);
    }
  }
  ASSERT_EQ(NextLeft, N);
  ASSERT_EQ(NextRight, M);
}

// Budgets from "never walk" over "walk only small parts" to the default.
const std::vector<std::int64_t> Budgets = {0, 1, 3, 10, 50, std::int64_t(1) << 40};

const TSplitMethod Methods[] = {TSplitMethod::Cheaper, TSplitMethod::BitRows, TSplitMethod::MiddleRow};

const char* MethodName(TSplitMethod Method) {
  switch (Method) {
    case TSplitMethod::Cheaper: return "cheaper";
    case TSplitMethod::BitRows: return "bit rows";
    case TSplitMethod::MiddleRow: return "middle row";
  }
  return "?";
}

// ComputeDiffWithBudget gives Expected under every budget, by every split method.
testing::AssertionResult EveryMethodGives(const TDiffItems& Expected, const QStringList& Left,
                                          const QStringList& Right, const TDiffOptions& Options,
                                          const std::vector<std::int64_t>& Budgets) {
  for (std::int64_t Budget : Budgets)
    for (TSplitMethod Method : Methods) {
      const TDiffItems Items = ComputeDiffWithBudget(Left, Right, Options, Budget, Method);
      if (Items != Expected)
        return testing::AssertionFailure() << "budget " << Budget << " " << MethodName(Method)
                                           << "\n  got:      " << testing::PrintToString(Items)
                                           << "\n  expected: " << testing::PrintToString(Expected);
    }
  return testing::AssertionSuccess();
}

TEST(EngineOracle, AllOptionCombinationsOnSmallInputs) {
  std::mt19937 Rng(1234);
  for (int Case = 0; Case < 300; ++Case) {
    const QStringList& Pool = Pools[Case % std::size(Pools)];
    const QStringList Left = RandomLines(Rng, Pool, 14);
    const QStringList Right = Case % 2 ? RandomLines(Rng, Pool, 14) : Edited(Rng, Left, Pool, 3);
    for (unsigned Bits = 0; Bits < 64; ++Bits) {
      const TDiffOptions Options = OptionsFromBits(Bits);
      const TDiffItems Expected = PlainDiff::ComputeDiff(Left, Right, Options);
      ASSERT_EQ(ComputeDiff(Left, Right, Options), Expected)
          << "case " << Case << " options " << Bits << "\nleft: " << Left.join('|').toStdString()
          << "\nright: " << Right.join('|').toStdString();
      ASSERT_TRUE(EveryMethodGives(Expected, Left, Right, Options, {2})) << "case " << Case << " options " << Bits;
    }
  }
}

TEST(EngineOracle, TinyAlphabetsEveryBudget) {
  std::mt19937 Rng(42);
  for (int Case = 0; Case < 3000; ++Case) {
    const QStringList& Pool = Pools[Case % 3];
    const QStringList Left = RandomLines(Rng, Pool, 40);
    const QStringList Right = Case % 3 ? RandomLines(Rng, Pool, 40) : Edited(Rng, Left, Pool, 1 + Case % 6);
    const TDiffOptions Options = OptionsFromBits(unsigned(Case) % 64);
    const TDiffItems Expected = PlainDiff::ComputeDiff(Left, Right, Options);
    ASSERT_TRUE(EveryMethodGives(Expected, Left, Right, Options, Budgets))
        << "case " << Case << "\nleft: " << Left.join('|').toStdString()
        << "\nright: " << Right.join('|').toStdString();
    ExpectInvariants(Expected, Left.size(), Right.size());
  }
}

TEST(EngineOracle, LargerEditedInputs) {
  std::mt19937 Rng(7);
  QStringList Pool;
  for (int I = 0; I < 12; ++I) Pool << QString("line %1").arg(I);
  Pool << "" << "}" << "}" << "  }";
  for (int Case = 0; Case < 24; ++Case) {
    QStringList Base;
    const int Len = 150 + 20 * Case;
    std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
    for (int I = 0; I < Len; ++I) Base << Pool[Pick(Rng)];
    const QStringList Right = Edited(Rng, Base, Pool, Case < 12 ? 5 + Case : 2 * Len);
    const TDiffOptions Options = OptionsFromBits(unsigned(Case * 11) % 64);
    const TDiffItems Expected = PlainDiff::ComputeDiff(Base, Right, Options);
    ExpectInvariants(Expected, Base.size(), Right.size());
    ASSERT_TRUE(EveryMethodGives(Expected, Base, Right, Options, {0, 40, 400, std::int64_t(1) << 40}))
        << "case " << Case;
  }
}

// Medium lengths with long common stretches: the walk of one half and the
// split of the other meet at many different depths.
TEST(EngineOracle, MediumEditedInputsEveryBudget) {
  std::mt19937 Rng(2024);
  for (int Case = 0; Case < 400; ++Case) {
    const QStringList& Pool = Pools[Case % std::size(Pools)];
    QStringList Base;
    std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
    const int Len = std::uniform_int_distribution<int>(40, 120)(Rng);
    for (int I = 0; I < Len; ++I) Base << Pool[Pick(Rng)];
    const QStringList Right = Edited(Rng, Base, Pool, 1 + Case % 20);
    const TDiffOptions Options = OptionsFromBits(unsigned(Case * 7) % 64);
    const TDiffItems Expected = PlainDiff::ComputeDiff(Base, Right, Options);
    ASSERT_TRUE(EveryMethodGives(Expected, Base, Right, Options, Budgets)) << "case " << Case;
  }
}

// Lines of a small pool interleaved with lines that occur once in the whole
// input (on one side only, so they can never match), dense or sparse, and
// whole runs of them: the alignment leaves them out before the search.
QStringList WithUniqueLines(std::mt19937& Rng, const QStringList& Lines, int PerMille, int& Counter) {
  QStringList Result;
  std::uniform_int_distribution<int> Chance(0, 999);
  auto Unique = [&] { return QString("unique %1").arg(Counter++); };
  for (const QString& Line : Lines) {
    while (Chance(Rng) < PerMille) {
      Result << Unique();
      if (Chance(Rng) < 100)
        for (int K = 0; K < 5; ++K) Result << Unique();
    }
    if (Chance(Rng) < PerMille / 2) Result << Unique();  // in place of the line
    else Result << Line;
  }
  return Result;
}

TEST(EngineOracle, UniqueLinesInterleavedEveryBudget) {
  std::mt19937 Rng(314);
  int Counter = 0;
  for (int Case = 0; Case < 1200; ++Case) {
    const QStringList& Pool = Pools[Case % std::size(Pools)];
    const int PerMille = std::array{100, 300, 600, 900}[std::size_t(Case / 6) % 4];
    const QStringList Base = RandomLines(Rng, Pool, 40);
    const QStringList Other = Case % 3 ? Edited(Rng, Base, Pool, 1 + Case % 7) : RandomLines(Rng, Pool, 40);
    const QStringList Left = WithUniqueLines(Rng, Base, PerMille, Counter);
    const QStringList Right = WithUniqueLines(Rng, Other, PerMille, Counter);
    const TDiffOptions Options = OptionsFromBits(unsigned(Case * 5) % 64);
    const TDiffItems Expected = PlainDiff::ComputeDiff(Left, Right, Options);
    ASSERT_TRUE(EveryMethodGives(Expected, Left, Right, Options, Budgets))
        << "case " << Case << "\nleft: " << Left.join('|').toStdString()
        << "\nright: " << Right.join('|').toStdString();
  }
}

// One side a subsequence of the other (only insertions, or only deletions,
// perhaps with lines unique to one side besides): every line of the shorter
// side is matched, and which of its equal partners each takes is the tie.
TEST(EngineOracle, OneSideWithinTheOtherEveryBudget) {
  std::mt19937 Rng(1618);
  int Counter = 0;
  for (int Case = 0; Case < 1500; ++Case) {
    const QStringList& Pool = Pools[Case % 3];
    const QStringList Long = RandomLines(Rng, Pool, 50);
    QStringList Short;
    const int Keep = std::uniform_int_distribution<int>(20, 95)(Rng);
    for (const QString& Line : Long)
      if (std::uniform_int_distribution<int>(0, 99)(Rng) < Keep) Short << Line;
    QStringList Left = Case % 2 ? Long : Short;
    QStringList Right = Case % 2 ? Short : Long;
    if (Case % 5 == 0) {
      Left = WithUniqueLines(Rng, Left, 200, Counter);
      Right = WithUniqueLines(Rng, Right, 200, Counter);
    }
    const TDiffOptions Options = OptionsFromBits(unsigned(Case * 3) % 64);
    const TDiffItems Expected = PlainDiff::ComputeDiff(Left, Right, Options);
    ASSERT_TRUE(EveryMethodGives(Expected, Left, Right, Options, Budgets))
        << "case " << Case << "\nleft: " << Left.join('|').toStdString()
        << "\nright: " << Right.join('|').toStdString();
  }
}

// Longer inputs where most lines occur on one side only: a few hundred
// shared lines left, split and walked at every depth.
TEST(EngineOracle, MostlyUniqueLongerInputs) {
  std::mt19937 Rng(2718);
  int Counter = 0;
  QStringList Pool;
  for (int I = 0; I < 10; ++I) Pool << QString("line %1").arg(I);
  Pool << "" << "}";
  for (int Case = 0; Case < 16; ++Case) {
    QStringList Base;
    std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
    for (int I = 0; I < 200 + 25 * Case; ++I) Base << Pool[Pick(Rng)];
    const QStringList Left = WithUniqueLines(Rng, Base, 700, Counter);
    const QStringList Right = WithUniqueLines(Rng, Edited(Rng, Base, Pool, 4 + 3 * Case), 700, Counter);
    const TDiffOptions Options = OptionsFromBits(unsigned(Case * 13) % 64);
    const TDiffItems Expected = PlainDiff::ComputeDiff(Left, Right, Options);
    ASSERT_TRUE(EveryMethodGives(Expected, Left, Right, Options, {0, 30, 300, std::int64_t(1) << 40}))
        << "case " << Case;
  }
}

QString RandomText(std::mt19937& Rng, int MaxLen) {
  static const QString Chars = QString::fromUtf8("aAbB \t\f\x01ΣσİÄ\xF0\x90\x90\x80");
  QString S;
  const int Len = std::uniform_int_distribution<int>(0, MaxLen)(Rng);
  std::uniform_int_distribution<int> Pick(0, int(Chars.size()) - 1);
  for (int I = 0; I < Len; ++I) S += Chars[Pick(Rng)];
  return S;
}

TEST(EngineOracle, NormalizeLineAndChangeRange) {
  std::mt19937 Rng(99);
  for (int Case = 0; Case < 3000; ++Case) {
    const QString A = RandomText(Rng, 8);
    const QString B = Case % 2 ? RandomText(Rng, 8) : A.left(Case % 5) + RandomText(Rng, 2) + A.mid(Case % 5);
    for (unsigned Bits = 0; Bits < 64; ++Bits)
      ASSERT_EQ(NormalizeLine(A, OptionsFromBits(Bits)), PlainDiff::NormalizeLine(A, OptionsFromBits(Bits)));
    const PlainDiff::TChange P = PlainDiff::FindChangeRange(A, B);
    ASSERT_EQ(FindChangeRange(A, B), (TChangeRange{P.LS, P.LL, P.RS, P.RL}));
  }
}

// Equal numbers exactly for equal keys, numbers 0 .. SymbolCount - 1 all in
// use: on small lists, and on large ones, which are hashed on several
// threads and interned by four tables at once.
TEST(EngineOracle, InterningMatchesKeys) {
  struct TSize {
    int Lines;  // a side
    int TextLen;
    std::vector<unsigned> OptionBits;
  };
  const TSize Sizes[] = {{15000, 4, {0u, 1u, 6u, 24u, 32u, 63u}}, {110000, 6, {0u, 63u}}};
  std::mt19937 Rng(5);
  for (const TSize& Size : Sizes) {
    QStringList Left, Right;
    for (int I = 0; I < Size.Lines; ++I) {
      Left << RandomText(Rng, Size.TextLen);
      Right << RandomText(Rng, Size.TextLen);
    }
    for (unsigned Bits : Size.OptionBits) {
      const TDiffOptions Options = OptionsFromBits(Bits);
      const TInternedLines Interned = InternLines(Left, Right, Options);
      QHash<QString, std::int32_t> Seen;
      QHash<std::int32_t, QString> Keys;
      auto Check = [&](const QString& Line, std::int32_t Id) {
        const QString Key = PlainDiff::NormalizeLine(Line, Options);
        ASSERT_GE(Id, 0);
        ASSERT_LT(Id, Interned.SymbolCount);
        ASSERT_EQ(Seen.value(Key, Id), Id) << Line.toStdString();
        ASSERT_EQ(Keys.value(Id, Key), Key) << Line.toStdString();
        Seen.insert(Key, Id);
        Keys.insert(Id, Key);
      };
      for (int I = 0; I < Left.size(); ++I) Check(Left[I], Interned.Left[std::size_t(I)]);
      for (int I = 0; I < Right.size(); ++I) Check(Right[I], Interned.Right[std::size_t(I)]);
      ASSERT_EQ(Keys.size(), Interned.SymbolCount) << "lines " << Size.Lines << " options " << Bits;
    }
  }
}

// A few thousand lines with no walk at all: the bit-parallel rows over many
// words, against the plain algorithm.
TEST(EngineOracle, SplitOnlyOnThousandsOfLines) {
  std::mt19937 Rng(11);
  QStringList Pool;
  for (int I = 0; I < 30; ++I) Pool << QString::number(I);
  QStringList Base;
  std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
  for (int I = 0; I < 1500; ++I) Base << Pool[Pick(Rng)];
  const QStringList Right = Edited(Rng, Base, Pool, 200);
  const TDiffItems Expected = PlainDiff::ComputeDiff(Base, Right, {});
  EXPECT_TRUE(EveryMethodGives(Expected, Base, Right, {}, {0, 5000}));
  EXPECT_EQ(ComputeDiff(Base, Right, {}), Expected);
}

}  // namespace

namespace {

// Too large for the plain algorithm: the split-only path (two threads for the
// rows, the halves of the first splits on threads of their own) and the
// walk, each checked against the oracle on small inputs above, must agree
// here too.
TEST(EngineOracle, SplitAndWalkAgreeOnLargeInputs) {
  std::mt19937 Rng(3);
  QStringList Pool;
  for (int I = 0; I < 200; ++I) Pool << QString("  line %1").arg(I % 120) << "}" << "";
  QStringList Base;
  std::uniform_int_distribution<int> Pick(0, int(Pool.size()) - 1);
  for (int I = 0; I < 30000; ++I) Base << Pool[Pick(Rng)];
  const QStringList Right = Edited(Rng, Base, Pool, 600);
  for (unsigned Bits : {0u, 40u}) {
    const TDiffOptions Options = OptionsFromBits(Bits);
    const TDiffItems Walked = ComputeDiff(Base, Right, Options);
    ExpectInvariants(Walked, Base.size(), Right.size());
    EXPECT_TRUE(EveryMethodGives(Walked, Base, Right, Options, {0})) << "options " << Bits;
  }
}

}  // namespace

// Found by argument-dependent lookup from the assertions (TRowSplit is global).
static bool operator==(const TRowSplit& X, const TRowSplit& Y) {
  return X.K == Y.K && X.TopLcs == Y.TopLcs && X.BottomLcs == Y.BottomLcs;
}

static std::ostream& operator<<(std::ostream& Out, const TRowSplit& S) {
  return Out << "{k " << S.K << ", top " << S.TopLcs << ", bottom " << S.BottomLcs << "}";
}

namespace {

// The split the bit-parallel rows give: the smallest k maximising F[k] + G[w - k].
TRowSplit BitRowSplit(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B,
                      std::int32_t SymbolCount) {
  const TOccurrenceIndex Occurrences(B, SymbolCount);
  const auto N = std::int32_t(A.size());
  const auto W = std::int32_t(B.size());
  std::vector<std::int32_t> F, G;
  ForwardLcsRowBits(A, 0, N / 2, Occurrences, 0, W, F);
  BackwardLcsRowBits(A, N / 2, N, Occurrences, 0, W, G);
  TRowSplit Best{0, -1, -1};
  for (std::int32_t K = 0; K <= W; ++K)
    if (F[std::size_t(K)] + G[std::size_t(W - K)] > Best.TopLcs + Best.BottomLcs)
      Best = {K, F[std::size_t(K)], G[std::size_t(W - K)]};
  return Best;
}

std::vector<std::int32_t> RandomSymbols(std::mt19937& Rng, std::int32_t Alphabet, int Len) {
  std::vector<std::int32_t> S(std::size_t(Len), 0);
  for (std::int32_t& X : S) X = std::uniform_int_distribution<std::int32_t>(0, Alphabet - 1)(Rng);
  return S;
}

// A copy with Edits random insertions, deletions and replacements.
std::vector<std::int32_t> EditedSymbols(std::mt19937& Rng, std::vector<std::int32_t> S, std::int32_t Alphabet,
                                        int Edits) {
  for (int E = 0; E < Edits; ++E) {
    const auto Where = std::size_t(std::uniform_int_distribution<int>(0, int(S.size()))(Rng));
    const std::int32_t Symbol = std::uniform_int_distribution<std::int32_t>(0, Alphabet - 1)(Rng);
    switch (std::uniform_int_distribution<int>(0, 2)(Rng)) {
      case 0: S.insert(S.begin() + std::ptrdiff_t(Where), Symbol); break;
      case 1: if (Where < S.size()) S.erase(S.begin() + std::ptrdiff_t(Where)); break;
      default: if (Where < S.size()) S[Where] = Symbol; break;
    }
  }
  return S;
}

// The middle-row split picks the same column, with the same two LCS lengths,
// as the bit-parallel rows, on unrelated and on edited sub-problems, and it
// either gives up or is right under a small work limit.
TEST(EngineOracle, MiddleRowSplitMatchesBitRows) {
  struct TShape {
    std::int32_t Alphabet;
    int MaxLen;   // of the left array
    int Edits;    // 0: an unrelated right array
  };
  const TShape Shapes[] = {{1, 12, 0}, {2, 12, 0}, {2, 40, 0}, {3, 70, 0}, {2, 70, 4},
                           {4, 150, 6}, {50, 150, 10}, {3, 300, 30}, {1000, 700, 25}};
  std::mt19937 Rng(77);
  for (const TShape& Shape : Shapes)
    for (int Case = 0; Case < 300; ++Case) {
      const auto A = RandomSymbols(Rng, Shape.Alphabet, std::uniform_int_distribution<int>(2, Shape.MaxLen)(Rng));
      const int OtherLen = std::uniform_int_distribution<int>(1, Shape.MaxLen)(Rng);
      auto B = Shape.Edits ? EditedSymbols(Rng, A, Shape.Alphabet, 1 + Case % Shape.Edits)
                           : RandomSymbols(Rng, Shape.Alphabet, OtherLen);
      if (B.empty()) B.push_back(0);
      const auto N = std::int32_t(A.size());
      const auto M = std::int32_t(B.size());
      const TRowSplit Expected = BitRowSplit(A, B, Shape.Alphabet);
      const auto Where = [&] {
        return "alphabet " + std::to_string(Shape.Alphabet) + " case " + std::to_string(Case) + " n " +
               std::to_string(N) + " m " + std::to_string(M);
      };
      const auto Unlimited = std::numeric_limits<std::int64_t>::max();
      const std::optional<TRowSplit> Found = MiddleRowSplit(A.data(), N, B.data(), M, Unlimited);
      ASSERT_TRUE(Found.has_value()) << Where();
      ASSERT_EQ(*Found, Expected) << Where();
      const std::optional<TRowSplit> Limited = MiddleRowSplit(A.data(), N, B.data(), M, Case % 40);
      if (Limited) {
        ASSERT_EQ(*Limited, Expected) << Where();
      }
    }
}

// Both arrays of two symbols only (a file of '{' and '}' lines): the cheaper
// method must fall back from the middle row without changing the result.
TEST(EngineOracle, TwoSymbolFilesEveryMethod) {
  std::mt19937 Rng(8);
  const QStringList Pool = {"{", "}"};
  for (int Case = 0; Case < 6; ++Case) {
    QStringList Left, Right;
    for (int I = 0; I < 600 + 100 * Case; ++I) Left << Pool[int(Rng() % 2)];
    Right = Case % 2 ? Edited(Rng, Left, Pool, 40) : QStringList();
    if (Right.isEmpty())
      for (int I = 0; I < 500 + 90 * Case; ++I) Right << Pool[int(Rng() % 2)];
    const TDiffItems Expected = PlainDiff::ComputeDiff(Left, Right, {});
    ASSERT_TRUE(EveryMethodGives(Expected, Left, Right, {}, {0, 300})) << "case " << Case;
  }
}

}  // namespace
