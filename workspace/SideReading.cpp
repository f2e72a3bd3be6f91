// Reading both sides of a text comparison on a worker: pipes and the null
// device (read once, whole, a pipe waited for a bounded time), and the empty
// side of a file its folder lacks.
#include "CommandError.h"
#include "FileClassification.h"
#include "Translate.h"
#include "Workspace.h"

#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

struct TSidesOutcome {
  TLoadedSide Left, Right;
  QString Error;  // empty when both sides were read
};

// Reads one side; throws ECommandError.
// Kind: 0 a file, 1 a pipe or the null device, 2 missing, 3 kept (TSideSource's order).
TLoadedSide ReadSide(const QString& Path, int Kind, const std::optional<TLoadedSide>& Kept, int WaitMs,
                     const std::atomic<bool>& Cancelled) {
  TLoadedSide Side;
  switch (Kind) {
    case 0:  // a file
      ReadTextFile(Path, Side);
      Side.FileName = Path;
      break;
    case 1:  // a pipe or the null device
      DecodeTextBytes(Path, ReadStreamFile(Path, WaitMs, &Cancelled), Side.Lines, Side.Form, Side.EncName);
      Side.FileName = Path;
      Side.FromStream = true;
      break;
    case 2:  // absent from its folder: empty
      Side.EncName = QStringLiteral("ANSI/ASCII");
      Side.MissingFileName = Path;
      break;
    default:  // a pipe's text as first read
      Side = *Kept;
      break;
  }
  return Side;
}

// Both sides read on a worker of Pool; Done gets them on the user-interface thread.
class TSideRead : public TWaitingCommand {
 public:
  using TDone = std::function<void(const std::shared_ptr<TSidesOutcome>& Outcome)>;
  TSideRead(QThreadPool& Pool, const QString& LeftPath, int LeftKind, std::optional<TLoadedSide> LeftKept,
            const QString& RightPath, int RightKind, std::optional<TLoadedSide> RightKept, int WaitMs, TDone Done)
      : FDone(std::move(Done)) {
    FMailbox->Context = &FContext;
    Pool.start([Cancelled = FCancelled, Mailbox = FMailbox, LeftPath, LeftKind, LeftKept, RightPath, RightKind,
                RightKept, WaitMs, this] {
      auto Outcome = std::make_shared<TSidesOutcome>();
      try {
        ReadNamingTheSide(true, [&] { Outcome->Left = ReadSide(LeftPath, LeftKind, LeftKept, WaitMs, *Cancelled); });
        ReadNamingTheSide(false,
                          [&] { Outcome->Right = ReadSide(RightPath, RightKind, RightKept, WaitMs, *Cancelled); });
      } catch (const ECommandError& Error) {
        Outcome->Error = Error.Message();
      } catch (const std::bad_alloc&) {
        Outcome->Error = Translate(QStringLiteral("Not enough memory to compare these files."));
      }
      if (Cancelled->load()) return;
      Mailbox->Post([this, Outcome] {
        if (!FDone) return;
        const TDone Done = std::move(FDone);
        FDone = nullptr;
        Done(Outcome);
      });
    });
  }
  ~TSideRead() override { Cancel(); }

  QString StatusText() const override { return Translate(QStringLiteral("Reading the files...")); }

  void Cancel() override {
    FCancelled->store(true);
    FMailbox->Close();
  }

 private:
  TDone FDone;
  QObject FContext;
  std::shared_ptr<std::atomic<bool>> FCancelled = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<TResultMailbox> FMailbox = std::make_shared<TResultMailbox>();
};

}  // namespace

TWorkspace::TSideSource TWorkspace::SideSourceOf(const QString& Path, bool AllowMissing,
                                                 const std::optional<TLoadedSide>& Kept) const {
  TSideSource Source;
  Source.Path = Path;
  if (IsStreamFile(Path)) {
    // A pipe already read gives its text again; the null device is simply empty again.
    if (Kept && Kept->FileName == Path) {
      Source.Kind = TSideSource::TKind::Kept;
      Source.Kept = Kept;
    } else {
      Source.Kind = TSideSource::TKind::Stream;
    }
  } else if (AllowMissing && !IsExistingFile(Path)) {
    Source.Kind = TSideSource::TKind::Missing;
  }
  return Source;
}

void TWorkspace::CompareSidesInBackground(TSideSource Left, TSideSource Right, const TCommandCompleted& Completed) {
  const TCommandScope Scope(*this);
  BeginWaiting(std::make_unique<TSideRead>(
      *FCommandPool, Left.Path, int(Left.Kind), Left.Kept, Right.Path, int(Right.Kind), Right.Kept, FStreamWaitMs,
      [this, Completed](const std::shared_ptr<TSidesOutcome>& Outcome) {
        FinishWaiting([&] {
          if (!Outcome->Error.isEmpty()) throw ECommandError(Outcome->Error);
          SidesRead(std::move(Outcome->Left), std::move(Outcome->Right), Completed);
        });
      }));
}

void TWorkspace::SidesRead(TLoadedSide&& Left, TLoadedSide&& Right, const TCommandCompleted& Completed) {
  InstallTextComparison(std::move(Left), std::move(Right));
  if (!HasDifferences()) FView.ShowMessage(TMessageKind::Information, IdenticalFilesMessage());
  UpdateStatistics(LineCountPrefix(), true);
  if (Completed) Completed();
}
