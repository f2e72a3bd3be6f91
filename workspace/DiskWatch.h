#pragma once
// Watches the files or folders of the comparison shown and reports, once the
// changes have settled, that something on disk may have changed. Several
// changes in quick succession (an editor's save: a temporary file written,
// then renamed over the original) give one report. Each file's folder is
// watched too, so that a file replaced by renaming, or deleted and written
// again, stays watched.

#include "FileIdentity.h"
#include "WorkspaceView.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTimer;

class TDiskWatch {
 public:
  // Settled runs from the event loop, SettleMs after the last change seen.
  explicit TDiskWatch(std::function<void()> Settled);
  ~TDiskWatch();
  TDiskWatch(const TDiskWatch&) = delete;
  TDiskWatch& operator=(const TDiskWatch&) = delete;

  // Watches these files (and the folders that hold them), or these folders,
  // in place of what was watched before. Nothing is watched on a thread
  // without an event loop.
  void WatchFiles(const QStringList& Files);
  void Watch(const QStringList& Files, const QStringList& Folders);
  void Stop();
  bool IsWatching() const { return !FFiles.isEmpty() || !FFolders.isEmpty(); }
  const QStringList& WatchedFiles() const { return FFiles; }

  int SettleMs() const { return FSettleMs; }
  void SetSettleMs(int Ms) { FSettleMs = Ms; }

  static constexpr int DefaultSettleMs = 300;
  static constexpr int MaxSettleMs = 2000;

 private:
  void Changed();
  void Settle();
  // Watches again what has come back (a file replaced by renaming drops out
  // of the watch; a deleted folder does too).
  void Rearm();

  std::function<void()> FSettled;
  std::unique_ptr<QFileSystemWatcher> FWatcher;
  std::unique_ptr<QTimer> FSettleTimer;
  QElapsedTimer FFirstChange;
  QStringList FFiles;
  QStringList FFolders;
  int FSettleMs = DefaultSettleMs;
};

// The notice's text in the current language ("" when it names nothing).
QString DiskChangeNoticeText(const TDiskChangeNotice& Notice);

// What a folder result watches: both roots, the folders that hold its files
// and the files themselves (a file written in place is seen only through its
// own watch), at most MaxWatchedPaths in all, folders first.
inline constexpr qsizetype MaxWatchedPaths = 4096;
struct TWatchPaths {
  QString LeftRoot, RightRoot;
  QStringList Files;
  QStringList Folders;
};
TWatchPaths FolderResultWatchPaths(const QString& LeftRoot, const QStringList& LeftNames, const QString& RightRoot,
                                   const QStringList& RightNames);

// One side's last look at its file: the file read, what it was then on disk
// (a look at the same size and time gives the same verdict, without reading
// it again), the verdict, and what the user chose to ignore.
struct TSideOnDisk {
  QString FileName;
  TFileIdentity Read;
  qint64 CheckedSize = -1;
  QDateTime CheckedWrite;
  TDiskSideChange Verdict = TDiskSideChange::None;
  // The file as it was when its notice was ignored; Recorded false: its deletion was.
  std::optional<TFileIdentity> Ignored;
};

// The side's file now: None when its bytes are those read (or those
// ignored), Changed or Deleted otherwise. Side keeps what the look found.
TDiskSideChange LookAtSideOnDisk(TSideOnDisk& Side);
