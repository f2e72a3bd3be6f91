// Times the folder comparison (both walks, the locale's case-insensitive
// order, the merge; then also the workspace's CompareFolders, which installs
// the rows, with a view that shows nothing) on two trees of 100,000 files in 1,000 folders each,
// against `find LEFT RIGHT -type f -printf '%s %T@\n' > /dev/null` on the
// same trees in the same run, and prints medians and the ratio. Then the
// same trees with contents compared, with the readers bounded to 2, 4 (the
// default), 8 and the whole pool, against `diff -rq LEFT RIGHT`: wall time
// and CPU time (all threads; diff's as a child) of each.
//
//   bench_folders [RUNS] [TREES_FOLDER]
//
// The trees are made once in TREES_FOLDER (default: a folder below the
// system's temporary folder, kept for the next run). The right tree lacks
// every 97th file, holds a few of its own and has every 101st file one byte
// longer, so every kind of row occurs.
#include "FolderComparison.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QThreadPool>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Folders = 1000;
constexpr int FilesPerFolder = 100;

bool MakeTree(const QString& Root, bool Right) {
  QByteArray Bytes(64, 'x');
  for (int F = 0; F < Folders; ++F) {
    const QString Folder = QStringLiteral("%1/Folder %2").arg(Root).arg(F, 4, 10, QLatin1Char('0'));
    if (!QDir().mkpath(Folder)) return false;
    for (int I = 0; I < FilesPerFolder; ++I) {
      const int N = F * FilesPerFolder + I;
      if (Right && N % 97 == 0) continue;
      QFile File(QStringLiteral("%1/Report_%2 file.txt").arg(Folder).arg(I, 3, 10, QLatin1Char('0')));
      if (!File.open(QIODevice::WriteOnly)) return false;
      File.write(Bytes.constData(), 10 + N % 13 + (Right && N % 101 == 0 ? 1 : 0));
    }
    if (Right && F % 100 == 0) {
      QFile Extra(QStringLiteral("%1/right only.txt").arg(Folder));
      if (!Extra.open(QIODevice::WriteOnly)) return false;
    }
  }
  return true;
}

// A view that shows nothing: the workspace's part of the comparison alone.
class TSilentView : public IWorkspaceView {
 public:
  bool ShowMessage(TMessageKind, const QString&) override { return true; }
  void Beep() override {}
  void SetCursor(TCursorKind) override {}
  void SetCommandEnabled(TWorkspaceCommand, bool) override {}
  bool IsGettingStartedVisible() const override { return false; }
  void HideGettingStarted() override {}
  void SetStatusText(const QString&) override {}
  void GridRowsChanged() override {}
  int GridSelectedRow() const override { return 1; }
  int GridSelectedCol() const override { return 1; }
  int GridTopRow() const override { return 1; }
  void SetGridSelection(int, int) override {}
  void SetGridTopRow(int) override {}
};

// CPU time in ms, user and system, of this process's threads (RUSAGE_SELF)
// or of its children waited for (RUSAGE_CHILDREN).
double CpuMs(int Who) {
  rusage Usage{};
  getrusage(Who, &Usage);
  return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
         double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString Trees = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath() + QStringLiteral("/velmarch-bench-folders");
  const QString Left = Trees + QStringLiteral("/left"), Right = Trees + QStringLiteral("/right");
  if (!QFileInfo::exists(Trees + QStringLiteral("/complete"))) {
    std::printf("making the trees in %s ...\n", qPrintable(Trees));
    QDir(Trees).removeRecursively();
    if (!MakeTree(Left, false) || !MakeTree(Right, true) || !QFile(Trees + QStringLiteral("/complete")).open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "bench_folders: cannot make the trees in %s\n", qPrintable(Trees));
      return 1;
    }
  }
  std::printf("collation locale: %s\n", qPrintable(QLocale().name()));

  const QByteArray Find = "find '" + Left.toLocal8Bit() + "' '" + Right.toLocal8Bit() +
                          "' -type f -printf '%s %T@\\n' > /dev/null";
  // One untimed round of each warms the file system's caches.
  if (std::system(Find.constData()) != 0) return 1;
  // Sizes and times only, as find: the contents are timed in bench_folder_contents.
  const TFolderCompareOptions SizesOnly{false};
  TFolderComparison Result = CompareFolderTrees(Left, Right, {}, {}, SizesOnly);

  TSilentView View;
  TWorkspace Workspace(View);
  Workspace.SetFolderCompareOptions(SizesOnly);
  std::vector<double> Ours, Peer, Installed;
  for (int Run = 0; Run < Runs; ++Run) {
    QElapsedTimer Clock;
    Clock.start();
    if (std::system(Find.constData()) != 0) return 1;
    Peer.push_back(double(Clock.nsecsElapsed()) / 1e6);
    Clock.start();
    Result = CompareFolderTrees(Left, Right, {}, {}, SizesOnly);
    Ours.push_back(double(Clock.nsecsElapsed()) / 1e6);
    Clock.start();
    // The walk runs on a worker; the rows are installed from the event loop.
    Workspace.CompareFolders(Left, Right);
    while (Workspace.IsCommandRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Installed.push_back(double(Clock.nsecsElapsed()) / 1e6);
  }
  qsizetype Kinds[4] = {};
  for (const TFolderRow& Item : Result.Rows) ++Kinds[Item.Kind];
  std::printf("files: %lld left, %lld right; rows: %lld equal, %lld left only, %lld right only, %lld different\n",
              (long long)Result.LeftFileCount, (long long)Result.RightFileCount, (long long)Kinds[dkEqual],
              (long long)Kinds[dkLeftOnly], (long long)Kinds[dkRightOnly], (long long)Kinds[dkDifferent]);
  const double OurMedian = Median(Ours), PeerMedian = Median(Peer);
  std::printf("CompareFolderTrees: median %.1f ms over %d runs\n", OurMedian, Runs);
  std::printf("find -printf '%%s %%T@': median %.1f ms\n", PeerMedian);
  std::printf("ratio: %.2f x find's time (target <= 2)\n", OurMedian / PeerMedian);
  std::printf("TWorkspace::CompareFolders (the same and the rows installed): median %.1f ms, %.2f x find's time\n",
              Median(Installed), Median(Installed) / PeerMedian);

  // Contents compared: the readers bounded, against diff -rq.
  const QByteArray Diff = "diff -rq '" + Left.toLocal8Bit() + "' '" + Right.toLocal8Bit() + "' > /dev/null";
  std::vector<double> DiffWall, DiffCpu;
  for (int Run = 0; Run < Runs; ++Run) {
    const double Cpu = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer Clock;
    Clock.start();
    if (std::system(Diff.constData()) == -1) return 1;
    DiffWall.push_back(double(Clock.nsecsElapsed()) / 1e6);
    DiffCpu.push_back(CpuMs(RUSAGE_CHILDREN) - Cpu);
  }
  std::printf("contents compared: diff -rq: median %.1f ms, CPU %.1f ms\n", Median(DiffWall), Median(DiffCpu));
  const int Pool = QThreadPool::globalInstance()->maxThreadCount();
  for (const int Readers : {Pool + 1, 2, DefaultFolderReadingThreads, 8}) {
    TFolderCompareOptions Contents;
    Contents.ReadingThreads = Readers;
    std::vector<double> Wall, Cpu;
    for (int Run = 0; Run < Runs; ++Run) {
      const double Before = CpuMs(RUSAGE_SELF);
      QElapsedTimer Clock;
      Clock.start();
      TFolderCompareControl Control;
      Result = CompareFolderTrees(Left, Right, Contents, Control);
      Wall.push_back(double(Clock.nsecsElapsed()) / 1e6);
      Cpu.push_back(CpuMs(RUSAGE_SELF) - Before);
    }
    std::printf("contents compared, %2d readers%s: median %.1f ms (%.2f x diff -rq's), CPU %.1f ms (%.2f x)\n", Readers,
                Readers == Pool + 1 ? " (the whole pool)" : Readers == DefaultFolderReadingThreads ? " (default)" : "",
                Median(Wall), Median(Wall) / Median(DiffWall), Median(Cpu), Median(Cpu) / Median(DiffCpu));
  }
  return 0;
}
