// The engine's hunks: a table of the shapes a comparison takes, each checked
// against the hunks git diff finds for the same files, and random pairs
// checked for the hunks' invariants and against git's count of changed lines.

#include "DiffEngine.h"
#include "TestOs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

void PrintTo(const TDiffHunk& H, std::ostream* Os) {
  *Os << "{" << H.Left.Start << "+" << H.Left.Count << ", " << H.Right.Start << "+" << H.Right.Count << "}";
}

namespace {

TDiffHunk Hunk(int LeftStart, int LeftCount, int RightStart, int RightCount) {
  return {{LeftStart, LeftCount}, {RightStart, RightCount}};
}

void WriteLines(const QString& Path, const QStringList& Lines) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  for (const QString& Line : Lines) File.write((Line + u'\n').toUtf8());
}

// The hunks of `git diff --no-index --minimal -U0` for the two line lists, or
// nothing when git cannot be run.
std::optional<TDiffHunks> GitHunks(const QStringList& Left, const QStringList& Right) {
  QTemporaryDir Dir;
  if (!Dir.isValid()) return std::nullopt;
  WriteLines(Dir.filePath("left"), Left);
  WriteLines(Dir.filePath("right"), Right);
  QProcess Git;
  Git.setWorkingDirectory(Dir.path());
  Git.start("git", {"-c", "core.quotepath=off", "diff", "--no-index", "--no-ext-diff", "--no-color", "--minimal",
                    "-U0", "left", "right"});
  if (!Git.waitForStarted(10000)) return std::nullopt;
  if (!Git.waitForFinished(30000)) {
    Git.kill();
    Git.waitForFinished(5000);
    return std::nullopt;
  }
  // A header is "@@ -a[,b] +c[,d] @@"; an empty range's start names the line before it.
  static const QRegularExpression Header(QStringLiteral(R"(^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@)"),
                                         QRegularExpression::MultilineOption);
  TDiffHunks Hunks;
  auto Range = [](const QRegularExpressionMatch& M, int First) {
    const int Count = M.captured(First + 1).isEmpty() ? 1 : M.captured(First + 1).toInt();
    const int Start = M.captured(First).toInt();
    return TLineRange{Count == 0 ? Start : Start - 1, Count};
  };
  for (auto It = Header.globalMatch(QString::fromUtf8(Git.readAllStandardOutput())); It.hasNext();) {
    const QRegularExpressionMatch M = It.next();
    Hunks.push_back({Range(M, 1), Range(M, 3)});
  }
  return Hunks;
}

// Ascending, never empty, and the lines between hunks equal under the
// options one for one: every line of both lists is covered once.
void ExpectWellFormed(const TDiffHunks& Hunks, const QStringList& Left, const QStringList& Right,
                      const TDiffOptions& Options) {
  std::int32_t L = 0;
  std::int32_t R = 0;
  auto ExpectEqualUpTo = [&](std::int32_t LeftEnd, std::int32_t RightEnd) {
    ASSERT_EQ(LeftEnd - L, RightEnd - R) << "the stretch before a hunk differs in length";
    for (; L < LeftEnd; ++L, ++R)
      ASSERT_EQ(NormalizeLine(Left[L], Options), NormalizeLine(Right[R], Options)) << "line " << L;
  };
  for (const TDiffHunk& H : Hunks) {
    ASSERT_GT(H.Left.Count + H.Right.Count, 0) << "an empty hunk";
    ASSERT_GE(H.Left.Start, L);
    ASSERT_GE(H.Right.Start, R);
    ExpectEqualUpTo(H.Left.Start, H.Right.Start);
    L = H.Left.End();
    R = H.Right.End();
  }
  ASSERT_LE(L, Left.size());
  ASSERT_LE(R, Right.size());
  ExpectEqualUpTo(std::int32_t(Left.size()), std::int32_t(Right.size()));
}

struct THunkCase {
  const char* Name;
  QStringList Left;
  QStringList Right;
  TDiffOptions Options;
  TDiffHunks Expected;
  bool BlankOnly = false;  // every expected hunk is blank lines only
};

// The case's hunks, checked against what it expects.
TDiffHunks ExpectCase(const THunkCase& C) {
  const TDiffHunks Hunks = ComputeHunks(C.Left, C.Right, C.Options);
  EXPECT_EQ(Hunks, C.Expected);
  ExpectWellFormed(Hunks, C.Left, C.Right, C.Options);
  for (const TDiffHunk& H : Hunks) EXPECT_EQ(HunkIsBlankOnly(H, C.Left, C.Right), C.BlankOnly);
  return Hunks;
}

TEST(ComputeHunks, ShapesAgreeWithGit) {
  const TDiffOptions None{};
  const THunkCase Cases[] = {
      {"equal", {"a", "b", "c"}, {"a", "b", "c"}, None, {}},
      {"both empty", {}, {}, None, {}},
      {"left empty", {}, {"a", "b"}, None, {Hunk(0, 0, 0, 2)}},
      {"right empty", {"a", "b"}, {}, None, {Hunk(0, 2, 0, 0)}},
      {"insert at the start", {"b", "c"}, {"a", "b", "c"}, None, {Hunk(0, 0, 0, 1)}},
      {"insert in the middle", {"a", "c"}, {"a", "b", "c"}, None, {Hunk(1, 0, 1, 1)}},
      {"insert at the end", {"a", "b"}, {"a", "b", "c"}, None, {Hunk(2, 0, 2, 1)}},
      {"delete", {"a", "b", "c"}, {"a", "c"}, None, {Hunk(1, 1, 1, 0)}},
      {"delete at the end", {"a", "b", "c"}, {"a"}, None, {Hunk(1, 2, 1, 0)}},
      {"change", {"a", "b", "c"}, {"a", "x", "c"}, None, {Hunk(1, 1, 1, 1)}},
      {"change of two lines into three", {"a", "b", "c", "d"}, {"a", "x", "y", "z", "d"}, None, {Hunk(1, 2, 1, 3)}},
      {"all changed", {"a", "b"}, {"x"}, None, {Hunk(0, 2, 0, 1)}},
      {"two hunks", {"a", "b", "c", "d", "e"}, {"a", "x", "c", "e"}, None, {Hunk(1, 1, 1, 1), Hunk(3, 1, 3, 0)}},
      {"blank line only", {"a", "", "b"}, {"a", "b"}, None, {Hunk(1, 1, 1, 0)}, true},
      {"blank lines changed", {"a", " ", "b"}, {"a", "\t", "", "b"}, None, {Hunk(1, 1, 1, 2)}, true},
  };
  const bool GitRuns = !testos::UnderWine();
  for (const THunkCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TDiffHunks Hunks = ExpectCase(C);
    if (!GitRuns) continue;
    const std::optional<TDiffHunks> Git = GitHunks(C.Left, C.Right);
    ASSERT_TRUE(Git.has_value()) << "git did not run";
    EXPECT_EQ(Hunks, *Git);
  }
}

// Options change which lines match, so they change the hunks; the blank-line
// rule itself (showing a blank-only hunk as equal) belongs to the rows.
TEST(ComputeHunks, OptionsDecideWhichLinesMatch) {
  const THunkCase Cases[] = {
      {"case ignored", {"a", "B"}, {"A", "b"}, {.IgnoreCase = true}, {}},
      {"case counts", {"a", "B"}, {"a", "b"}, {}, {Hunk(1, 1, 1, 1)}},
      {"white space ignored", {"a b", "c"}, {"ab", "c"}, {.IgnoreAllWhiteSpace = true}, {}},
      {"blank lines made equal", {"a", "  ", "b"}, {"a", "", "b"}, {.IgnoreBlankLines = true}, {}},
      {"a blank-only hunk stays a hunk", {"a", "", "b"}, {"a", "b"}, {.IgnoreBlankLines = true}, {Hunk(1, 1, 1, 0)},
       true},
      {"a hunk with other lines is not blank-only", {"a", "", "x", "b"}, {"a", "b"}, {.IgnoreBlankLines = true},
       {Hunk(1, 2, 1, 0)}},
  };
  for (const THunkCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    ExpectCase(C);
  }
}

// Random pairs over a small alphabet, where many alignments tie: whichever
// git picks, a minimal one changes as many lines on each side as ours.
TEST(ComputeHunks, RandomPairsChangeAsManyLinesAsGit) {
  if (testos::UnderWine()) GTEST_SKIP() << "git is a Linux program, which a Windows program under Wine cannot start";
  QRandomGenerator Random(26);
  for (int Round = 0; Round < 30; ++Round) {
    auto Lines = [&] {
      QStringList Result;
      const int Count = int(Random.bounded(40));
      for (int I = 0; I < Count; ++I) Result.append(QString(QChar(u'a' + Random.bounded(4))));
      return Result;
    };
    const QStringList Left = Lines();
    const QStringList Right = Lines();
    SCOPED_TRACE(testing::Message() << Left.join(',').toStdString() << " | " << Right.join(',').toStdString());
    const TDiffHunks Hunks = ComputeHunks(Left, Right, {});
    ExpectWellFormed(Hunks, Left, Right, {});
    const std::optional<TDiffHunks> Git = GitHunks(Left, Right);
    ASSERT_TRUE(Git.has_value()) << "git did not run";
    auto Changed = [](const TDiffHunks& List, bool LeftSide) {
      int Sum = 0;
      for (const TDiffHunk& H : List) Sum += LeftSide ? H.Left.Count : H.Right.Count;
      return Sum;
    };
    EXPECT_EQ(Changed(Hunks, true), Changed(*Git, true));
    EXPECT_EQ(Changed(Hunks, false), Changed(*Git, false));
  }
}

}  // namespace
