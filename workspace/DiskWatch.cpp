// The watch over the compared files or folders, with its settling delay.
#include "DiskWatch.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

TDiskWatch::TDiskWatch(std::function<void()> Settled) : FSettled(std::move(Settled)) {}

TDiskWatch::~TDiskWatch() = default;

void TDiskWatch::WatchFiles(const QStringList& Files) {
  QStringList Folders;
  for (const QString& File : Files) {
    const QString Folder = QFileInfo(File).absolutePath();
    if (!Folders.contains(Folder)) Folders.append(Folder);
  }
  Watch(Files, Folders);
}


void TDiskWatch::Stop() {
  FWatcher.reset();
  if (FSettleTimer) FSettleTimer->stop();
  FFiles.clear();
  FFolders.clear();
}

void TDiskWatch::Watch(const QStringList& Files, const QStringList& Folders) {
  Stop();
  // The watch reports through the event loop; a thread without one (a
  // test's or a tool's) has nothing to report to.
  if (!QAbstractEventDispatcher::instance()) return;
  QSet<QString> Seen;
  for (const auto& [From, To] : {std::pair{&Files, &FFiles}, std::pair{&Folders, &FFolders}})
    for (const QString& Path : *From)
      if (!Path.isEmpty() && !Seen.contains(Path)) {
        Seen.insert(Path);
        To->append(Path);
      }
  if (!IsWatching()) return;
  FWatcher = std::make_unique<QFileSystemWatcher>();
  QObject::connect(FWatcher.get(), &QFileSystemWatcher::fileChanged, [this] { Changed(); });
  QObject::connect(FWatcher.get(), &QFileSystemWatcher::directoryChanged, [this] { Changed(); });
  if (!FSettleTimer) {
    FSettleTimer = std::make_unique<QTimer>();
    FSettleTimer->setSingleShot(true);
    QObject::connect(FSettleTimer.get(), &QTimer::timeout, [this] { Settle(); });
  }
  Rearm();
}

void TDiskWatch::Rearm() {
  if (!FWatcher) return;
  QSet<QString> Watched;
  for (const QStringList& Paths : {FWatcher->files(), FWatcher->directories()})
    for (const QString& Path : Paths) Watched.insert(Path);
  QStringList Missing;
  for (const QStringList* Paths : {&FFiles, &FFolders})
    for (const QString& Path : *Paths)
      if (!Watched.contains(Path) && QFileInfo::exists(Path)) Missing.append(Path);
  if (!Missing.isEmpty()) FWatcher->addPaths(Missing);
}

void TDiskWatch::Changed() {
  // Each change starts the delay afresh, so the report follows the last one;
  // a file that changes without pause is reported all the same, at most
  // MaxSettleMs after its first change.
  if (!FSettleTimer->isActive()) FFirstChange.start();
  const qint64 Left = std::max<qint64>(0, MaxSettleMs - FFirstChange.elapsed());
  FSettleTimer->start(int(std::min<qint64>(FSettleMs, Left)));
}

bool TDiskWatch::IsSettling() const { return FSettleTimer && FSettleTimer->isActive(); }

void TDiskWatch::Settle() {
  Rearm();
  if (FSettled) FSettled();
}

namespace {

// Bytes in hand this long after the file's time: a later write shows in the time.
constexpr qint64 TimeTrustedAfterMs = 2000;

}  // namespace

TSideLook LookAtSideOnDisk(TSideOnDisk& Side) {
  const QFileInfo Info(Side.FileName);
  if (!Info.exists()) {
    Side.CheckedSize = -1;
    Side.CheckedWrite = QDateTime();
    const bool DeletionIgnored = Side.Ignored && !Side.Ignored->Recorded;
    return {Side.Verdict = DeletionIgnored ? TDiskSideChange::None : TDiskSideChange::Deleted, false};
  }
  const qint64 Size = Info.size();
  const QDateTime LastWrite = Info.fileTime(QFileDevice::FileModificationTime).toUTC();
  const bool TimeTrusted =
      Side.CheckedAt.isValid() && LastWrite.msecsTo(Side.CheckedAt) >= TimeTrustedAfterMs;
  if (Size == Side.CheckedSize && LastWrite == Side.CheckedWrite && TimeTrusted) return {Side.Verdict, false};
  // Bytes of another size cannot be those read or those ignored: no need to read them.
  const bool MaybeRead = Side.Read.Recorded && Size == Side.Read.Size;
  const bool MaybeIgnored = Side.Ignored && Side.Ignored->Recorded && Size == Side.Ignored->Size;
  if (!MaybeRead && !MaybeIgnored) {
    Side.CheckedSize = Size;
    Side.CheckedWrite = LastWrite;
    Side.CheckedAt = QDateTime();  // decided by the size: the time is not relied on
    return {Side.Verdict = TDiskSideChange::Changed, false};
  }
  return {Side.Verdict, true};
}

TDiskSideChange SideBytesLookedAt(TSideOnDisk& Side, const TFileIdentity& Disk) {
  if (!Disk.Recorded) {
    // Looked at again next time. Gone since the look: the watch reports
    // that once it settles. Unreadable for the moment (still being written, say): changed.
    Side.CheckedSize = -1;
    if (!QFileInfo::exists(Side.FileName)) return Side.Verdict;
    return Side.Verdict = TDiskSideChange::Changed;
  }
  SideCheckedAs(Side, Disk);
  const auto SameBytes = [&Disk](const TFileIdentity& Identity) {
    return Identity.Recorded && Identity.Size == Disk.Size && Identity.Hash == Disk.Hash;
  };
  const bool Quiet = SameBytes(Side.Read) || (Side.Ignored && SameBytes(*Side.Ignored));
  return Side.Verdict = Quiet ? TDiskSideChange::None : TDiskSideChange::Changed;
}

void SideCheckedAs(TSideOnDisk& Side, const TFileIdentity& Identity) {
  Side.CheckedSize = Identity.Size;
  Side.CheckedWrite = Identity.LastWrite;
  Side.CheckedAt = Identity.Taken;
}

TWatchPaths FolderResultWatchPaths(const QString& LeftRoot, const QStringList& LeftNames, const QString& RightRoot,
                                   const QStringList& RightNames) {
  TWatchPaths Paths{LeftRoot, RightRoot, {}, {}};
  QSet<QString> Folders;
  const auto AddFolder = [&](const QString& Folder) {
    if (Paths.Folders.size() < MaxWatchedPaths && !Folders.contains(Folder)) {
      Folders.insert(Folder);
      Paths.Folders.append(Folder);
    }
  };
  QStringList Files;
  for (const auto& [Root, Names] : {std::pair{&LeftRoot, &LeftNames}, std::pair{&RightRoot, &RightNames}}) {
    const QString Top = QDir::cleanPath(QFileInfo(*Root).absoluteFilePath());
    AddFolder(Top);
    for (const QString& Name : *Names) {
      const QString File = Top + QLatin1Char('/') + QDir::fromNativeSeparators(Name);
      AddFolder(QFileInfo(File).absolutePath());
      Files.append(File);
    }
  }
  for (const QString& File : Files) {
    if (Paths.Folders.size() + Paths.Files.size() >= MaxWatchedPaths) break;
    Paths.Files.append(File);
  }
  return Paths;
}
