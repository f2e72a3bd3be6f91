// velmarch-diff -u against git diff --no-index --minimal, process against
// process in one run, on generated source-like pairs of 20,000, 200,000 and
// 1,000,000 lines. The runs of the two programs are interleaved (ours, git,
// ours, git, ...) so that a busy spell of the machine falls on both. Prints
// the median wall time and the largest peak RSS of each, and ours / git.
// Before timing, each pair's patch is checked: GNU patch turns the left file
// into the right one with it, and so does git apply on the pairs of up to
// 200,000 lines (it takes minutes on the largest patches).
//
// Usage: bench_diff_unified [runs]   (default 11 runs per figure)

#include "BenchSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace BenchSupport;

struct TPair {
  const char* Name;
  int Lines;
  double Percent;
};

const TPair Pairs[] = {
    {"20,000 lines, 30 % edited", 20000, 30},
    {"200,000 lines, 2 % edited", 200000, 2},
    {"200,000 lines, 10 % edited", 200000, 10},
    {"1,000,000 lines, 1 % edited", 1000000, 1},
    {"1,000,000 lines, 5 % edited", 1000000, 5},
};

// Runs a program with its stdout to OutPath; its exit status.
int RunToFile(const std::vector<std::string>& Args, const std::string& OutPath) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t Pid = 0;
  const int Spawned = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Spawned != 0) return -1;
  int Status = 0;
  waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Our patch applied to a copy of the left file by GNU patch (and git apply
// when WithGit) gives the right file; an empty text when it does, else what failed.
std::string CheckPatch(const std::string& Tool, const std::string& Git, const std::string& Patch, const QDir& Dir,
                       const QString& Left, const QString& Right, bool WithGit) {
  const QString PatchPath = Dir.filePath("ours.patch");
  if (RunToFile({Tool, "-u", Left.toStdString(), Right.toStdString()}, PatchPath.toStdString()) != 1)
    return "velmarch-diff -u did not exit with 1";
  const QByteArray Expected = ReadAll(Right);
  const QString Copy = Dir.filePath("patched.txt");
  const auto Fresh = [&] {
    QFile::remove(Copy);
    return QFile::copy(Left, Copy);
  };
  if (!Fresh()) return "cannot copy the left file";
  if (RunToFile({Patch, "--quiet", "--binary", Copy.toStdString(), PatchPath.toStdString()}, "/dev/null") != 0)
    return "patch refused the patch";
  if (ReadAll(Copy) != Expected) return "patch gave another file";
  if (!WithGit) return {};
  if (!Fresh()) return "cannot copy the left file";
  // git apply patches the file the headers name, relative to its folder:
  // the headers are made to name the copy.
  QByteArray Text = ReadAll(PatchPath);
  const qsizetype HeaderEnd = Text.indexOf("\n@@");
  if (HeaderEnd < 0) return "no hunk in the patch";
  const QByteArray Header = "--- a/patched.txt\n+++ b/patched.txt";
  Text = Header + Text.mid(HeaderEnd);
  const QString GitPatch = Dir.filePath("git.patch");
  {
    QFile Out(GitPatch);
    if (!Out.open(QIODevice::WriteOnly) || Out.write(Text) != Text.size()) return "cannot write the patch";
  }
  if (RunToFile({Git, "-C", Dir.path().toStdString(), "apply", GitPatch.toStdString()}, "/dev/null") != 0)
    return "git apply refused the patch";
  if (ReadAll(Copy) != Expected) return "git apply gave another file";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::string Tool = (std::filesystem::canonical("/proc/self/exe").parent_path() / "velmarch-diff").string();
  const std::string Git = FindOnPath("git");
  const std::string Patch = FindOnPath("patch");
  if (access(Tool.c_str(), X_OK) != 0 || Git.empty() || Patch.empty() || access("/usr/bin/time", X_OK) != 0) {
    std::fprintf(stderr, "bench_diff_unified: needs %s, git and patch on PATH, and /usr/bin/time\n", Tool.c_str());
    return 2;
  }
  QTemporaryDir TempDir;
  if (!TempDir.isValid()) return 2;
  const QDir Dir(TempDir.path());
  const QString Report = Dir.filePath("rss.txt");

  std::printf("%d interleaved runs per figure: median wall time [s], largest peak RSS [MB] (GNU time %%M)\n", Runs);
  std::printf("ours: %s -u LEFT RIGHT\n", Tool.c_str());
  std::printf("git:  %s diff --no-index --minimal LEFT RIGHT\n", Git.c_str());
  std::printf("both write to /dev/null; ratios are ours / git\n\n");
  std::printf("%-30s %8s %8s %8s %8s %7s %7s  %s\n", "pair", "ours s", "git s", "ours MB", "git MB", "time", "memory",
              "patch");

  std::uint32_t Seed = 20270104;
  for (const TPair& Pair : Pairs) {
    std::mt19937 Rng(Seed++);
    const QString Left = Dir.filePath("left.txt");
    const QString Right = Dir.filePath("right.txt");
    {
      const QStringList L = GenerateSource(Rng, Pair.Lines);
      if (!WriteLines(Left, L) || !WriteLines(Right, EditSource(Rng, L, Pair.Percent))) {
        std::fprintf(stderr, "bench_diff_unified: cannot write the files of %s\n", Pair.Name);
        return 2;
      }
    }
    const bool WithGit = Pair.Lines <= 200000;
    std::string Checked = CheckPatch(Tool, Git, Patch, Dir, Left, Right, WithGit);
    if (Checked.empty()) Checked = WithGit ? "applies (patch, git apply)" : "applies (patch)";
    const std::vector<std::string> Ours = {Tool, "-u", Left.toStdString(), Right.toStdString()};
    const std::vector<std::string> Theirs = {Git, "diff", "--no-index", "--minimal", Left.toStdString(),
                                             Right.toStdString()};
    std::vector<double> OurSeconds, GitSeconds;
    long OurKb = -1, GitKb = -1;
    for (int R = 0; R < Runs; ++R) {
      const TMeasuredRun A = RunMeasured(Ours, Report);
      const TMeasuredRun B = RunMeasured(Theirs, Report);
      OurSeconds.push_back(A.Seconds);
      GitSeconds.push_back(B.Seconds);
      OurKb = std::max(OurKb, A.Kb);
      GitKb = std::max(GitKb, B.Kb);
    }
    const double O = Median(OurSeconds), G = Median(GitSeconds);
    std::printf("%-30s %8.3f %8.3f %8.0f %8.0f %7.2f %7.2f  %s\n", Pair.Name, O, G, OurKb / 1024.0, GitKb / 1024.0,
                O / G, double(OurKb) / double(std::max(1L, GitKb)), Checked.c_str());
    std::fflush(stdout);
  }
  return 0;
}
