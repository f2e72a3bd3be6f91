#pragma once
// Comparing two folder trees file by file: both trees are walked, their files
// matched by relative path under a case-insensitive, locale-aware order, and
// each pair judged by size alone; the newer of two different files is marked.
// No file is opened. Free of the workspace: it produces a result that the
// workspace installs.

#include "DiffTypes.h"

#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The order key of one relative path.
struct TFolderNameKey {
  std::optional<QCollatorSortKey> Collated;  // the locale's collation
  QString Folded;                             // case-folded text, for the C locale
};

// One tree's files in order, each name once (the first spelling found wins).
struct TFolderFiles {
  QStringList Names;  // relative paths, parts joined by the platform's separator
  std::vector<TFolderNameKey> Keys;
  std::vector<qint64> Sizes;           // bytes; -1 when unknown
  std::vector<qint64> LastWriteTimes;  // ms since 1970-01-01 UTC; 0 when unknown
};

// What the grid shows after a folder comparison: one item per file of either
// tree, in order, and the texts of its two cells.
struct TFolderComparison {
  TDiffItems Items;  // LeftIndex/RightIndex: positions in the two trees' lists
  QStringList LeftCells;   // the relative path, + " new" when the newer one; empty when absent
  QStringList RightCells;
  qsizetype LeftFileCount = 0;
  qsizetype RightFileCount = 0;
};

// The marker the newer of two different files carries in its cell.
inline constexpr char16_t NewFileMarker[] = u" new";

// Called on the comparing thread while the trees are walked, with the number
// of files found so far: first once the walk has taken QuietMs, then at
// most once every IntervalMs until it is done.
using TFolderWalkProgress = std::function<void(qsizetype FilesFound)>;
struct TFolderWalkPace {
  int QuietMs = 500;
  int IntervalMs = 100;
};

// Every file below Root (hidden and system files too, links followed, a link
// back to a folder being walked not walked again), sorted and without repeats.
// FilesFound, when given, is raised as files are found.
TFolderFiles EnumerateFolderFiles(const QString& Root, std::atomic<std::size_t>* FilesFound = nullptr);

// The size in bytes of the file at Path; -1 when there is no such file or it is a folder.
qint64 FileSizeOf(const QString& Path);

// The union of the two trees' names in order, with kinds and cell texts.
TFolderComparison MergeFolderFiles(const TFolderFiles& Left, const TFolderFiles& Right);

// Walks both trees (at the same time, on the shared thread pool, while the
// calling thread waits and reports progress) and merges them.
TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderWalkProgress& Progress = {}, TFolderWalkPace Pace = {});

// Shared by a folder comparison running on a worker thread and the window
// that waits for it: the window reads the progress from a timer and may ask
// the comparison to stop.
struct TFolderCompareControl {
  std::atomic<std::size_t> FilesFound{0};      // files listed so far, both trees
  std::atomic<std::size_t> PairsCompared{0};   // pairs of equal size whose contents were compared
  std::atomic<std::size_t> PairsToCompare{0};  // pairs of equal size to compare (known once listed)
  std::atomic<bool> Cancelled{false};          // set by the window; the comparison ends soon
};

struct TFolderCompareOptions {
  bool CompareContents = true;  // pairs of equal size are compared byte for byte
};

// The whole folder comparison on the calling thread (a worker, never the
// user-interface thread): walks both trees, matches them and, with
// CompareContents, compares the contents of pairs of equal size. Returns
// early, with a result to be discarded, once Control.Cancelled is set.
TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderCompareOptions& Options, TFolderCompareControl& Control);

// The status line while a folder comparison runs: the files found, then the
// pairs compared.
QString FolderCompareProgressText(const TFolderCompareControl& Control);

// "Compared %d files (left folder, ...) vs %d files (right folder, ...)." translated and filled.
QString FolderStatusText(const TFolderComparison& Comparison);
// The status line while a long walk runs.
QString FolderWalkProgressText(qsizetype FilesFound);
