// velmarch-diff against git's and GNU diff's minimal diffs, process against
// process in one run, on a table of generated file pairs: source-like lines
// edited by a share, identical files, a worst case of three distinct lines
// and whole blocks moved, each plain, with ignore-case and with ignore-all-
// white-space. The right file of every pair has CR LF line ends. Prints the
// median wall time and the largest peak RSS of each program, and our time
// and memory against git's (against diff's where git has no such option).
//
// Usage: bench_diff_peers [runs] [--scale]   (default 3 runs per figure)
//   --scale runs instead two pairs that test the scale: two 1,000,000-line
//   files sharing no line and two 5,000,000-line files 0.1 % edited.

#include "BenchSupport.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BenchSupport;

// Appends the lines to a file, each ended by LineEnd.
class TLineWriter {
 public:
  TLineWriter(const QString& Path, const char* LineEnd) : FFile(Path), FLineEnd(LineEnd) {
    FOk = FFile.open(QIODevice::WriteOnly);
  }
  void Write(const QStringList& Lines) {
    QByteArray Bytes;
    for (const QString& Line : Lines) Bytes += Line.toUtf8() + FLineEnd;
    FOk = FOk && FFile.write(Bytes) == Bytes.size();
  }
  bool Ok() const { return FOk; }

 private:
  QFile FFile;
  const char* FLineEnd;
  bool FOk = false;
};

// One pair is written in pieces of this many left lines, so that even the
// largest pairs never live in memory whole.
constexpr int PieceLines = 100000;

using TPieceMaker = std::function<void(std::mt19937&, int Lines, QStringList& Left, QStringList& Right)>;

bool WritePair(const QString& LeftPath, const QString& RightPath, int Lines, std::uint32_t Seed,
               const TPieceMaker& Make) {
  std::mt19937 Rng(Seed);
  TLineWriter Left(LeftPath, "\n");
  TLineWriter Right(RightPath, "\r\n");
  for (int Done = 0; Done < Lines; Done += PieceLines) {
    QStringList L, R;
    Make(Rng, std::min(PieceLines, Lines - Done), L, R);
    Left.Write(L);
    Right.Write(R);
  }
  return Left.Ok() && Right.Ok();
}

TPieceMaker Edited(double Percent) {
  return [Percent](std::mt19937& Rng, int Lines, QStringList& L, QStringList& R) {
    L = GenerateSource(Rng, Lines);
    R = EditSource(Rng, L, Percent);
  };
}

void Identical(std::mt19937& Rng, int Lines, QStringList& L, QStringList& R) {
  L = GenerateSource(Rng, Lines);
  R = L;
}

// Both sides drawn at random from "{", "}" and the blank line.
void ThreeLines(std::mt19937& Rng, int Lines, QStringList& L, QStringList& R) {
  static const char* const Pool[] = {"{", "}", ""};
  for (int I = 0; I < Lines; ++I) L << Pool[Rng() % 3];
  for (int I = 0; I < Lines; ++I) R << Pool[Rng() % 3];
}

// The right side is the left one with one block of 50 lines in ten moved
// elsewhere whole.
void BlocksMoved(std::mt19937& Rng, int Lines, QStringList& L, QStringList& R) {
  constexpr int Block = 50;
  L = GenerateSource(Rng, Lines);
  std::vector<QStringList> Blocks;
  for (int I = 0; I < Lines; I += Block) Blocks.push_back(L.mid(I, Block));
  for (std::size_t Moves = Blocks.size() / 10; Moves > 0; --Moves) {
    const std::size_t From = Rng() % Blocks.size();
    QStringList Moved = std::move(Blocks[From]);
    Blocks.erase(Blocks.begin() + std::ptrdiff_t(From));
    Blocks.insert(Blocks.begin() + std::ptrdiff_t(Rng() % (Blocks.size() + 1)), std::move(Moved));
  }
  for (QStringList& B : Blocks) R += B;
}

// Source-like lines on both sides, marked so that no line occurs on both.
void NothingShared(std::mt19937& Rng, int Lines, QStringList& L, QStringList& R) {
  for (const QString& Line : GenerateSource(Rng, Lines)) L << Line + " // left";
  for (const QString& Line : GenerateSource(Rng, Lines)) R << Line + " // right";
}

struct TPair {
  const char* Name;
  int Lines;
  TPieceMaker Make;
};

// The option of a row and each program's way to say it; no flag means the
// program has no such option.
struct TMode {
  const char* Name;
  const char* Ours;
  std::optional<const char*> Git;
  std::optional<const char*> Diff;
};

const TMode Modes[] = {
    {"", nullptr, nullptr, nullptr},
    {"-i", "--ignore-case", std::nullopt, "-i"},
    {"-w", "--ignore-all-space", "-w", "-w"},
};

// Pairs of at most this many lines are run at least SmallPairRuns times.
constexpr int SmallPairLines = 20000;
constexpr int SmallPairRuns = 15;

// A run that takes longer is stopped: some peers take hours on some pairs.
constexpr double TimeLimitSeconds = 120;

struct TFigures {
  double Seconds = 0;
  long Kb = -1;
  int Status = -1;
  bool TimedOut = false;
};

TFigures Measure(int Runs, const std::vector<std::string>& Args, const QString& Report) {
  std::vector<double> Seconds;
  TFigures Figures;
  for (int R = 0; R < Runs; ++R) {
    const TMeasuredRun Run = RunMeasured(Args, Report, TimeLimitSeconds);
    if (Run.TimedOut) return {TimeLimitSeconds, -1, -1, true};
    Seconds.push_back(Run.Seconds);
    Figures.Kb = std::max(Figures.Kb, Run.Kb);
    Figures.Status = Run.Status;
  }
  Figures.Seconds = Median(Seconds);
  return Figures;
}

std::vector<std::string> Command(std::vector<std::string> Args, const char* Flag, const std::string& L,
                                 const std::string& R) {
  if (Flag) Args.push_back(Flag);
  Args.push_back(L);
  Args.push_back(R);
  return Args;
}

std::string Cell(const std::optional<TFigures>& F, bool Memory) {
  if (!F) return "-";
  char Text[32];
  if (F->TimedOut) {
    std::snprintf(Text, sizeof Text, Memory ? "?" : ">%.0f", TimeLimitSeconds);
    return Text;
  }
  if (Memory) std::snprintf(Text, sizeof Text, "%.0f", F->Kb / 1024.0);
  else std::snprintf(Text, sizeof Text, "%.3f", F->Seconds);
  return Text;
}

}  // namespace

int main(int argc, char** argv) {
  int Runs = 3;
  bool Scale = false;
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--scale") == 0) Scale = true;
    else Runs = std::max(1, std::atoi(argv[I]));
  }
  const std::string Tool = (std::filesystem::canonical("/proc/self/exe").parent_path() / "velmarch-diff").string();
  const std::string Git = FindOnPath("git");
  const std::string Diff = FindOnPath("diff");
  if (access(Tool.c_str(), X_OK) != 0 || Git.empty() || Diff.empty() || access("/usr/bin/time", X_OK) != 0) {
    std::fprintf(stderr, "bench_diff_peers: needs %s, git and diff on PATH, and /usr/bin/time\n", Tool.c_str());
    return 2;
  }
  QTemporaryDir Dir;
  if (!Dir.isValid()) return 2;
  const QString Report = Dir.filePath("rss.txt");

  std::vector<TPair> Pairs;
  if (Scale) {
    Pairs = {
        {"1,000,000 lines, none shared", 1000000, NothingShared},
        {"5,000,000 lines, 0.1 % edited", 5000000, Edited(0.1)},
    };
  } else {
    Pairs = {
        {"20,000 lines, 30 % edited", 20000, Edited(30)},
        {"200,000 lines, 2 % edited", 200000, Edited(2)},
        {"200,000 lines, 10 % edited", 200000, Edited(10)},
        {"200,000 lines, 25 % edited", 200000, Edited(25)},
        {"1,000,000 lines, 1 % edited", 1000000, Edited(1)},
        {"1,000,000 lines, 5 % edited", 1000000, Edited(5)},
        {"1,000,000 identical lines", 1000000, Identical},
        {"100,000 lines of {, } and blank", 100000, ThreeLines},
        {"100,000 lines, 50-line blocks moved", 100000, BlocksMoved},
    };
  }

  std::printf("%d runs per figure (%d for pairs of up to %d lines): median wall time [s], largest peak RSS [MB] "
              "(GNU time %%M)\n",
              Runs, std::max(Runs, SmallPairRuns), SmallPairLines);
  std::printf("ours: %s --changes [--ignore-case | --ignore-all-space] LEFT RIGHT\n", Tool.c_str());
  std::printf("git:  %s diff --no-index --minimal --ignore-cr-at-eol [-w] LEFT RIGHT (git has no ignore-case)\n",
              Git.c_str());
  std::printf("diff: %s --minimal --strip-trailing-cr [-i | -w] LEFT RIGHT\n", Diff.c_str());
  std::printf("right files have CR LF line ends; ratios are ours / git, or ours / diff (d) where git has no option;\n"
              "a run is stopped after %.0f s\n\n", TimeLimitSeconds);
  std::printf("%-38s %-3s %8s %8s %8s %7s %7s %7s %9s %9s\n", "pair", "opt", "ours", "git", "diff", "ours MB",
              "git MB", "diff MB", "time", "memory");

  std::uint32_t Seed = 20261221;
  for (const TPair& Pair : Pairs) {
    const QString LeftPath = Dir.filePath("left.txt");
    const QString RightPath = Dir.filePath("right.txt");
    if (!WritePair(LeftPath, RightPath, Pair.Lines, Seed++, Pair.Make)) {
      std::fprintf(stderr, "bench_diff_peers: cannot write the files of %s\n", Pair.Name);
      return 2;
    }
    const std::string L = LeftPath.toStdString();
    const std::string R = RightPath.toStdString();
    // Pairs that take milliseconds are run more often: one late start of a
    // process on a busy machine moves a median of three.
    const int PairRuns = Pair.Lines <= SmallPairLines ? std::max(Runs, SmallPairRuns) : Runs;
    for (const TMode& Mode : Modes) {
      const TFigures Ours = Measure(PairRuns, Command({Tool, "--changes"}, Mode.Ours, L, R), Report);
      std::optional<TFigures> GitFigures, DiffFigures;
      if (Mode.Git)
        GitFigures = Measure(PairRuns, Command({Git, "diff", "--no-index", "--minimal", "--ignore-cr-at-eol"}, *Mode.Git,
                                           L, R),
                             Report);
      if (Mode.Diff)
        DiffFigures = Measure(PairRuns, Command({Diff, "--minimal", "--strip-trailing-cr"}, *Mode.Diff, L, R), Report);
      const TFigures& Peer = GitFigures ? *GitFigures : *DiffFigures;
      char Ratios[64];
      if (Peer.TimedOut)  // below ours / the limit
        std::snprintf(Ratios, sizeof Ratios, "<%7.3f%s %8s", Ours.Seconds / TimeLimitSeconds, GitFigures ? " " : "d",
                      "-");
      else
        std::snprintf(Ratios, sizeof Ratios, "%8.2f%s %8.2f", Ours.Seconds / Peer.Seconds, GitFigures ? " " : "d",
                      double(Ours.Kb) / double(std::max(1L, Peer.Kb)));
      // All three agree on whether the files differ; a mismatch is shown.
      auto Agrees = [&](const std::optional<TFigures>& F) { return !F || F->TimedOut || F->Status == Ours.Status; };
      const bool Agree = Agrees(GitFigures) && Agrees(DiffFigures);
      std::printf("%-38s %-3s %8s %8s %8s %7s %7s %7s %s%s\n", Mode.Name[0] ? "" : Pair.Name, Mode.Name,
                  Cell(Ours, false).c_str(), Cell(GitFigures, false).c_str(), Cell(DiffFigures, false).c_str(),
                  Cell(Ours, true).c_str(), Cell(GitFigures, true).c_str(), Cell(DiffFigures, true).c_str(), Ratios,
                  Agree ? "" : "  (exit statuses differ)");
      std::fflush(stdout);
    }
  }
  return 0;
}
