// Engine benchmark: ComputeDiff in-process against the plain algorithm, and
// velmarch-diff as a process against GNU diff --minimal on the same
// generated source-like files. Prints medians, ratios and peak memory. Then
// the Hirschberg split by each method (middle-row distances, bit-parallel
// rows, the cheaper of the two chosen per split) on inputs whose walk does
// not fit the budget.
//
// Usage: bench_engine [runs]   (default 5 timed runs per figure)

#include "DiffEngine.h"
#include "DiffEngineInternal.h"
#include "PlainDiff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t N = Values.size();
  return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

// Median seconds of Runs calls.
double TimeMedian(int Runs, const std::function<void()>& Body) {
  std::vector<double> Seconds;
  for (int R = 0; R < Runs; ++R) {
    const auto Start = TClock::now();
    Body();
    Seconds.push_back(std::chrono::duration<double>(TClock::now() - Start).count());
  }
  return Median(Seconds);
}

// Source-like text: indented statements, braces, blank lines and comments,
// with the repetition real code has.
QStringList GenerateSource(std::mt19937& Rng, int Lines) {
  static const char* const Common[] = {"}", "", "  }", "    return 0;", "  {", "{", "    break;", "#endif"};
  static const char* const Words[] = {"count", "index", "value", "buffer", "result", "item", "node", "size"};
  std::uniform_int_distribution<int> Percent(0, 99);
  std::uniform_int_distribution<int> Word(0, 7);
  std::uniform_int_distribution<int> Number(0, 9999);
  QStringList Result;
  Result.reserve(Lines);
  for (int I = 0; I < Lines; ++I) {
    const int P = Percent(Rng);
    if (P < 25) {
      Result << Common[std::uniform_int_distribution<int>(0, 7)(Rng)];
    } else if (P < 35) {
      Result << QString("  // %1 the %2 of %3").arg(Words[Word(Rng)]).arg(Words[Word(Rng)]).arg(Number(Rng));
    } else {
      Result << QString("    %1_%2 = %3(%4, %5);")
                    .arg(Words[Word(Rng)])
                    .arg(Number(Rng))
                    .arg(Words[Word(Rng)])
                    .arg(Words[Word(Rng)])
                    .arg(Number(Rng));
    }
  }
  return Result;
}

// Edits about Percent % of the lines: changed, deleted or inserted lines.
QStringList EditSource(std::mt19937& Rng, const QStringList& Base, double Percent) {
  QStringList Result;
  Result.reserve(Base.size() + 16);
  std::uniform_real_distribution<double> Chance(0, 100);
  std::uniform_int_distribution<int> Kind(0, 2);
  for (const QString& Line : Base) {
    if (Chance(Rng) >= Percent) {
      Result << Line;
      continue;
    }
    switch (Kind(Rng)) {
      case 0: Result << Line + " // edited"; break;
      case 1: break;
      default: Result << Line << QString("    inserted_%1();").arg(Rng() % 100000); break;
    }
  }
  return Result;
}

bool WriteLines(const QString& Path, const QStringList& Lines) {
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) return false;
  QByteArray Bytes;
  for (const QString& Line : Lines) Bytes += Line.toUtf8() + '\n';
  return File.write(Bytes) == Bytes.size();
}

struct TProcessRun {
  double Seconds = 0;
  int Status = -1;
};

// Runs a program with stdout and stderr to /dev/null; wall time and exit status.
TProcessRun RunProcess(const std::vector<std::string>& Args) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  TProcessRun Run;
  const auto Start = TClock::now();
  pid_t Pid = 0;
  if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&Actions);
    return Run;
  }
  int Status = 0;
  waitpid(Pid, &Status, 0);
  Run.Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
  Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  posix_spawn_file_actions_destroy(&Actions);
  return Run;
}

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

// Peak RSS in KiB of one run, measured by GNU time from its own small
// process: a child spawned straight from this large process would inherit
// this process's high-water mark at exec. -1 when time is missing.
long PeakRssKb(const std::vector<std::string>& Args, const QString& ReportPath) {
  if (access("/usr/bin/time", X_OK) != 0) return -1;
  std::vector<std::string> Timed = {"/usr/bin/time", "-f", "%M", "-o", ReportPath.toStdString()};
  Timed.insert(Timed.end(), Args.begin(), Args.end());
  RunProcess(Timed);
  QFile Report(ReportPath);
  if (!Report.open(QIODevice::ReadOnly)) return -1;
  bool Ok = false;
  // time writes a note before the figure when the program's exit status is not 0.
  const long Kb = Report.readAll().trimmed().split('\n').last().trimmed().toLong(&Ok);
  return Ok ? Kb : -1;
}

std::string FindOnPath(const char* Name) {
  const char* Path = std::getenv("PATH");
  std::string Dirs = Path ? Path : "/usr/bin:/bin";
  std::size_t Pos = 0;
  while (Pos <= Dirs.size()) {
    const std::size_t End = std::min(Dirs.find(':', Pos), Dirs.size());
    const std::string Candidate = Dirs.substr(Pos, End - Pos) + "/" + Name;
    if (access(Candidate.c_str(), X_OK) == 0) return Candidate;
    Pos = End + 1;
  }
  return {};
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
