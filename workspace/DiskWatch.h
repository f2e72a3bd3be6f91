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
  // Changes were seen that have not settled yet.
  bool IsSettling() const;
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

// One side's last look at its file: the file read, what it was on disk when
// its bytes were last looked at (size, time, and when they were in hand),
// the verdict, and what the user chose to ignore. A later look at the same
// size and time gives the same verdict without reading the bytes again,
// unless those bytes were in hand less than 2 s after the file's time: a
// write within one tick of the file system's clock, or a copy that keeps
// the time (cp -p, touch -r), leaves size and time as they were.
struct TSideOnDisk {
  QString FileName;
  TFileIdentity Read;
  qint64 CheckedSize = -1;
  QDateTime CheckedWrite;
  QDateTime CheckedAt;
  TDiskSideChange Verdict = TDiskSideChange::None;
  // The file as it was when its notice was ignored; Recorded false: its deletion was.
  std::optional<TFileIdentity> Ignored;
  // The ticket of the reading of its bytes whose answer is awaited (0: none).
  int AwaitedBytes = 0;
};

// The side's file now, as far as its size and time tell: None when its
// bytes are those read (or those ignored), Changed or Deleted otherwise.
// NeedsBytes: only the bytes can tell; Verdict is then the last one until
// FileIdentityOnDisk's answer (read off the window's thread) is given to
// SideBytesLookedAt. Side keeps what the look found.
struct TSideLook {
  TDiskSideChange Verdict = TDiskSideChange::None;
  bool NeedsBytes = false;
};
TSideLook LookAtSideOnDisk(TSideOnDisk& Side);
TDiskSideChange SideBytesLookedAt(TSideOnDisk& Side, const TFileIdentity& Disk);

// The side's last look becomes Identity: its size, time and when its bytes were in hand.
void SideCheckedAs(TSideOnDisk& Side, const TFileIdentity& Identity);
