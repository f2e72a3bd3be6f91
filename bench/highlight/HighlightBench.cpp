// Word-highlight benchmark: ComputeInlineHighlights on long changed lines
// against the whole 16-bit count table it replaced (the tests' reference),
// on minified-JSON-like lines with a few edits and on unrelated lines of a
// tiny alphabet (every cell a tie). The table peer runs while its table
// stays within 64 MB, the size at which the program used to give up; above
// that only the new method runs and the table's size is printed instead.
//
// Usage: bench_highlight [runs]   (default 5 timed runs per figure)

#include "BenchSupport.h"
#include "InlineHighlights.h"
#include "TokenTableOracle.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

using BenchSupport::TimeMedian;


double PeakMegabytes() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return double(Usage.ru_maxrss) / 1024.0;
}

// About Tokens tokens of {"k12":345,"name":"v7"} style text.
QString JsonLine(std::mt19937& Rng, int Tokens) {
  std::uniform_int_distribution<int> Key(0, 199);
  std::uniform_int_distribution<int> Value(0, 9999);
  QString Line = QStringLiteral("{");
  int Count = 1;
  while (Count < Tokens) {
    Line += QStringLiteral("\"k%1\":%2,").arg(Key(Rng)).arg(Value(Rng));
    Count += 4;  // "  k12  ":  345  ,"
  }
  return Line + QStringLiteral("}");
}

// Line with about one token in EveryNth replaced.
QString EditedJson(std::mt19937& Rng, const QString& Line, int EveryNth) {
  QString Result = Line;
  std::uniform_int_distribution<int> Pick(0, EveryNth - 1);
  for (qsizetype K = 0; K < Result.size(); ++K)
    if (Result[K].isDigit() && Pick(Rng) == 0) Result[K] = QChar(u'0' + (Result[K].unicode() - u'0' + 1) % 10);
  return Result;
}

QString TinyAlphabetLine(std::mt19937& Rng, int Tokens) {
  std::uniform_int_distribution<int> Coin(0, 1);
  QString Line;
  for (int K = 0; K < Tokens; ++K) Line += K % 2 ? (Coin(Rng) ? u' ' : u',') : (Coin(Rng) ? u'a' : u'b');
  return Line;
}

// The highlight the way it was computed before: the whole table.
THighlightRanges TableHighlights(const QString& Drawn, const QString& Other) {
  const TWordTokens A = SplitWordTokens(Drawn);
  const TWordTokens B = SplitWordTokens(Other);
  const auto Marks = MarkCommonTokensByTable(A, B, false);
  THighlightRanges Ranges;
  for (std::size_t K = 0; K < A.size(); ++K)
    if (!Marks->MatchedA[K]) Ranges.append({A[K].Start, A[K].Len});
  return NormalizeHighlightRanges(Ranges);
}

constexpr double TableLimitBytes = 64.0 * 1024 * 1024;

struct TCase {
  const char* Kind;
  QString A;
  QString B;
  std::size_t N = 0;
  std::size_t M = 0;
  THighlightRanges Ranges;
  double Seconds = 0;
};

// Short lines are timed over many calls so that a run lasts long enough to measure.
int CallsPerRun(const TCase& C) { return int(std::max<double>(1, 4e6 / (double(C.N) * double(C.M) + 1))); }

}  // namespace

int main(int argc, char** argv) {
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf("median of %d runs; peer: the whole 16-bit count table\n", Runs);
  std::mt19937 Rng(1);
  std::vector<TCase> Cases;
  for (int Tokens : {40, 1000, 5000, 20000, 32000}) {
    const QString A = JsonLine(Rng, Tokens);
    Cases.push_back({"json, edits", A, EditedJson(Rng, A, 20), 0, 0, {}, 0});
  }
  for (int Tokens : {1000, 5000, 20000, 32000})
    Cases.push_back({"tiny alphabet", TinyAlphabetLine(Rng, Tokens), TinyAlphabetLine(Rng, Tokens), 0, 0, {}, 0});

  const double StartPeak = PeakMegabytes();
  for (TCase& C : Cases) {
    C.N = SplitWordTokens(C.A).size();
    C.M = SplitWordTokens(C.B).size();
    const int Calls = CallsPerRun(C);
    C.Seconds = TimeMedian(Runs, [&] {
                  for (int K = 0; K < Calls; ++K) C.Ranges = ComputeInlineHighlights(C.A, C.B, false);
                }) / Calls;
  }
  const double LinearPeak = PeakMegabytes();

  for (const TCase& C : Cases) {
    std::printf("%-13s %6zu x %-6zu  linear %8.3f ms  %5lld ranges", C.Kind, C.N, C.M, C.Seconds * 1e3,
                static_cast<long long>(C.Ranges.size()));
    const double TableBytes = double(C.N + 1) * double(C.M + 1) * 2;
    if (TableBytes > TableLimitBytes) {
      std::printf("   table would need %6.0f MB\n", TableBytes / (1024 * 1024));
      continue;
    }
    THighlightRanges Reference;
    const int Calls = CallsPerRun(C);
    const double Table = TimeMedian(Runs, [&] {
                           for (int K = 0; K < Calls; ++K) Reference = TableHighlights(C.A, C.B);
                         }) / Calls;
    std::printf("   table %8.3f ms  (table / linear %5.1f)%s\n", Table * 1e3, Table / C.Seconds,
                Reference == C.Ranges ? "" : "  DIFFERENT RANGES");
  }
  std::printf("peak resident memory: %.0f MB before, %.0f MB after the linear runs, %.0f MB after the table's\n",
              StartPeak, LinearPeak, PeakMegabytes());
  return 0;
}
