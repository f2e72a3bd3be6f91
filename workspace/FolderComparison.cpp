// Folder comparison: the walk of each tree through the platform's listing,
// the case-insensitive locale-aware order, and the merge of the two trees.
#include "FolderComparison.h"

#include "FolderListing.h"
#include "FormatText.h"
#include "Translate.h"

#include <QCollator>
#include <QLocale>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <future>
#include <numeric>

namespace {

std::u16string_view PlatformText(const QString& Text) {
  return {reinterpret_cast<const char16_t*>(Text.utf16()), std::size_t(Text.size())};
}

QString FromPlatform(const std::u16string& Text) {
  return QString(reinterpret_cast<const QChar*>(Text.data()), qsizetype(Text.size()));
}

// The user's collation with letter case ignored. Qt's C locale gives no
// case-insensitive sort keys, so there the folded text is the key.
class TNameOrder {
 public:
  TNameOrder() : FPlain(QLocale().language() == QLocale::C) { FCollator.setCaseSensitivity(Qt::CaseInsensitive); }

  TFolderNameKey Key(const QString& Name) const {
    if (FPlain) return {std::nullopt, Name.toCaseFolded()};
    return {FCollator.sortKey(Name), QString()};
  }

 private:
  QCollator FCollator;
  bool FPlain;
};

int CompareKeys(const TFolderNameKey& A, const TFolderNameKey& B) {
  if (A.Collated && B.Collated) return A.Collated->compare(*B.Collated);
  return A.Folded.compare(B.Folded);
}

}  // namespace

TFolderFiles EnumerateFolderFiles(const QString& Root, std::atomic<std::size_t>* FilesFound) {
  std::vector<platform::FolderFileEntry> Entries = platform::ListFolderFiles(PlatformText(Root), FilesFound);
  const TNameOrder Order;
  std::vector<TFolderNameKey> Keys;
  Keys.reserve(Entries.size());
  QStringList Names;
  Names.reserve(qsizetype(Entries.size()));
  for (const auto& Entry : Entries) {
    Names.push_back(FromPlatform(Entry.RelativePath));
    Keys.push_back(Order.Key(Names.back()));
  }

  // Sorted by key; among equal keys the one found first stays.
  std::vector<std::size_t> SortedOrder(Entries.size());
  std::iota(SortedOrder.begin(), SortedOrder.end(), std::size_t(0));
  std::stable_sort(SortedOrder.begin(), SortedOrder.end(),
                   [&](std::size_t A, std::size_t B) { return CompareKeys(Keys[A], Keys[B]) < 0; });

  TFolderFiles Files;
  Files.Names.reserve(Names.size());
  Files.Keys.reserve(Keys.size());
  for (const std::size_t I : SortedOrder) {
    if (!Files.Keys.empty() && CompareKeys(Files.Keys.back(), Keys[I]) == 0) continue;
    Files.Names.push_back(Names[qsizetype(I)]);
    Files.Keys.push_back(std::move(Keys[I]));
    Files.Sizes.push_back(Entries[I].Size);
    Files.LastWriteTimes.push_back(Entries[I].LastWriteTime);
  }
  return Files;
}

qint64 FileSizeOf(const QString& Path) { return platform::FileSizeOf(PlatformText(Path)); }

TFolderComparison MergeFolderFiles(const TFolderFiles& Left, const TFolderFiles& Right) {
  TFolderComparison Result;
  Result.LeftFileCount = Left.Names.size();
  Result.RightFileCount = Right.Names.size();
  const std::size_t LeftCount = Left.Keys.size(), RightCount = Right.Keys.size();
  Result.Items.reserve(std::max(LeftCount, RightCount));
  const QString Marker = QString::fromUtf16(NewFileMarker);

  std::size_t L = 0, R = 0;
  while (L < LeftCount || R < RightCount) {
    const int Order = L == LeftCount ? 1 : R == RightCount ? -1 : CompareKeys(Left.Keys[L], Right.Keys[R]);
    TDiffItem Item;
    QString LeftCell, RightCell;
    if (Order < 0) {
      Item.LeftIndex = std::int32_t(L);
      Item.Kind = dkLeftOnly;
      LeftCell = Left.Names[qsizetype(L++)];
    } else if (Order > 0) {
      Item.RightIndex = std::int32_t(R);
      Item.Kind = dkRightOnly;
      RightCell = Right.Names[qsizetype(R++)];
    } else {
      // One entry under the left spelling, shown in both cells.
      Item.LeftIndex = std::int32_t(L);
      Item.RightIndex = std::int32_t(R);
      const qint64 LeftSize = Left.Sizes[L], RightSize = Right.Sizes[R];
      Item.Kind = LeftSize >= 0 && LeftSize == RightSize ? dkEqual : dkDifferent;
      LeftCell = RightCell = Left.Names[qsizetype(L)];
      const qint64 LeftTime = Left.LastWriteTimes[L], RightTime = Right.LastWriteTimes[R];
      if (Item.Kind == dkDifferent && LeftTime > 0 && RightTime > 0) {
        if (LeftTime > RightTime) LeftCell += Marker;
        if (RightTime > LeftTime) RightCell += Marker;
      }
      ++L;
      ++R;
    }
    Result.Items.push_back(Item);
    Result.LeftCells.push_back(LeftCell);
    Result.RightCells.push_back(RightCell);
  }
  return Result;
}

TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderWalkProgress& Progress, TFolderWalkPace Pace) {
  std::atomic<std::size_t> FilesFound{0};
  auto Walk = [&FilesFound](const QString& Root) {
    auto Task = std::make_shared<std::packaged_task<TFolderFiles()>>(
        [Root, &FilesFound] { return EnumerateFolderFiles(Root, &FilesFound); });
    std::future<TFolderFiles> Result = Task->get_future();
    QThreadPool::globalInstance()->start([Task] { (*Task)(); });
    return Result;
  };
  std::future<TFolderFiles> LeftFiles = Walk(LeftRoot);
  std::future<TFolderFiles> RightFiles = Walk(RightRoot);

  // Quiet for the first moment; then the count at a steady pace.
  auto NextReport = std::chrono::steady_clock::now() + std::chrono::milliseconds(Pace.QuietMs);
  for (std::future<TFolderFiles>* Side : {&LeftFiles, &RightFiles}) {
    while (Side->wait_until(NextReport) != std::future_status::ready) {
      // At least the interval from this report's start to the next one.
      NextReport = std::chrono::steady_clock::now() + std::chrono::milliseconds(Pace.IntervalMs);
      if (Progress) Progress(qsizetype(FilesFound.load(std::memory_order_relaxed)));
    }
  }
  return MergeFolderFiles(LeftFiles.get(), RightFiles.get());
}

TFolderComparison CompareFolderTrees(const QString& LeftRoot, const QString& RightRoot,
                                     const TFolderCompareOptions& Options, TFolderCompareControl& Control) {
  (void)Options;
  TFolderFiles LeftFiles = EnumerateFolderFiles(LeftRoot, &Control.FilesFound);
  if (Control.Cancelled.load()) return {};
  TFolderFiles RightFiles = EnumerateFolderFiles(RightRoot, &Control.FilesFound);
  if (Control.Cancelled.load()) return {};
  return MergeFolderFiles(LeftFiles, RightFiles);
}

QString FolderCompareProgressText(const TFolderCompareControl& Control) {
  return FolderWalkProgressText(qsizetype(Control.FilesFound.load(std::memory_order_relaxed)));
}

QString FolderStatusText(const TFolderComparison& Comparison) {
  return FormatText(Translate(QStringLiteral("Compared %d files (left folder, including subfolders) vs %d files (right "
                                             "folder, including subfolders).")),
                    {Comparison.LeftFileCount, Comparison.RightFileCount});
}

QString FolderWalkProgressText(qsizetype FilesFound) {
  return FormatText(Translate(QStringLiteral("Reading the folders: %d files found so far...")), {FilesFound});
}
