// The linear-memory walk against the whole count table: the same marks on
// random inputs from tiny alphabets (where ties are frequent), on long
// inputs, and with strips small enough to force deep splits.
#include "CommonSymbolWalk.h"
#include "InlineHighlights.h"
#include "TokenTableOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Flags(const std::vector<bool>& Matched) {
  std::string S;
  for (bool M : Matched) S += M ? '1' : '0';
  return S;
}

std::vector<std::int32_t> RandomSymbols(std::mt19937& Rng, std::size_t Length, std::int32_t Alphabet) {
  std::uniform_int_distribution<std::int32_t> Symbol(0, Alphabet - 1);
  std::vector<std::int32_t> Result(Length);
  for (std::int32_t& S : Result) S = Symbol(Rng);
  return Result;
}

// A copy of Source with a share of its symbols replaced, dropped or doubled,
// so that the two arrays have long common stretches as related lines do.
std::vector<std::int32_t> Edited(std::mt19937& Rng, const std::vector<std::int32_t>& Source, std::int32_t Alphabet,
                                 int EditPercent) {
  std::uniform_int_distribution<int> Percent(0, 99);
  std::uniform_int_distribution<std::int32_t> Symbol(0, Alphabet - 1);
  std::vector<std::int32_t> Result;
  for (std::int32_t S : Source) {
    if (Percent(Rng) >= EditPercent) {
      Result.push_back(S);
      continue;
    }
    switch (Percent(Rng) % 3) {
      case 0: Result.push_back(Symbol(Rng)); break;
      case 1: break;
      default: Result.push_back(S); Result.push_back(Symbol(Rng)); break;
    }
  }
  return Result;
}

void ExpectSameMarksAsTable(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B,
                            std::int32_t Alphabet, std::int64_t StripWords, const std::string& Label) {
  const auto Expected =
      MarkByCountTable(A.size(), B.size(), [&](std::size_t I, std::size_t J) { return A[I] == B[J]; });
  ASSERT_TRUE(Expected.has_value());
  std::vector<bool> MatchedA;
  std::vector<bool> MatchedB;
  MarkCommonSymbols(A, B, Alphabet, MatchedA, MatchedB, StripWords);
  ASSERT_EQ(Flags(MatchedA), Flags(Expected->MatchedA)) << Label;
  ASSERT_EQ(Flags(MatchedB), Flags(Expected->MatchedB)) << Label;
}

// Strip sizes from one row of one word (every split taken) to the default.
const std::int64_t StripSizes[] = {1, 3, 64, DefaultWalkStripWords};

TEST(MarkCommonSymbols, SameMarksAsTheCountTableOnShortRandomInputs) {
  std::mt19937 Rng(20261221);
  std::uniform_int_distribution<std::size_t> Length(0, 200);
  for (int Round = 0; Round < 400; ++Round) {
    const std::int32_t Alphabet = 1 + Round % 4;
    const std::vector<std::int32_t> A = RandomSymbols(Rng, Length(Rng), Alphabet);
    const std::vector<std::int32_t> B =
        Round % 2 ? Edited(Rng, A, Alphabet, 30) : RandomSymbols(Rng, Length(Rng), Alphabet);
    for (std::int64_t Strip : StripSizes)
      ExpectSameMarksAsTable(A, B, Alphabet, Strip,
                             "round " + std::to_string(Round) + " strip " + std::to_string(Strip));
  }
}

TEST(MarkCommonSymbols, SameMarksAsTheCountTableOnLongInputs) {
  struct TCase {
    std::size_t LengthA;
    std::size_t LengthB;
    std::int32_t Alphabet;
    int EditPercent;  // B edited from A; 100 for unrelated inputs
  };
  const TCase Cases[] = {
      {3000, 3000, 2, 100}, {3000, 2500, 3, 10}, {4000, 1, 2, 100}, {1, 4000, 3, 100},
      {2000, 3500, 40, 100}, {3500, 3500, 5, 2}, {700, 3000, 1, 100},
  };
  std::mt19937 Rng(7);
  for (const TCase& C : Cases) {
    const std::vector<std::int32_t> A = RandomSymbols(Rng, C.LengthA, C.Alphabet);
    std::vector<std::int32_t> B = C.EditPercent < 100 ? Edited(Rng, A, C.Alphabet, C.EditPercent)
                                                      : RandomSymbols(Rng, C.LengthB, C.Alphabet);
    if (B.size() > C.LengthB) B.resize(C.LengthB);
    const std::string Label = std::to_string(C.LengthA) + " x " + std::to_string(B.size()) + ", alphabet " +
                              std::to_string(C.Alphabet);
    ExpectSameMarksAsTable(A, B, C.Alphabet, DefaultWalkStripWords, Label);
    ExpectSameMarksAsTable(A, B, C.Alphabet, 64, Label + ", small strips");
  }
}

// Lines of words and separators drawn from a handful of texts, letter case
// varied, so that the tokens tie often and fold under IgnoreCase.
QString RandomLine(std::mt19937& Rng, int Tokens) {
  static const char* const Words[] = {"a", "A", "b", "ab", "Ab"};
  static const char* const Separators[] = {" ", ", ", "  ", "("};
  std::uniform_int_distribution<int> Word(0, 4);
  std::uniform_int_distribution<int> Separator(0, 3);
  std::uniform_int_distribution<int> Percent(0, 99);
  QString Line;
  bool WordNext = Percent(Rng) < 50;
  for (int K = 0; K < Tokens; ++K, WordNext = !WordNext)
    Line += QString::fromLatin1(WordNext ? Words[Word(Rng)] : Separators[Separator(Rng)]);
  return Line;
}

TEST(MarkCommonTokens, SameMarksAsTheCountTableOnRandomLines) {
  std::mt19937 Rng(42);
  std::uniform_int_distribution<int> Short(0, 60);
  for (int Round = 0; Round < 300; ++Round) {
    const bool Long = Round % 100 == 0;
    const QString A = RandomLine(Rng, Long ? 1500 : Short(Rng));
    const QString B = RandomLine(Rng, Long ? 1400 : Short(Rng));
    const TWordTokens TokensA = SplitWordTokens(A);
    const TWordTokens TokensB = SplitWordTokens(B);
    for (bool IgnoreCase : {false, true}) {
      const auto Expected = MarkCommonTokensByTable(TokensA, TokensB, IgnoreCase);
      const auto Marks = MarkCommonTokens(TokensA, TokensB, IgnoreCase);
      ASSERT_TRUE(Expected.has_value());
      ASSERT_TRUE(Marks.has_value());
      const std::string Label = A.left(80).toStdString() + " | " + B.left(80).toStdString() +
                                (IgnoreCase ? " (ignore case)" : "");
      ASSERT_EQ(Flags(Marks->MatchedA), Flags(Expected->MatchedA)) << Label;
      ASSERT_EQ(Flags(Marks->MatchedB), Flags(Expected->MatchedB)) << Label;
    }
  }
}

}  // namespace
