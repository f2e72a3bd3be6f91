// Times the folder comparison with contents compared (CompareFolderTrees as
// the window runs it, pairs of equal size read byte for byte on the shared
// pool) on two trees of 10,000 files and 1 GB each, all sizes equal and 1 %
// of the files different in their last byte, against two peers on the same
// trees in the same run: `diff -rq LEFT RIGHT` and reading every byte once
// (`find LEFT RIGHT -type f -print0 | xargs -0 cat > /dev/null`). Prints
// medians and the ratios, with CPU time (all threads; the peers' as
// children), and then ours with the readers bounded to 2, 8 and the whole
// pool besides the default.
//
//   bench_folder_contents [RUNS] [TREES_FOLDER] [--cold]
//
// The trees are made once in TREES_FOLDER (default: a folder below the
// system's temporary folder, kept for the next run). With --cold the page
// cache is dropped before every timed run (needs root; warm otherwise).
#include "FolderComparison.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int Folders = 100;
constexpr int FilesPerFolder = 100;
constexpr qint64 FileSize = 100 * 1024;  // 10,000 files: 1 GB a tree

bool MakeTree(const QString& Root, bool Right) {
  QByteArray Bytes(FileSize, '\0');
  for (qint64 I = 0; I < FileSize; ++I) Bytes[I] = char('a' + (I * 7) % 26);
  for (int F = 0; F < Folders; ++F) {
    const QString Folder = QStringLiteral("%1/folder %2").arg(Root).arg(F, 3, 10, QLatin1Char('0'));
    if (!QDir().mkpath(Folder)) return false;
    for (int I = 0; I < FilesPerFolder; ++I) {
      const int N = F * FilesPerFolder + I;
      QByteArray File = Bytes;
      File[0] = char('A' + N % 26);
      // Every hundredth file differs in its last byte on the right.
      if (Right && N % 100 == 0) File[FileSize - 1] = '#';
      QFile Out(QStringLiteral("%1/file %2.dat").arg(Folder).arg(I, 3, 10, QLatin1Char('0')));
      if (!Out.open(QIODevice::WriteOnly) || Out.write(File) != File.size()) return false;
    }
  }
  return true;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

bool DropCaches() {
  std::fflush(nullptr);
  if (std::system("sync") != 0) return false;
  FILE* Control = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (!Control) return false;
  const bool Ok = std::fputs("3\n", Control) >= 0;
  return std::fclose(Control) == 0 && Ok;
}

// CPU time in ms, user and system, of this process's threads (RUSAGE_SELF)
// or of its children waited for (RUSAGE_CHILDREN).
double CpuMs(int Who) {
  rusage Usage{};
  getrusage(Who, &Usage);
  return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
         double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

double TimeCommand(const QByteArray& Command, int ExpectedExit) {
  QElapsedTimer Clock;
  Clock.start();
  const int Status = std::system(Command.constData());
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != ExpectedExit) {
    std::fprintf(stderr, "bench_folder_contents: %s exited with %d\n", Command.constData(), Status);
    std::exit(1);
  }
  return double(Clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString Trees =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath() + QStringLiteral("/velmarch-bench-folder-contents");
  const bool Cold = argc > 3 && std::strcmp(argv[3], "--cold") == 0;
  const QString Left = Trees + QStringLiteral("/left"), Right = Trees + QStringLiteral("/right");
  if (!QFileInfo::exists(Trees + QStringLiteral("/complete"))) {
    std::printf("making the trees in %s ...\n", qPrintable(Trees));
    QDir(Trees).removeRecursively();
    if (!MakeTree(Left, false) || !MakeTree(Right, true) ||
        !QFile(Trees + QStringLiteral("/complete")).open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "bench_folder_contents: cannot make the trees in %s\n", qPrintable(Trees));
      return 1;
    }
  }
  if (Cold && !DropCaches()) {
    std::fprintf(stderr, "bench_folder_contents: cannot drop the page cache (root needed); timing warm\n");
    return 1;
  }
  const QByteArray L = "'" + Left.toLocal8Bit() + "'", R = "'" + Right.toLocal8Bit() + "'";
  const QByteArray Diff = "diff -rq " + L + " " + R + " > /dev/null";
  const QByteArray Cat = "find " + L + " " + R + " -type f -print0 | xargs -0 cat > /dev/null";

  auto Ours = [&](int Readers) {
    TFolderCompareControl Control;
    TFolderCompareOptions Options;
    Options.ReadingThreads = Readers;
    QElapsedTimer Clock;
    Clock.start();
    const TFolderComparison Result = CompareFolderTrees(Left, Right, Options, Control);
    const double Ms = double(Clock.nsecsElapsed()) / 1e6;
    qsizetype Different = 0;
    for (const TFolderRow& Item : Result.Rows) Different += Item.Kind == dkDifferent;
    if (Different != Folders * FilesPerFolder / 100 || Result.PairsCompared != Folders * FilesPerFolder) {
      std::fprintf(stderr, "bench_folder_contents: %lld different rows, %lld pairs compared\n", (long long)Different,
                   (long long)Result.PairsCompared);
      std::exit(1);
    }
    return Ms;
  };

  if (!Cold) {  // one untimed round of each warms the caches
    TimeCommand(Diff, 1);
    TimeCommand(Cat, 0);
    Ours(DefaultFolderReadingThreads);
  }
  std::vector<double> OurTimes, DiffTimes, CatTimes, OurCpu, DiffCpu;
  for (int Run = 0; Run < Runs; ++Run) {
    if (Cold) DropCaches();
    const double Children = CpuMs(RUSAGE_CHILDREN);
    DiffTimes.push_back(TimeCommand(Diff, 1));
    DiffCpu.push_back(CpuMs(RUSAGE_CHILDREN) - Children);
    if (Cold) DropCaches();
    CatTimes.push_back(TimeCommand(Cat, 0));
    if (Cold) DropCaches();
    const double Self = CpuMs(RUSAGE_SELF);
    OurTimes.push_back(Ours(DefaultFolderReadingThreads));
    OurCpu.push_back(CpuMs(RUSAGE_SELF) - Self);
  }
  const double Our = Median(OurTimes), DiffMedian = Median(DiffTimes), CatMedian = Median(CatTimes);
  std::printf("page cache: %s; %d files of %lld bytes a tree, 1 %% different; pool threads: %d\n",
              Cold ? "dropped before each run" : "warm", Folders * FilesPerFolder, (long long)FileSize,
              QThreadPool::globalInstance()->maxThreadCount());
  std::printf("CompareFolderTrees (contents): median %.1f ms over %d runs\n", Our, Runs);
  std::printf("diff -rq: median %.1f ms\n", DiffMedian);
  std::printf("cat of every file: median %.1f ms\n", CatMedian);
  std::printf("ratio: %.2f x diff -rq's time (target <= 1.5), %.2f x cat's time (target <= 1)\n", Our / DiffMedian,
              Our / CatMedian);
  std::printf("CPU: ours %.1f ms with %d readers, diff -rq %.1f ms (%.2f x)\n", Median(OurCpu),
              DefaultFolderReadingThreads, Median(DiffCpu), Median(OurCpu) / Median(DiffCpu));
  const int Pool = QThreadPool::globalInstance()->maxThreadCount();
  for (const int Readers : {Pool + 1, 2, 8}) {
    std::vector<double> Wall, Cpu;
    for (int Run = 0; Run < Runs; ++Run) {
      if (Cold) DropCaches();
      const double Self = CpuMs(RUSAGE_SELF);
      Wall.push_back(Ours(Readers));
      Cpu.push_back(CpuMs(RUSAGE_SELF) - Self);
    }
    std::printf("%2d readers%s: median %.1f ms (%.2f x diff -rq's), CPU %.1f ms\n", Readers,
                Readers == Pool + 1 ? " (the whole pool)" : "", Median(Wall), Median(Wall) / DiffMedian, Median(Cpu));
  }
  return 0;
}
