// Engine benchmark: ComputeDiff in-process against the plain algorithm, and
// velmarch-diff as a process against GNU diff --minimal on the same
// generated source-like files. Prints medians, ratios and peak memory. Then
// the Hirschberg split by each method (middle-row distances, bit-parallel
// rows, the cheaper of the two chosen per split) on inputs whose walk does
// not fit the budget.
//
// Usage: bench_engine [runs]   (default 5 timed runs per figure)

#include "BenchSupport.h"
#include "DiffEngine.h"
#include "PlainDiff.h"
#include "RowModel.h"
#include "RowsWithBudget.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BenchSupport;

struct TProcessFigures {
  double MedianSeconds = 0;
  int Status = -1;
};

TProcessFigures TimeProcess(int Runs, const std::vector<std::string>& Args) {
  std::vector<double> Seconds;
  TProcessFigures Figures;
  for (int R = 0; R < Runs; ++R) {
    const TProcessRun Run = RunProcess(Args);
    Seconds.push_back(Run.Seconds);
    Figures.Status = Run.Status;
  }
  Figures.MedianSeconds = Median(Seconds);
  return Figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string Tool = (std::filesystem::canonical("/proc/self/exe").parent_path() / "velmarch-diff").string();
  const std::string Diff = FindOnPath("diff");
  if (access(Tool.c_str(), X_OK) != 0 || Diff.empty()) {
    std::fprintf(stderr, "bench_engine: needs %s and diff on PATH\n", Tool.c_str());
    return 2;
  }
  QTemporaryDir Dir;
  if (!Dir.isValid()) return 2;

  std::mt19937 Rng(20261220);
  std::printf("%d timed runs per figure, median wall time\n\n", Runs);
  std::printf("%-34s %12s %12s %10s\n", "case", "ours [ms]", "peer [ms]", "peer/ours");

  struct TCase {
    const char* Name;
    int Lines;
    double Percent;
    bool Plain;
  };
  const TCase Cases[] = {{"20k lines, 2 % edited", 20000, 2.0, true}, {"100k lines, 1 % edited", 100000, 1.0, false}};
  for (const TCase& C : Cases) {
    const QStringList Left = GenerateSource(Rng, C.Lines);
    const QStringList Right = EditSource(Rng, Left, C.Percent);
    const QString LeftPath = Dir.filePath(QString("left%1.txt").arg(C.Lines));
    const QString RightPath = Dir.filePath(QString("right%1.txt").arg(C.Lines));
    if (!WriteLines(LeftPath, Left) || !WriteLines(RightPath, Right)) return 2;

    std::size_t Rows = 0;
    const double Engine = TimeMedian(Runs, [&] { Rows = ComputeDiff(Left, Right, {}).size(); });
    std::printf("%s: %lld / %lld lines, %zu rows\n", C.Name, (long long)Left.size(), (long long)Right.size(), Rows);
    // The rows are built from the engine's hunks: what building them adds.
    std::size_t HunkCount = 0;
    const double HunksOnly = TimeMedian(Runs, [&] { HunkCount = ComputeHunks(Left, Right, {}).size(); });
    std::printf("%-34s %12.2f %12.2f %9.2fx   (%zu hunks)\n", "  ComputeHunks vs ComputeDiff", HunksOnly * 1e3,
                Engine * 1e3, Engine / HunksOnly, HunkCount);
    if (C.Plain) {
      const int PlainRuns = std::min(Runs, 3);
      TDiffItems Plain;
      const double PlainSeconds = TimeMedian(PlainRuns, [&] { Plain = PlainDiff::ComputeDiff(Left, Right, {}); });
      const bool Same = Plain == ComputeDiff(Left, Right, {});
      std::printf("%-34s %12.2f %12.2f %9.1fx%s\n", "  ComputeDiff vs plain algorithm", Engine * 1e3,
                  PlainSeconds * 1e3, PlainSeconds / Engine, Same ? "" : "  (RESULTS DIFFER)");
    } else {
      std::printf("%-34s %12.2f %12s\n", "  ComputeDiff in-process", Engine * 1e3, "-");
    }

    const std::string L = LeftPath.toStdString();
    const std::string R = RightPath.toStdString();
    const TProcessFigures Peer = TimeProcess(Runs, {Diff, "--minimal", "--strip-trailing-cr", L, R});
    const TProcessFigures Ours = TimeProcess(Runs, {Tool, L, R});
    std::printf("%-34s %12.2f %12.2f %9.2fx   (ours/peer %.2f)\n", "  velmarch-diff vs diff --minimal",
                Ours.MedianSeconds * 1e3, Peer.MedianSeconds * 1e3, Peer.MedianSeconds / Ours.MedianSeconds,
                Ours.MedianSeconds / Peer.MedianSeconds);
    const long OursKb = PeakRssKb({Tool, L, R}, Dir.filePath("rss.txt"));
    const long PeerKb = PeakRssKb({Diff, "--minimal", "--strip-trailing-cr", L, R}, Dir.filePath("rss.txt"));
    std::printf("%-34s %12.1f %12.1f %9.2fx   (exit %d / %d)\n", "  peak RSS [MB]", OursKb / 1024.0,
                PeerKb / 1024.0, double(PeerKb) / double(std::max(1L, OursKb)), Ours.Status, Peer.Status);
    std::printf("%-34s %12.2f %12.2f %9.2fx\n", "  ComputeDiff vs diff --minimal", Engine * 1e3,
                Peer.MedianSeconds * 1e3, Peer.MedianSeconds / Engine);
  }

  std::printf("\nHirschberg split method, default walk budget\n");
  std::printf("%-34s %10s %10s %10s %10s\n", "case", "cheaper", "bit rows", "middle", "bits/cheap");
  struct TSplitCase {
    std::string Name;
    QStringList Left;
    QStringList Right;
  };
  std::vector<TSplitCase> SplitCases;
  for (const double Percent : {2.0, 5.0, 10.0, 25.0}) {
    const QStringList Left = GenerateSource(Rng, 200000);
    SplitCases.push_back({"200k lines, " + std::to_string(int(Percent)) + " % edited", Left,
                          EditSource(Rng, Left, Percent)});
  }
  {
    // Lines of only '{' and '}': long runs of near-optimal paths everywhere.
    QStringList Left, Right;
    for (int I = 0; I < 40000; ++I) Left << (Rng() % 2 ? "{" : "}");
    for (int I = 0; I < 40000; ++I) Right << (Rng() % 2 ? "{" : "}");
    SplitCases.push_back({"40k random '{' / '}' lines", Left, Right});
    SplitCases.push_back({"40k vs 40k other source lines", GenerateSource(Rng, 40000), GenerateSource(Rng, 40000)});
  }
  for (const TSplitCase& C : SplitCases) {
    const std::int64_t Budget = DefaultWalkBudget(C.Left.size(), C.Right.size());
    TDiffItems Items[3];
    const TSplitMethod Methods[] = {TSplitMethod::Cheaper, TSplitMethod::BitRows, TSplitMethod::MiddleRow};
    double Ms[3];
    for (int M = 0; M < 3; ++M)
      Ms[M] = 1e3 * TimeMedian(std::min(Runs, 3), [&] {
                Items[M] = ComputeDiffWithBudget(C.Left, C.Right, {}, Budget, Methods[M]);
              });
    const bool Same = Items[0] == Items[1] && Items[1] == Items[2];
    std::printf("%-34s %10.1f %10.1f %10.1f %9.2fx%s\n", C.Name.c_str(), Ms[0], Ms[1], Ms[2],
                Ms[1] / Ms[0], Same ? "" : "  (RESULTS DIFFER)");
  }
  return 0;
}
