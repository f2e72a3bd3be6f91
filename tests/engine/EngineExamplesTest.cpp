// The alignment's documented examples and edge cases, as tables.

#include "DiffEngine.h"
#include "DiffItemPrinting.h"

#include <gtest/gtest.h>

namespace {

constexpr TDiffOptions NoOptions{};
constexpr TDiffOptions BlankLines{.IgnoreBlankLines = true};

struct TDiffCase {
  const char* Name;
  QStringList Left;
  QStringList Right;
  TDiffOptions Options;
  TDiffItems Expected;
};

TEST(ComputeDiff, ExamplesAndEdgeCases) {
  const QStringList Ten = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const TDiffCase Cases[] = {
      {"changed lines between matches",
       {"a", "b", "c", "d"},
       {"a", "x", "c", "y", "z"},
       NoOptions,
       {ItemEq(0, 0), ItemDiff(1, 1, 0, 1, 0, 1), ItemEq(2, 2), ItemDiff(3, 3, 0, 1, 0, 1), ItemRight(4)}},
      {"tie: swapped pair", {"x", "y"}, {"y", "x"}, NoOptions, {ItemLeft(0), ItemEq(1, 0), ItemRight(1)}},
      {"tie: reversed triple",
       {"a", "b", "c"},
       {"c", "b", "a"},
       NoOptions,
       {ItemLeft(0), ItemLeft(1), ItemEq(2, 0), ItemRight(1), ItemRight(2)}},
      {"run with more left than right lines",
       {"int x = 1;", "foo();", "  return x;"},
       {"int x = 2;", "  return x;", "bar();"},
       NoOptions,
       {ItemDiff(0, 0, 8, 1, 8, 1), ItemLeft(1), ItemEq(2, 1), ItemRight(2)}},
      {"runs are not merged across a match",
       {"one", "two", "three", "four"},
       {"zero", "one", "three", "five", "four"},
       NoOptions,
       {ItemRight(0), ItemEq(0, 1), ItemLeft(1), ItemEq(2, 2), ItemRight(3), ItemEq(3, 4)}},
      {"blank line changed", {"a", "", "c"}, {"a", "x", "c"}, NoOptions,
       {ItemEq(0, 0), ItemDiff(1, 1, 0, 0, 0, 1), ItemEq(2, 2)}},
      // A change is ignored only when all its lines on both sides are blank.
      {"blank line changed, blank lines ignored", {"a", "", "c"}, {"a", "x", "c"}, BlankLines,
       {ItemEq(0, 0), ItemDiff(1, 1, 0, 0, 0, 1), ItemEq(2, 2)}},
      {"blank lines beside a deletion, blank lines ignored", {"a", "", "x", "", "b"}, {"a", "b"}, BlankLines,
       {ItemEq(0, 0), ItemLeft(1), ItemLeft(2), ItemLeft(3), ItemEq(4, 1)}},
      {"empty, space and form feed lines deleted, blank lines ignored", {"a", "", " \t", "\f", "b"}, {"a", "b"},
       BlankLines, {ItemEq(0, 0), ItemEq(1, -1), ItemEq(2, -1), ItemEq(3, -1), ItemEq(4, 1)}},
      {"blank lines moved",
       {"a", "", "b"},
       {"a", "b", "", "  "},
       NoOptions,
       {ItemEq(0, 0), ItemLeft(1), ItemEq(2, 1), ItemRight(2), ItemRight(3)}},
      {"blank lines moved, blank lines ignored",
       {"a", "", "b"},
       {"a", "b", "", "  "},
       BlankLines,
       {ItemEq(0, 0), {1, -1, dkEqual, -1, 0, -1, 0}, ItemEq(2, 1), {-1, 2, dkEqual, -1, 0, -1, 0},
        {-1, 3, dkEqual, -1, 0, -1, 0}}},
      {"both empty", {}, {}, NoOptions, {}},
      {"left empty", {}, {"a", "b", "a"}, NoOptions, {ItemRight(0), ItemRight(1), ItemRight(2)}},
      {"right empty", {"a", "b"}, {}, NoOptions, {ItemLeft(0), ItemLeft(1)}},
      {"identical", Ten, Ten, NoOptions,
       {ItemEq(0, 0), ItemEq(1, 1), ItemEq(2, 2), ItemEq(3, 3), ItemEq(4, 4), ItemEq(5, 5), ItemEq(6, 6),
        ItemEq(7, 7), ItemEq(8, 8), ItemEq(9, 9)}},
      {"nothing equal, left longer", {"a", "b", "c"}, {"xy", "z"}, NoOptions,
       {ItemDiff(0, 0, 0, 1, 0, 2), ItemDiff(1, 1, 0, 1, 0, 1), ItemLeft(2)}},
      {"nothing equal, right longer", {"a"}, {"b", "c", "d"}, NoOptions,
       {ItemDiff(0, 0, 0, 1, 0, 1), ItemRight(1), ItemRight(2)}},
      {"repeated lines", {"a", "b", "a"}, {"a", "a"}, NoOptions, {ItemEq(0, 0), ItemLeft(1), ItemEq(2, 1)}},
      {"one left line takes the earliest equal right line", {"a"}, {"b", "a", "a"}, NoOptions,
       {ItemRight(0), ItemEq(0, 1), ItemRight(2)}},
      {"common prefix line is passed over when a later one matches as well", {"x", "x"}, {"x"}, NoOptions,
       {ItemLeft(0), ItemEq(1, 0)}},
      {"case differs", {"Hello"}, {"hello"}, NoOptions, {ItemDiff(0, 0, 0, 1, 0, 1)}},
      {"case differs, case ignored", {"Hello"}, {"hello"}, {.IgnoreCase = true}, {ItemEq(0, 0)}},
      {"ranges ignore options", {"Ab", "c d"}, {"ab", "x"}, {.IgnoreCase = true}, {ItemEq(0, 0), ItemDiff(1, 1, 0, 3, 0, 1)}},
      {"tab against space, amount ignored", {"a\tb"}, {"a b"}, {.IgnoreWsAmount = true}, {ItemEq(0, 0)}},
      {"space against none, amount ignored", {"a b"}, {"ab"}, {.IgnoreWsAmount = true}, {ItemDiff(0, 0, 1, 1, 1, 0)}},
      {"space against none, all ignored", {"a b"}, {"ab"}, {.IgnoreAllWhiteSpace = true}, {ItemEq(0, 0)}},
      {"form feed line against text, blank lines ignored", {"\f"}, {"x"}, BlankLines, {ItemDiff(0, 0, 0, 1, 0, 1)}},
      {"form feed line against nothing, blank lines ignored", {"\f"}, {}, BlankLines,
       {{0, -1, dkEqual, -1, 0, -1, 0}}},
      {"space line against empty line", {" "}, {""}, NoOptions, {ItemDiff(0, 0, 0, 1, 0, 0)}},
      {"surrogate pair counts two code units", {QString::fromUtf8("x\xF0\x9F\x98\x80")}, {"x"}, NoOptions,
       {ItemDiff(0, 0, 1, 2, 1, 0)}},
      {"options combined",
       {"A  b", "\tc "},
       {"a b", "c"},
       {.IgnoreCase = true, .IgnoreWsAmount = true, .IgnoreLeadingWhiteSpace = true, .IgnoreTrailingWhiteSpace = true},
       {ItemEq(0, 0), ItemEq(1, 1)}},
  };
  for (const TDiffCase& C : Cases) EXPECT_EQ(ComputeDiff(C.Left, C.Right, C.Options), C.Expected) << C.Name;
}

TEST(NormalizeLine, StepsInOrder) {
  struct TCase {
    QString Line;
    TDiffOptions Options;
    QString Expected;
  };
  const TCase Cases[] = {
      {"  a  b  ", {.IgnoreWsAmount = true, .IgnoreTrailingWhiteSpace = true}, " a b"},
      {"\t a \t", {.IgnoreLeadingWhiteSpace = true}, "a \t"},
      {"\t a \t", {.IgnoreTrailingWhiteSpace = true}, "\t a"},
      {"\tc ", {.IgnoreLeadingWhiteSpace = true, .IgnoreTrailingWhiteSpace = true}, "c"},
      {"A  b", {.IgnoreCase = true, .IgnoreWsAmount = true}, "a b"},
      {"a\tb", {.IgnoreWsAmount = true}, "a b"},
      {"a \t\t b", {.IgnoreAllWhiteSpace = true, .IgnoreWsAmount = true}, "ab"},
      {"a b", {.IgnoreWsAmount = true}, "a b"},
      {"a b", NoOptions, "a b"},
      {"a ", NoOptions, "a "},
      {"\f", BlankLines, ""},
      {QString(QChar(1)) + " \t", BlankLines, ""},
      {" x ", BlankLines, " x "},
      {" ", NoOptions, " "},
      {"\f", {.IgnoreAllWhiteSpace = true}, "\f"},
      {QString(QChar(0x00A0)), {.IgnoreAllWhiteSpace = true, .IgnoreBlankLines = true}, QString(QChar(0x00A0))},
      {" \f ", {.IgnoreWsAmount = true}, " \f "},
      {QString::fromUtf8("ÄÖ Σ İ"), {.IgnoreCase = true}, QString::fromUtf8("äö σ i")},
      // One code unit at a time: a surrogate pair keeps its case.
      {QString::fromUtf8("\xF0\x90\x90\x80"), {.IgnoreCase = true}, QString::fromUtf8("\xF0\x90\x90\x80")},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(NormalizeLine(C.Line, C.Options), C.Expected) << C.Line.toStdString();
}

TEST(FindChangeRange, PrefixAndSuffix) {
  struct TCase {
    QString Left, Right;
    TChangeRange Expected;
  };
  const TCase Cases[] = {
      {"abc", "abXYc", {2, 0, 2, 2}},
      {"aa", "aaa", {2, 0, 2, 1}},
      {"aaa", "aa", {2, 1, 2, 0}},
      {"Hello World", "Hello world!", {6, 5, 6, 6}},
      {"", "", {0, 0, 0, 0}},
      {"", "abc", {0, 0, 0, 3}},
      {"same", "same", {4, 0, 4, 0}},
      {"xab", "yab", {0, 1, 0, 1}},
      {"a b", "A b", {0, 1, 0, 1}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FindChangeRange(C.Left, C.Right), C.Expected) << C.Left.toStdString() << " | " << C.Right.toStdString();
}

}  // namespace
