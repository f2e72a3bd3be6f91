// The three-way merge against the two-file comparison of the same size and
// against git merge-file, in one run: a 1,000,000-line base with a local and
// a remote side each about 1 % edited (changed, deleted and inserted lines,
// so some changes overlap and conflict).
//   - in this process: MergeThreeWay(base, local, remote) against
//     ComputeDiff(base, local), median wall time;
//   - as processes: velmarch-diff --merge LOCAL BASE REMOTE against
//     velmarch-diff --changes BASE LOCAL and git merge-file -p LOCAL BASE
//     REMOTE, median wall time and peak RSS, the merge's peak against the
//     three files' bytes.
//
// Usage: bench_merge [runs] [lines]   (default 5 runs, 1000000 lines)

#include "BenchSupport.h"
#include "RowModel.h"
#include "ThreeWayMerge.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BenchSupport;

struct TFigures {
  double Seconds = 0;
  long Kb = -1;
  int Status = -1;
};

TFigures Measure(int Runs, const std::vector<std::string>& Args, const QString& Report) {
  std::vector<double> Seconds;
  TFigures Figures;
  for (int R = 0; R < Runs; ++R) {
    const TMeasuredRun Run = RunMeasured(Args, Report);
    Seconds.push_back(Run.Seconds);
    Figures.Kb = std::max(Figures.Kb, Run.Kb);
    Figures.Status = Run.Status;
  }
  Figures.Seconds = Median(Seconds);
  return Figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int Lines = argc > 2 ? std::max(1000, std::atoi(argv[2])) : 1000000;
  const std::string Tool = (std::filesystem::canonical("/proc/self/exe").parent_path() / "velmarch-diff").string();
  const std::string Git = FindOnPath("git");
  if (access(Tool.c_str(), X_OK) != 0 || Git.empty() || access("/usr/bin/time", X_OK) != 0) {
    std::fprintf(stderr, "bench_merge: needs %s, git on PATH and /usr/bin/time\n", Tool.c_str());
    return 2;
  }
  QTemporaryDir Dir;
  if (!Dir.isValid()) return 2;

  std::mt19937 Rng(20270104);
  const QStringList Base = GenerateSource(Rng, Lines);
  const QStringList Local = EditSource(Rng, Base, 1.0);
  const QStringList Remote = EditSource(Rng, Base, 1.0);

  TDiffItems Items;
  const double CompareSeconds = TimeMedian(Runs, [&] { Items = ComputeDiff(Base, Local, TDiffOptions{}); });
  TMergeHunks Hunks;
  const double MergeSeconds = TimeMedian(Runs, [&] { Hunks = MergeThreeWay(Base, Local, Remote); });
  std::printf("%d lines, local %lld and remote %lld lines, each about 1 %% edited; %d runs per figure (median)\n",
              Lines, static_cast<long long>(Local.size()), static_cast<long long>(Remote.size()), Runs);
  std::printf("in process:  ComputeDiff(base, local) %.3f s   MergeThreeWay(base, local, remote) %.3f s   "
              "merge / comparison %.2f   (%lld hunks, %lld conflicts)\n\n",
              CompareSeconds, MergeSeconds, MergeSeconds / CompareSeconds, static_cast<long long>(Hunks.size()),
              static_cast<long long>(CountConflicts(Hunks)));

  const QString BasePath = Dir.filePath("base.txt"), LocalPath = Dir.filePath("local.txt"),
                RemotePath = Dir.filePath("remote.txt");
  if (!WriteLines(BasePath, Base) || !WriteLines(LocalPath, Local) || !WriteLines(RemotePath, Remote)) {
    std::fprintf(stderr, "bench_merge: cannot write the files\n");
    return 2;
  }
  const double FileMb =
      double(QFileInfo(BasePath).size() + QFileInfo(LocalPath).size() + QFileInfo(RemotePath).size()) / (1 << 20);
  const QString Report = Dir.filePath("rss.txt");
  const std::string B = BasePath.toStdString(), L = LocalPath.toStdString(), R = RemotePath.toStdString();
  const TFigures Compare = Measure(Runs, {Tool, "--changes", B, L}, Report);
  const TFigures Merge = Measure(Runs, {Tool, "--merge", L, B, R}, Report);
  const TFigures GitMerge = Measure(Runs, {Git, "merge-file", "-p", L, B, R}, Report);
  std::printf("processes (the three files: %.1f MB):\n", FileMb);
  std::printf("%-52s %8s %8s %7s\n", "", "time [s]", "RSS [MB]", "status");
  auto Row = [](const char* Name, const TFigures& F) {
    std::printf("%-52s %8.3f %8.0f %7d\n", Name, F.Seconds, F.Kb / 1024.0, F.Status);
  };
  Row("velmarch-diff --changes BASE LOCAL", Compare);
  Row("velmarch-diff --merge LOCAL BASE REMOTE", Merge);
  Row("git merge-file -p LOCAL BASE REMOTE", GitMerge);
  std::printf("\nmerge / two-file comparison: time %.2f (goal 2.00 or less), memory %.2f\n",
              Merge.Seconds / Compare.Seconds, double(Merge.Kb) / double(Compare.Kb));
  std::printf("merge's peak RSS / the three files: %.2f (goal 3.00 or less)\n", Merge.Kb / 1024.0 / FileMb);
  std::printf("velmarch-diff --merge / git merge-file: time %.2f, memory %.2f\n", Merge.Seconds / GitMerge.Seconds,
              double(Merge.Kb) / double(GitMerge.Kb));
  return 0;
}
