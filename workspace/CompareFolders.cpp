// The folder comparison in the workspace: the walk on a worker thread with
// its progress read from a timer, then the result installed as the grid's rows.
#include "FolderComparison.h"
#include "Translate.h"
#include "Workspace.h"

#include <QThreadPool>

#include <memory>

namespace {

// One folder comparison on a worker of Pool: the trees are walked and
// matched there, the progress lies in the shared control record, and the
// result is queued back to Done on the user-interface thread.
class TFolderWalk : public TWaitingCommand {
 public:
  // Result is empty when the walk ran out of memory.
  using TDone = std::function<void(const std::shared_ptr<TFolderComparison>& Result)>;
  TFolderWalk(QThreadPool& Pool, const QString& LeftPath, const QString& RightPath,
              const TFolderCompareOptions& Options, TDone Done)
      : FDone(std::move(Done)) {
    FMailbox->Context = &FContext;
    Pool.start([Control = FControl, Mailbox = FMailbox, LeftPath, RightPath, Options, this] {
      auto Result = std::make_shared<TFolderComparison>();
      try {
        *Result = CompareFolderTrees(LeftPath, RightPath, Options, *Control);
      } catch (...) {
        // Memory exhausted, for instance: the command ends without a result.
        Result.reset();
      }
      if (Control->Cancelled.load()) return;
      Mailbox->Post([this, Result] { Delivered(Result); });
    });
  }

  ~TFolderWalk() override {
    FControl->Cancelled = true;
    FMailbox->Close();
  }

  QString StatusText() const override { return FolderCompareProgressText(*FControl); }

  void Cancel() override {
    // The worker ends soon and posts nothing.
    FControl->Cancelled = true;
    FMailbox->Close();
  }

 private:
  void Delivered(const std::shared_ptr<TFolderComparison>& Result) {
    if (!FDone) return;
    const TDone Done = std::move(FDone);
    FDone = nullptr;
    Done(Result);
  }

  TDone FDone;
  QObject FContext;
  std::shared_ptr<TFolderCompareControl> FControl = std::make_shared<TFolderCompareControl>();
  std::shared_ptr<TResultMailbox> FMailbox = std::make_shared<TResultMailbox>();
};

// The names of a tree's files, without its folders: what the result watches.
QStringList FileNamesOf(const QStringList& Names, const std::vector<TFolderEntryKind>& Kinds) {
  QStringList Files;
  Files.reserve(Names.size());
  for (qsizetype I = 0; I < Names.size(); ++I)
    if (Kinds[std::size_t(I)] == TFolderEntryKind::File) Files.append(Names[I]);
  return Files;
}

}  // namespace

void TWorkspace::CompareFolders(const QString& LeftPath, const QString& RightPath, const TCommandCompleted& Completed) {
  const TCommandScope Scope(*this);
  // The old rows stay on screen while the trees are walked; the status line
  // shows how many files have been found.
  BeginWaiting(std::make_unique<TFolderWalk>(*FCommandPool, LeftPath, RightPath, FFolderCompareOptions,
                                             [this, LeftPath, RightPath,
                                              Completed](const std::shared_ptr<TFolderComparison>& Result) {
                                               FinishWaiting([&] {
                                                 if (!Result) throw std::bad_alloc();
                                                 // What the result, once shown, watches.
                                                 FFolderWatch = FolderResultWatchPaths(
                                                     LeftPath, FileNamesOf(Result->LeftNames, Result->LeftKinds),
                                                     RightPath, FileNamesOf(Result->RightNames, Result->RightKinds));
                                                 FolderWalkDone(std::move(*Result), LeftPath, RightPath, Completed);
                                               });
                                             }));
}

void TWorkspace::FolderWalkDone(TFolderComparison&& Result, const QString& LeftRoot, const QString& RightRoot,
                                const TCommandCompleted& Completed) {
  const QString Status = FolderStatusText(Result);
  // Never "identical" while a folder or a file could not be read.
  const bool Complete = FolderComparisonComplete(Result);
  const bool BySize = Result.PairsEqualBySize > 0;
  InstallContents(std::move(Result), LeftRoot, RightRoot, Status);
  FView.SetStatusText(FFolder.StatusLine());
  if (!HasDifferences() && Complete)
    FView.ShowMessage(TMessageKind::Information,
                      BySize ? Translate(QStringLiteral("The folders are identical by size (contents not compared)."))
                             : Translate(QStringLiteral("The folders are identical (no different files).")));
  if (Completed) Completed();
}
