#pragma once
// What the engine benchmarks share: source-like generated text, files written
// from it, and programs run as processes (wall time, exit status, peak RSS).

#include <QFile>
#include <QString>
#include <QStringList>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace BenchSupport {

using TClock = std::chrono::steady_clock;

inline double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t N = Values.size();
  return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

// Source-like text: indented statements, braces, blank lines and comments,
// with the repetition real code has.
// Median seconds of Runs calls.
inline double TimeMedian(int Runs, const std::function<void()>& Body) {
  std::vector<double> Seconds;
  for (int R = 0; R < Runs; ++R) {
    const auto Start = std::chrono::steady_clock::now();
    Body();
    Seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
  }
  return Median(Seconds);
}

inline QStringList GenerateSource(std::mt19937& Rng, int Lines) {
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
inline QStringList EditSource(std::mt19937& Rng, const QStringList& Base, double Percent) {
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

// The lines in UTF-8, each ended by LineEnd.
inline bool WriteLines(const QString& Path, const QStringList& Lines, const char* LineEnd = "\n") {
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) return false;
  QByteArray Bytes;
  for (const QString& Line : Lines) Bytes += Line.toUtf8() + LineEnd;
  return File.write(Bytes) == Bytes.size();
}

struct TProcessRun {
  double Seconds = 0;
  int Status = -1;
  bool TimedOut = false;  // killed at the time limit
};

// Runs a program with stdout and stderr to /dev/null; wall time and exit
// status. With a time limit (seconds, 0: none) the program and whatever it
// started are killed when it is reached.
inline TProcessRun RunProcess(const std::vector<std::string>& Args, double TimeLimit = 0) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP);  // a group of its own, to be killed whole
  posix_spawnattr_setpgroup(&Attributes, 0);
  TProcessRun Run;
  const auto Start = TClock::now();
  pid_t Pid = 0;
  const int Spawned = posix_spawn(&Pid, Argv[0], &Actions, &Attributes, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  posix_spawnattr_destroy(&Attributes);
  if (Spawned != 0) return Run;
  int Status = 0;
  if (TimeLimit <= 0) {
    waitpid(Pid, &Status, 0);
  } else {
    while (waitpid(Pid, &Status, WNOHANG) == 0) {
      if (std::chrono::duration<double>(TClock::now() - Start).count() > TimeLimit) {
        kill(-Pid, SIGKILL);
        waitpid(Pid, &Status, 0);
        Run.TimedOut = true;
        break;
      }
      usleep(2000);
    }
  }
  Run.Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
  Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

// The run's figures with its peak RSS in KiB, measured by GNU time from its
// own small process: a child spawned straight from this large process would
// inherit this process's high-water mark at exec. Kb is -1 when time is
// missing; Status is then the program's own.
struct TMeasuredRun {
  double Seconds = 0;
  int Status = -1;
  long Kb = -1;
  bool TimedOut = false;
};

inline TMeasuredRun RunMeasured(const std::vector<std::string>& Args, const QString& ReportPath,
                                double TimeLimit = 0) {
  if (access("/usr/bin/time", X_OK) != 0) {
    const TProcessRun Run = RunProcess(Args, TimeLimit);
    return {Run.Seconds, Run.Status, -1, Run.TimedOut};
  }
  std::vector<std::string> Timed = {"/usr/bin/time", "-f", "%M", "-o", ReportPath.toStdString()};
  Timed.insert(Timed.end(), Args.begin(), Args.end());
  const TProcessRun Run = RunProcess(Timed, TimeLimit);  // time exits with the program's status
  TMeasuredRun Measured{Run.Seconds, Run.Status, -1, Run.TimedOut};
  if (Run.TimedOut) return Measured;
  QFile Report(ReportPath);
  if (!Report.open(QIODevice::ReadOnly)) return Measured;
  bool Ok = false;
  // time writes a note before the figure when the program's exit status is not 0.
  const long Kb = Report.readAll().trimmed().split('\n').last().trimmed().toLong(&Ok);
  if (Ok) Measured.Kb = Kb;
  return Measured;
}

inline long PeakRssKb(const std::vector<std::string>& Args, const QString& ReportPath) {
  return RunMeasured(Args, ReportPath).Kb;
}

inline std::string FindOnPath(const char* Name) {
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

}  // namespace BenchSupport
