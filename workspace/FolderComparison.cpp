// Folder comparison: the walk of each tree through the platform's listing,
// the case-insensitive locale-aware order, the merge of the two trees, and
// the comparison of contents on the shared pool.
#include "FolderComparison.h"

#include "Collation.h"
#include "FolderListing.h"
#include "FormatText.h"
#include "PathText.h"
#include "PoolWork.h"
#include "Translate.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <numeric>
#include <thread>

namespace {

std::u16string_view PlatformText(const QString& Text) {
  return {reinterpret_cast<const char16_t*>(Text.utf16()), std::size_t(Text.size())};
}

QString FromPlatform(const std::u16string& Text) {
  return QString(reinterpret_cast<const QChar*>(Text.data()), qsizetype(Text.size()));
}

// The user's collation with letter case ignored. Qt's C locale gives no
// case-insensitive sort keys, and where Qt's sort keys are unsound (equal
// names with unequal keys) they would keep equal names apart, so there the
// folded text alone orders.
class TNameOrder {
 public:
  TNameOrder() : FPlain(QLocale().language() == QLocale::C || !platform::CollationSortKeysAreSound()) {
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
  }

  TFolderNameKey Key(const QString& Name) const {
    if (FPlain) return {std::nullopt, Name.toCaseFolded()};
    return {FCollator.sortKey(Name), Name.toCaseFolded()};
  }

 private:
  QCollator FCollator;
  bool FPlain;
};

// The order of two names; 0 exactly when they differ at most in letter case.
int CompareKeys(const TFolderNameKey& A, const TFolderNameKey& B) {
  if (A.Collated && B.Collated)
    if (const int Order = A.Collated->compare(*B.Collated)) return Order;
  return A.Folded.compare(B.Folded);
}

TFolderEntryKind KindOf(platform::FolderEntryKind Kind) {
  switch (Kind) {
    case platform::FolderEntryKind::UnreadableFolder: return TFolderEntryKind::UnreadableFolder;
    case platform::FolderEntryKind::FolderLink: return TFolderEntryKind::FolderLink;
    case platform::FolderEntryKind::Folder: return TFolderEntryKind::Folder;
    case platform::FolderEntryKind::File: break;
  }
  return TFolderEntryKind::File;
}

TFolderFileType TypeOf(platform::FileType Type) {
  switch (Type) {
    case platform::FileType::Regular: return TFolderFileType::Regular;
    case platform::FileType::Pipe: return TFolderFileType::Pipe;
    case platform::FileType::Device: return TFolderFileType::Device;
    case platform::FileType::Socket: return TFolderFileType::Socket;
    case platform::FileType::Unknown: break;
  }
  return TFolderFileType::Unknown;
}

// A folder's cell and key end in the separator, so that it sorts just before its files.
bool EndsInSeparator(TFolderEntryKind Kind) {
  return Kind == TFolderEntryKind::Folder || Kind == TFolderEntryKind::UnreadableFolder;
}

QString Grouped(std::size_t N) { return QLocale().toString(qulonglong(N)); }

// What one side of a pair or a one-sided entry shows, under its own spelling.
QString CellText(const TFolderFiles& Files, qsizetype I, bool ContentsUnreadable) {
  const TFolderEntryKind Kind = Files.Kinds[std::size_t(I)];
  QString Cell = VisibleFileName(Files.Names[I]);
  switch (Kind) {
    case TFolderEntryKind::Folder:
      return Cell + QDir::separator();
    case TFolderEntryKind::UnreadableFolder:
      return Cell + QDir::separator() + QLatin1Char(' ') + Translate(QStringLiteral("(folder could not be read)"));
    case TFolderEntryKind::FolderLink: {
      const QString Where = Files.ListedAs[I];
      if (Where.isEmpty()) return Cell + QLatin1Char(' ') + Translate(QStringLiteral("(link to the compared folder)"));
      return Cell + QLatin1Char(' ') +
             Translate(QStringLiteral("(link to a folder listed as %s)")).replace(QStringLiteral("%s"), VisibleFileName(Where));
    }
    case TFolderEntryKind::File:
      break;
  }
  switch (Files.Types[std::size_t(I)]) {
    case TFolderFileType::Pipe: return Cell + QLatin1Char(' ') + Translate(QStringLiteral("(named pipe)"));
    case TFolderFileType::Device: return Cell + QLatin1Char(' ') + Translate(QStringLiteral("(device)"));
    case TFolderFileType::Socket: return Cell + QLatin1Char(' ') + Translate(QStringLiteral("(socket)"));
    case TFolderFileType::Regular:
    case TFolderFileType::Unknown: break;
  }
  if (ContentsUnreadable) return Cell + QLatin1Char(' ') + Translate(QStringLiteral("(could not be read)"));
  if (Files.Sizes[std::size_t(I)] < 0) return Cell + QLatin1Char(' ') + Translate(QStringLiteral("(size unknown)"));
  return Cell;
}

// A matched pair before its contents are looked at.
TDiffKind PairKind(const TFolderFiles& Left, std::size_t L, const TFolderFiles& Right, std::size_t R) {
  const TFolderEntryKind Kind = Left.Kinds[L];
  if (Kind != Right.Kinds[R]) return dkDifferent;
  switch (Kind) {
    case TFolderEntryKind::Folder: return dkEqual;  // a folder on both sides is no row
    case TFolderEntryKind::UnreadableFolder: return dkDifferent;  // nothing known about either
    case TFolderEntryKind::FolderLink:
      return Left.ListedAs[qsizetype(L)] == Right.ListedAs[qsizetype(R)] ? dkEqual : dkDifferent;
    case TFolderEntryKind::File: break;
  }
  // Entries of different types are never equal; as with diff, two pipes or
  // two sockets have nothing to compare, and two devices are equal only
  // when they are the same device.
  const TFolderFileType Type = Left.Types[L];
  if (Type != Right.Types[R]) return dkDifferent;
  switch (Type) {
    case TFolderFileType::Pipe:
    case TFolderFileType::Socket: return dkDifferent;
    case TFolderFileType::Device: return Left.DeviceNumbers[L] == Right.DeviceNumbers[R] ? dkEqual : dkDifferent;
    case TFolderFileType::Regular:
    case TFolderFileType::Unknown: break;
  }
  return Left.Sizes[L] >= 0 && Left.Sizes[L] == Right.Sizes[R] ? dkEqual : dkDifferent;
}

// Fills the cells and the newer marks once the kinds are final.
void FillCells(const TFolderFiles& Left, const TFolderFiles& Right, TFolderComparison& Result,
               const std::vector<char>& LeftUnreadable, const std::vector<char>& RightUnreadable) {
  const std::size_t N = Result.Rows.size();
  Result.LeftCells.reserve(qsizetype(N));
  Result.RightCells.reserve(qsizetype(N));
  for (std::size_t I = 0; I < N; ++I) {
    TFolderRow& Item = Result.Rows[I];
    const qsizetype L = Item.LeftIndex, R = Item.RightIndex;
    Result.LeftCells.push_back(L >= 0 ? CellText(Left, L, LeftUnreadable[I]) : QString());
    Result.RightCells.push_back(R >= 0 ? CellText(Right, R, RightUnreadable[I]) : QString());
    if (Item.Kind != dkDifferent || L < 0 || R < 0) continue;
    if (Left.Types[std::size_t(L)] != TFolderFileType::Regular || Right.Types[std::size_t(R)] != TFolderFileType::Regular)
      continue;
    const qint64 LeftTime = Left.LastWriteTimes[std::size_t(L)], RightTime = Right.LastWriteTimes[std::size_t(R)];
    if (LeftTime > 0 && RightTime > 0 && LeftTime != RightTime)
      Item.Newer = LeftTime > RightTime ? TFolderNewer::Left : TFolderNewer::Right;
  }
}

// Rows matched but not yet final, with the two sides' positions.
TFolderComparison MatchFolderFiles(const TFolderFiles& Left, const TFolderFiles& Right, TFolderNameMatch Match) {
  TFolderComparison Result;
  Result.LeftFileCount = Left.FileCount;
  Result.RightFileCount = Right.FileCount;
  Result.UnreadableFolders = Left.UnreadableFolders + Right.UnreadableFolders;
  Result.Excluded = Left.Excluded + Right.Excluded;
  Result.LeftNames = Left.Names;
  Result.RightNames = Right.Names;
  Result.LeftKinds = Left.Kinds;
  Result.RightKinds = Right.Kinds;
  const std::size_t LeftCount = Left.Keys.size(), RightCount = Right.Keys.size();
  Result.Rows.reserve(std::max(LeftCount, RightCount));

  auto LeftOnly = [&](std::size_t L) {
    TFolderRow Item;
    Item.LeftIndex = std::int32_t(L);
    Item.Kind = dkLeftOnly;
    Result.Rows.push_back(Item);
  };
  auto RightOnly = [&](std::size_t R) {
    TFolderRow Item;
    Item.RightIndex = std::int32_t(R);
    Item.Kind = dkRightOnly;
    Result.Rows.push_back(Item);
  };
  auto Pair = [&](std::size_t L, std::size_t R) {
    // A folder on both sides: its files are the rows.
    if (Left.Kinds[L] == TFolderEntryKind::Folder && Right.Kinds[R] == TFolderEntryKind::Folder) return;
    TFolderRow Item;
    Item.LeftIndex = std::int32_t(L);
    Item.RightIndex = std::int32_t(R);
    Item.Kind = PairKind(Left, L, Right, R);
    Result.Rows.push_back(Item);
  };

  // Names that match form a group: where case is ignored, the names that
  // differ only in letter case, found by their folded text (never by the
  // collation's keys, so that a collation whose keys are not exact cannot
  // keep two equal names apart); elsewhere the same name.
  struct TGroup {
    std::vector<std::size_t> L, R;
  };
  std::vector<TGroup> Groups;
  Groups.reserve(std::max(LeftCount, RightCount));
  QHash<QString, std::size_t> GroupOf;
  GroupOf.reserve(qsizetype(LeftCount + RightCount));
  auto GroupFor = [&](const QString& Folded) -> TGroup& {
    auto It = GroupOf.find(Folded);
    if (It == GroupOf.end()) {
      It = GroupOf.insert(Folded, Groups.size());
      Groups.emplace_back();
    }
    return Groups[*It];
  };
  const bool IgnoreCase = Match == TFolderNameMatch::IgnoreCase;
  // A folder's group key ends in the separator, as its sort key does, so a
  // file and a folder of one name stay apart.
  auto GroupKey = [&](const TFolderFiles& Files, std::size_t I) {
    if (IgnoreCase) return Files.Keys[I].Folded;
    return EndsInSeparator(Files.Kinds[I]) ? Files.Names[qsizetype(I)] + QDir::separator() : Files.Names[qsizetype(I)];
  };
  for (std::size_t L = 0; L < LeftCount; ++L) GroupFor(GroupKey(Left, L)).L.push_back(L);
  for (std::size_t R = 0; R < RightCount; ++R) GroupFor(GroupKey(Right, R)).R.push_back(R);

  struct TRow {
    std::ptrdiff_t L, R;
  };
  std::vector<TRow> Rows;
  Rows.reserve(Groups.size());
  for (const TGroup& Group : Groups) {
    if (Group.L.size() <= 1 && Group.R.size() <= 1) {
      // One name on a side at most: they match whatever their case.
      Rows.push_back({Group.L.empty() ? -1 : std::ptrdiff_t(Group.L[0]), Group.R.empty() ? -1 : std::ptrdiff_t(Group.R[0])});
      continue;
    }
    // Several spellings: the same spelling matches, and one left over on
    // each side; the rest stand alone.
    std::vector<std::size_t> LeftOver, RightOver;
    std::vector<bool> RightTaken(Group.R.size(), false);
    for (const std::size_t I : Group.L) {
      std::ptrdiff_t Match = -1;
      for (std::size_t J = 0; J < Group.R.size() && Match < 0; ++J)
        if (!RightTaken[J] && Left.Names[qsizetype(I)] == Right.Names[qsizetype(Group.R[J])]) {
          RightTaken[J] = true;
          Match = std::ptrdiff_t(Group.R[J]);
        }
      if (Match >= 0) Rows.push_back({std::ptrdiff_t(I), Match});
      else LeftOver.push_back(I);
    }
    for (std::size_t J = 0; J < Group.R.size(); ++J)
      if (!RightTaken[J]) RightOver.push_back(Group.R[J]);
    if (LeftOver.size() == 1 && RightOver.size() == 1) {
      Rows.push_back({std::ptrdiff_t(LeftOver[0]), std::ptrdiff_t(RightOver[0])});
    } else {
      for (const std::size_t I : LeftOver) Rows.push_back({std::ptrdiff_t(I), -1});
      for (const std::size_t J : RightOver) Rows.push_back({-1, std::ptrdiff_t(J)});
    }
  }

  // In the collation's order of the spelling shown (the left one for a
  // pair), names that differ only in case by their exact text.
  auto KeyOf = [&](const TRow& Row) -> const TFolderNameKey& {
    return Row.L >= 0 ? Left.Keys[std::size_t(Row.L)] : Right.Keys[std::size_t(Row.R)];
  };
  auto SpellingOf = [&](const TRow& Row) -> const QString& {
    return Row.L >= 0 ? Left.Names[qsizetype(Row.L)] : Right.Names[qsizetype(Row.R)];
  };
  std::sort(Rows.begin(), Rows.end(), [&](const TRow& A, const TRow& B) {
    if (const int Order = CompareKeys(KeyOf(A), KeyOf(B))) return Order < 0;
    return SpellingOf(A).compare(SpellingOf(B)) < 0;
  });
  // A folder one tree lacks is a row, as diff's "Only in" line is: the
  // outermost one only, not each folder inside it (its files are rows).
  QSet<QString> OneSidedFolders[2];
  for (const TRow& Row : Rows) {
    if ((Row.L >= 0) == (Row.R >= 0)) continue;
    const bool OnLeft = Row.L >= 0;
    const TFolderFiles& Files = OnLeft ? Left : Right;
    const std::size_t I = std::size_t(OnLeft ? Row.L : Row.R);
    if (Files.Kinds[I] == TFolderEntryKind::Folder) OneSidedFolders[OnLeft ? 0 : 1].insert(Files.Names[qsizetype(I)]);
  }
  auto InsideOneSided = [&](const TFolderFiles& Files, std::size_t I, const QSet<QString>& Folders) {
    if (Folders.isEmpty() || Files.Kinds[I] != TFolderEntryKind::Folder) return false;
    const QString& Name = Files.Names[qsizetype(I)];
    const qsizetype Cut = Name.lastIndexOf(QDir::separator());
    return Cut > 0 && Folders.contains(Name.left(Cut));
  };
  for (const TRow& Row : Rows) {
    if (Row.L >= 0 && Row.R >= 0) Pair(std::size_t(Row.L), std::size_t(Row.R));
    else if (Row.L >= 0) {
      if (!InsideOneSided(Left, std::size_t(Row.L), OneSidedFolders[0])) LeftOnly(std::size_t(Row.L));
    } else if (!InsideOneSided(Right, std::size_t(Row.R), OneSidedFolders[1])) {
      RightOnly(std::size_t(Row.R));
    }
  }
  return Result;
}

QString FullPath(const QString& Root, const QString& Name) {
  return FromPlatform(platform::JoinPath(PlatformText(Root), PlatformText(Name)));
}

}  // namespace

bool FolderComparisonComplete(const TFolderComparison& Comparison) {
  return Comparison.UnreadableFolders == 0 && Comparison.UnreadableFiles == 0 && !Comparison.Cancelled;
}

TFolderFiles EnumerateFolderFiles(const QString& Root, std::atomic<std::size_t>* FilesFound,
                                  const std::atomic<bool>* Cancelled, TTreeFilter* Exclude) {
  platform::FolderEntryFilter Filter;
  if (Exclude && !Exclude->IsEmpty())
    Filter = [Exclude](std::u16string_view Relative, bool Folder) { return Exclude->Excludes(Relative, Folder); };
  platform::FolderListing Listing = platform::ListFolderFiles(PlatformText(Root), FilesFound, Cancelled, &Filter);
  std::vector<platform::FolderFileEntry>& Entries = Listing.Entries;
  const TNameOrder Order;
  std::vector<TFolderNameKey> Keys;
  Keys.reserve(Entries.size());
  QStringList Names;
  Names.reserve(qsizetype(Entries.size()));
  const QChar Separator = QDir::separator();
  for (const auto& Entry : Entries) {
    Names.push_back(FromPlatform(Entry.RelativePath));
    // A folder sorts just before its files.
    Keys.push_back(Order.Key(EndsInSeparator(KindOf(Entry.Kind)) ? Names.back() + Separator : Names.back()));
  }

  // By key; names that differ only in letter case by their exact text.
  std::vector<std::size_t> SortedOrder(Entries.size());
  std::iota(SortedOrder.begin(), SortedOrder.end(), std::size_t(0));
  std::sort(SortedOrder.begin(), SortedOrder.end(), [&](std::size_t A, std::size_t B) {
    if (const int Order = CompareKeys(Keys[A], Keys[B])) return Order < 0;
    return Names[qsizetype(A)].compare(Names[qsizetype(B)]) < 0;
  });

  TFolderFiles Files;
  Files.Names.reserve(Names.size());
  Files.Keys.reserve(Keys.size());
  Files.Sizes.reserve(Entries.size());
  Files.LastWriteTimes.reserve(Entries.size());
  Files.Kinds.reserve(Entries.size());
  Files.Regular.reserve(Entries.size());
  Files.Types.reserve(Entries.size());
  Files.DeviceNumbers.reserve(Entries.size());
  for (const std::size_t I : SortedOrder) {
    const platform::FolderFileEntry& Entry = Entries[I];
    Files.Names.push_back(Names[qsizetype(I)]);
    Files.Keys.push_back(std::move(Keys[I]));
    Files.Sizes.push_back(Entry.Size);
    Files.LastWriteTimes.push_back(Entry.LastWriteTime);
    Files.Kinds.push_back(KindOf(Entry.Kind));
    Files.Regular.push_back(Entry.Regular);
    Files.Types.push_back(TypeOf(Entry.Type));
    Files.DeviceNumbers.push_back(Entry.DeviceNumber);
    Files.ListedAs.push_back(FromPlatform(Entry.ListedAs));
    if (Entry.Kind == platform::FolderEntryKind::File) ++Files.FileCount;
  }
  Files.UnreadableFolders = qsizetype(Listing.UnreadableFolders);
  Files.Excluded = qsizetype(Listing.Excluded);
  Files.Cancelled = Listing.Cancelled;
  return Files;
}

qint64 FileSizeOf(const QString& Path) { return platform::FileSizeOf(PlatformText(Path)); }

QString VisibleFileName(const QString& Name) {
  // Only names holding a surrogate can hold bytes that are not text; the rest are shown as they are.
  const bool Plain = std::none_of(Name.cbegin(), Name.cend(), [](QChar C) { return C.isSurrogate(); });
  return Plain ? Name : FromPlatform(platform::VisibleFileName(PlatformText(Name)));
}

TFolderNameMatch PlatformNameMatch() {
  return platform::FileNamesIgnoreCase() ? TFolderNameMatch::IgnoreCase : TFolderNameMatch::Exact;
}

TFolderComparison MergeFolderFiles(const TFolderFiles& Left, const TFolderFiles& Right, TFolderNameMatch Match) {
  TFolderComparison Result = MatchFolderFiles(Left, Right, Match);
  const std::vector<char> None(Result.Rows.size(), 0);
  FillCells(Left, Right, Result, None, None);
  return Result;
}

TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderCompareOptions& Options, TFolderCompareControl& Control) {
  TFolderComparison Cancelled;
  Cancelled.Cancelled = true;

  // Both trees at once: one on this thread, the other on the pool when a
  // thread is free, else here afterwards.
  TFolderFiles Sides[2];
  const QString* Roots[2] = {&LeftRoot, &RightRoot};
  const TFolderFilter Exclude(Options.ExcludePatterns);
  const TFolderFilter Include(Options.IncludePatterns);
  auto Walk = [&](std::size_t Side) {
    TTreeFilter Filter(*Roots[Side], Exclude, Include, Options.UseGitIgnore);
    Sides[Side] = EnumerateFolderFiles(*Roots[Side], &Control.FilesFound, &Control.Cancelled, &Filter);
  };
  ForEachOnPool(2, Walk);
  if (Control.Cancelled.load() || Sides[0].Cancelled || Sides[1].Cancelled) return Cancelled;
  const TFolderFiles& Left = Sides[0];
  const TFolderFiles& Right = Sides[1];

  TFolderComparison Result = MatchFolderFiles(Left, Right, Options.NameMatch);
  std::vector<char> LeftUnreadable(Result.Rows.size(), 0), RightUnreadable(Result.Rows.size(), 0);

  // Pairs of regular files of the same size (empty ones are equal as they are).
  std::vector<std::size_t> Pending;
  for (std::size_t I = 0; I < Result.Rows.size(); ++I) {
    const TFolderRow& Item = Result.Rows[I];
    if (Item.Kind != dkEqual || Item.LeftIndex < 0 || Item.RightIndex < 0) continue;
    const std::size_t L = std::size_t(Item.LeftIndex), R = std::size_t(Item.RightIndex);
    if (Left.Kinds[L] == TFolderEntryKind::File && Left.Regular[L] && Right.Regular[R] && Left.Sizes[L] > 0 &&
        Left.Types[L] == TFolderFileType::Regular)
      Pending.push_back(I);
  }
  if (!Options.CompareContents) Result.PairsEqualBySize = qsizetype(Pending.size());
  if (Options.CompareContents) {
    Control.PairsToCompare.store(Pending.size());
    std::vector<platform::FileContents> Outcomes(Pending.size(), platform::FileContents::Same);
    auto ComparePair = [&](std::size_t P) {
      if (Control.Cancelled.load(std::memory_order_relaxed)) {
        Outcomes[P] = platform::FileContents::Cancelled;
        return;
      }
      const TFolderRow& Item = Result.Rows[Pending[P]];
      const QString LeftPath = FullPath(LeftRoot, Left.Names[Item.LeftIndex]);
      const QString RightPath = FullPath(RightRoot, Right.Names[Item.RightIndex]);
      Outcomes[P] = platform::CompareFileContents(PlatformText(LeftPath), PlatformText(RightPath), &Control.Cancelled);
      Control.PairsCompared.fetch_add(1, std::memory_order_relaxed);
    };
    const std::size_t Readers = std::size_t(std::max(1, Options.ReadingThreads));
    ForEachOnPool(Pending.size(), ComparePair, Readers - 1);
    if (Control.Cancelled.load()) return Cancelled;
    for (std::size_t P = 0; P < Pending.size(); ++P) {
      const std::size_t I = Pending[P];
      switch (Outcomes[P]) {
        case platform::FileContents::Same:
          break;
        case platform::FileContents::Different:
          Result.Rows[I].Kind = dkDifferent;
          break;
        case platform::FileContents::LeftUnreadable:
          Result.Rows[I].Kind = dkDifferent;
          LeftUnreadable[I] = 1;
          ++Result.UnreadableFiles;
          break;
        case platform::FileContents::RightUnreadable:
          Result.Rows[I].Kind = dkDifferent;
          RightUnreadable[I] = 1;
          ++Result.UnreadableFiles;
          break;
        case platform::FileContents::BothUnreadable:
          Result.Rows[I].Kind = dkDifferent;
          LeftUnreadable[I] = RightUnreadable[I] = 1;
          Result.UnreadableFiles += 2;
          break;
        case platform::FileContents::Cancelled:
          return Cancelled;
      }
    }
    Result.PairsCompared = qsizetype(Pending.size());
  }
  FillCells(Left, Right, Result, LeftUnreadable, RightUnreadable);
  return Result;
}

TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderWalkProgress& Progress, TFolderWalkPace Pace,
                                     const TFolderCompareOptions& Options) {
  TFolderCompareControl Control;
  // On a thread of Qt's own: the walk starts pool work, which gives a
  // foreign thread Qt's adopted-thread data, and on Windows (MinGW) that
  // data's clean-up crashed as a std::async thread ended.
  std::packaged_task<TFolderComparison()> Task(
      [&] { return CompareFolderTrees(LeftRoot, RightRoot, Options, Control); });
  std::future<TFolderComparison> Result = Task.get_future();
  const std::unique_ptr<QThread> Worker(QThread::create([&Task] { Task(); }));
  Worker->start();

  // Quiet for the first moment; then the count at a steady pace.
  auto NextReport = std::chrono::steady_clock::now() + std::chrono::milliseconds(Pace.QuietMs);
  while (Result.wait_until(NextReport) != std::future_status::ready) {
    // A wait may end before its time (seen under a loaded sanitizer run): the pace holds all the same.
    if (std::chrono::steady_clock::now() < NextReport) continue;
    // At least the interval from this report's start to the next one.
    NextReport = std::chrono::steady_clock::now() + std::chrono::milliseconds(Pace.IntervalMs);
    if (Progress) Progress(qsizetype(Control.FilesFound.load(std::memory_order_relaxed)));
  }
  Worker->wait();
  return Result.get();
}

QString FolderCompareProgressText(const TFolderCompareControl& Control) {
  const std::size_t ToCompare = Control.PairsToCompare.load(std::memory_order_relaxed);
  if (ToCompare > 0)
    return TranslateCount(QStringLiteral("Comparing contents: %1 of %2 pair…‖Comparing contents: %1 of %2 pairs…"),
                          qint64(ToCompare))
        .arg(Grouped(Control.PairsCompared.load(std::memory_order_relaxed)), Grouped(ToCompare));
  return Translate(QStringLiteral("Listing files: %1 found…")).arg(Grouped(Control.FilesFound.load(std::memory_order_relaxed)));
}

QString FolderStatusText(const TFolderComparison& Comparison) {
  QString Text = Translate(QStringLiteral("Compared %1 vs %2."))
                     .arg(FormatCount(QStringLiteral("%d file (left folder, including subfolders)‖%d files (left "
                                                     "folder, including subfolders)"),
                                      Comparison.LeftFileCount),
                          FormatCount(QStringLiteral("%d file (right folder, including subfolders)‖%d files (right "
                                                     "folder, including subfolders)"),
                                      Comparison.RightFileCount));
  if (Comparison.UnreadableFolders > 0)
    Text += QLatin1Char(' ') +
            FormatCount(QStringLiteral("%d folder could not be read.‖%d folders could not be read."),
                        Comparison.UnreadableFolders);
  if (Comparison.UnreadableFiles > 0)
    Text += QLatin1Char(' ') +
            FormatCount(QStringLiteral("%d file could not be read.‖%d files could not be read."),
                        Comparison.UnreadableFiles);
  if (Comparison.Excluded > 0)
    Text += QLatin1Char(' ') +
            TranslateCount(QStringLiteral("%1 entry hidden by the filters.‖%1 entries hidden by the filters."),
                           qint64(Comparison.Excluded))
                .arg(QLocale().toString(qlonglong(Comparison.Excluded)));
  return Text;
}

QString FolderWalkProgressText(qsizetype FilesFound) {
  return FormatCount(QStringLiteral("Reading the folders: %d file found so far...‖Reading the folders: %d files found "
                                    "so far..."),
                     FilesFound);
}
