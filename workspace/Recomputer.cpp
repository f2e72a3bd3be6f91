#include "Recomputer.h"

#include "RowModel.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

TRecomputer::TRecomputer(TDeliver Deliver) : FDeliver(std::move(Deliver)), FEngine(ComputeDiff) {
  FMailbox->Context = FContext.get();
}

TRecomputer::~TRecomputer() {
  // Jobs still running finish on their own and queue nothing; results
  // already queued go with the context object.
  FNewestJob.cancel();
  FMailbox->Close();
}

void TRecomputer::Start(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  // The job before, if no worker has taken it yet, never starts; one already
  // running is dropped by its number when it comes back.
  FNewestJob.cancel();
  const int JobId = AdvanceJobNumber();
  FNewestJobId = JobId;
  FStale = true;
  // The job's own copies: implicitly shared, so copying is cheap, and the
  // lists detach on this thread when the workspace changes them.
  FNewestJob = QtConcurrent::run(
      QThreadPool::globalInstance(),
      [Engine = FEngine, LeftCopy = Left, RightCopy = Right, Options, JobId, Mailbox = FMailbox,
       Self = this]() -> std::optional<TDiffItems> {
        std::optional<TDiffItems> Items;
        try {
          Items = Engine(LeftCopy, RightCopy, Options);
        } catch (...) {
          // The job ends without a result (memory exhausted, for instance).
          return std::nullopt;
        }
        Mailbox->Post([Self, Result = *Items, JobId] { Self->FDeliver(Result, JobId); });
        return Items;
      });
}

std::optional<TDiffItems> TRecomputer::WaitForNewest() { return FNewestJob.result(); }

void TRecomputer::DropJobs() {
  FNewestJob.cancel();
  FHeldBack.reset();
}
