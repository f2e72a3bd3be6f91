#pragma once
// Comparing two folder trees file by file: both trees are walked, their files
// matched by relative path under a case-insensitive, locale-aware order, and
// each pair judged by size and, when asked, by contents; the newer of two
// different files is marked. Free of the workspace: it produces a result that
// the workspace installs.

#include "FolderFilter.h"
#include "RowModel.h"

#include <QCollatorSortKey>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The order key of one relative path.
struct TFolderNameKey {
  std::optional<QCollatorSortKey> Collated;  // the locale's collation (absent in the C locale)
  QString Folded;                             // case-folded text: names match when theirs are equal
};

enum class TFolderEntryKind : std::uint8_t {
  File,
  Folder,            // a folder that was listed; a row only when the other tree lacks it
  UnreadableFolder,  // its files are missing from the result
  FolderLink,        // a link into a folder whose files are listed elsewhere
};

// What a File entry is (a link counts as what it leads to). Entries of
// different types never match; only regular files have contents to compare.
enum class TFolderFileType : std::uint8_t { Unknown, Regular, Pipe, Device, Socket };

// One tree's entries in order: by key, names that differ only in letter
// case next to each other (by their exact text). Every name is kept.
struct TFolderFiles {
  QStringList Names;  // relative paths exactly as the file system has them, parts joined by the separator
  std::vector<TFolderNameKey> Keys;
  std::vector<qint64> Sizes;           // bytes; -1 when unknown
  std::vector<qint64> LastWriteTimes;  // ms since 1970-01-01 UTC; 0 when unknown
  std::vector<TFolderEntryKind> Kinds;
  std::vector<bool> Regular;  // a regular file, whose contents can be read
  std::vector<TFolderFileType> Types;
  std::vector<std::uint64_t> DeviceNumbers;  // a device's number: the same device on both sides is equal
  QStringList ListedAs;       // FolderLink: where that folder's files are listed
  qsizetype FileCount = 0;    // entries that are files
  qsizetype UnreadableFolders = 0;
  qsizetype Excluded = 0;  // entries the exclude patterns left out
  bool Cancelled = false;
};

// How names of the two trees are matched.
enum class TFolderNameMatch : std::uint8_t {
  Exact,       // letter case counts (the file systems of Linux)
  IgnoreCase,  // names that differ only in case are one file (Windows)
};
// The way the file system of this platform matches names.
TFolderNameMatch PlatformNameMatch();

// Which side of a pair is the newer one.
enum class TFolderNewer : std::uint8_t { None, Left, Right };
// Its pane (0 left, 1 right); -1 for none.
constexpr int NewerPane(TFolderNewer Newer) {
  return Newer == TFolderNewer::Left ? 0 : Newer == TFolderNewer::Right ? 1 : -1;
}

// One row of a folder result: an entry of either tree or a pair of them,
// how they compare, and which of two different files is the newer.
struct TFolderRow {
  std::int32_t LeftIndex = -1;  // position in LeftNames; -1 when the left tree lacks the entry
  std::int32_t RightIndex = -1;
  TDiffKind Kind = dkEqual;
  TFolderNewer Newer = TFolderNewer::None;
  friend bool operator==(const TFolderRow&, const TFolderRow&) = default;
};
using TFolderRows = std::vector<TFolderRow>;

// What the grid shows after a folder comparison: one row per entry of
// either tree, in order, and the texts of its two cells.
struct TFolderComparison {
  TFolderRows Rows;
  QStringList LeftCells;   // per row: the relative path as shown, with a note when something is unknown
  QStringList RightCells;  // empty when the side lacks the entry
  QStringList LeftNames;   // each tree's names exactly, to open the files again
  QStringList RightNames;
  std::vector<TFolderEntryKind> LeftKinds;  // per name: what each tree's entry is
  std::vector<TFolderEntryKind> RightKinds;
  qsizetype LeftFileCount = 0;
  qsizetype RightFileCount = 0;
  qsizetype UnreadableFolders = 0;  // both trees, the roots included
  qsizetype UnreadableFiles = 0;    // files whose contents could not be read, both trees
  qsizetype Excluded = 0;           // entries the exclude patterns left out, both trees
  qsizetype PairsCompared = 0;      // pairs whose contents were compared
  qsizetype PairsEqualBySize = 0;   // pairs called equal by their size alone (contents not compared)
  bool Cancelled = false;           // ended early: to be discarded
};

// Nothing was left out: every folder was listed and every file compared.
bool FolderComparisonComplete(const TFolderComparison& Comparison);

// How many threads open and read files at once in a contents comparison.
// More contend in the kernel for the process's table of open files and cost
// CPU time without ending sooner (bench_folder_contents measures it).
inline constexpr int DefaultFolderReadingThreads = 4;

struct TFolderCompareOptions {
  bool CompareContents = true;  // pairs of equal size are compared byte for byte
  TFolderNameMatch NameMatch = PlatformNameMatch();
  // Files and folders left out of the walk (see FolderFilter.h).
  QStringList ExcludePatterns = SplitFolderPatterns(DefaultFolderExcludes());
  // Threads reading contents, the calling one included (at most the shared pool's threads and it).
  int ReadingThreads = DefaultFolderReadingThreads;
};

// Every entry below Root (hidden and system files too, links followed, each
// folder listed once) that Exclude lets through, sorted. FilesFound, when
// given, is raised as files are found; Cancelled, when set, ends the walk soon.
TFolderFiles EnumerateFolderFiles(const QString& Root, std::atomic<std::size_t>* FilesFound = nullptr,
                                  const std::atomic<bool>* Cancelled = nullptr, const TFolderFilter* Exclude = nullptr);

// The size in bytes of the file at Path; -1 when there is no such file or it is a folder.
qint64 FileSizeOf(const QString& Path);

// A name as the file system has it, as shown: bytes that are not text are written as "\xE9".
QString VisibleFileName(const QString& Name);

// The union of the two trees' entries in order, with kinds by size and cell
// texts; each cell shows its own tree's spelling. A folder becomes a row
// only when the other tree lacks it. With IgnoreCase, names match without
// regard to letter case where that is unambiguous: when a tree holds several
// names that differ only in case, only the same spelling matches (and one
// name left over on each side).
TFolderComparison MergeFolderFiles(const TFolderFiles& Left, const TFolderFiles& Right,
                                   TFolderNameMatch Match = PlatformNameMatch());

// Shared by a folder comparison running on a worker thread and the window
// that waits for it: the window reads the progress from a timer and may ask
// the comparison to stop.
struct TFolderCompareControl {
  std::atomic<std::size_t> FilesFound{0};      // files listed so far, both trees
  std::atomic<std::size_t> PairsCompared{0};   // pairs of equal size whose contents were compared
  std::atomic<std::size_t> PairsToCompare{0};  // pairs of equal size to compare (known once listed)
  std::atomic<bool> Cancelled{false};          // set by the window; the comparison ends soon
};

// The whole folder comparison on the calling thread (a worker, never the
// user-interface thread; a thread of the shared pool will do): walks both
// trees, matches them and, with CompareContents, compares the contents of
// pairs of equal size on the shared pool. The calling thread takes part in
// the work, so it never waits for pool threads that are busy elsewhere.
// Returns early, with Cancelled set and a result to be discarded, once
// Control.Cancelled is set.
TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderCompareOptions& Options, TFolderCompareControl& Control);

// Called on the comparing thread while the trees are walked, with the number
// of files found so far: first once the walk has taken QuietMs, then at
// most once every IntervalMs until it is done.
using TFolderWalkProgress = std::function<void(qsizetype FilesFound)>;
struct TFolderWalkPace {
  int QuietMs = 500;
  int IntervalMs = 100;
};

// The same comparison on a thread of its own while the calling thread waits
// and reports progress.
TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderWalkProgress& Progress = {}, TFolderWalkPace Pace = {},
                                     const TFolderCompareOptions& Options = {});

// The status line while a folder comparison runs: the files found, then the
// pairs compared.
QString FolderCompareProgressText(const TFolderCompareControl& Control);

// "Compared %d files (left folder, ...) vs %d files (right folder, ...)." translated
// and filled, and what could not be read.
QString FolderStatusText(const TFolderComparison& Comparison);
// The status line while a long walk runs.
QString FolderWalkProgressText(qsizetype FilesFound);
