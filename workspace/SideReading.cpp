// The one load path of a text comparison: both sides read on a worker
// (files, pipes and the null device, a pipe waited for a bounded time, the
// empty side of a file its folder lacks, a side kept as it is) and aligned
// there, then installed in one step on the user-interface thread.
#include "CommandError.h"
#include "FileClassification.h"
#include "RowModel.h"
#include "Translate.h"
#include "Workspace.h"

#include <QThreadPool>

#include <atomic>
#include <memory>
#include <utility>

namespace {

struct TSidesOutcome {
  TLoadedSide Left, Right;
  TDiffItems Items;
  QString Error;  // empty when both sides were read and aligned
};

// Reads one side; throws ECommandError.
// Kind: 0 a file, 1 a pipe or the null device, 2 missing, 3 kept (TSideSource's order).
TLoadedSide ReadSide(const TTextFileReader& Reader, const QString& Path, int Kind,
                     const std::optional<TLoadedSide>& Kept, int WaitMs, const std::atomic<bool>& Cancelled) {
  TLoadedSide Side;
  switch (Kind) {
    case 0:  // a file
      Reader(Path, Side);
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

// Both sides read and aligned on a worker of Pool; Done gets them on the
// user-interface thread.
class TSideRead : public TWaitingCommand {
 public:
  using TDone = std::function<void(const std::shared_ptr<TSidesOutcome>& Outcome)>;
  struct TSide {
    QString Path;
    int Kind = 0;
    std::optional<TLoadedSide> Kept;
  };
  TSideRead(QThreadPool& Pool, TTextFileReader Reader, TSide LeftSide, TSide RightSide, int WaitMs,
            const TDiffOptions& Options, TDone Done)
      : FDone(std::move(Done)) {
    FMailbox->Context = &FContext;
    Pool.start([Cancelled = FCancelled, Aligning = FAligning, Mailbox = FMailbox, Reader = std::move(Reader),
                L = std::move(LeftSide), R = std::move(RightSide), WaitMs, Options, this] {
      auto Outcome = std::make_shared<TSidesOutcome>();
      try {
        ReadNamingTheSide(true, [&] { Outcome->Left = ReadSide(Reader, L.Path, L.Kind, L.Kept, WaitMs, *Cancelled); });
        ReadNamingTheSide(false,
                          [&] { Outcome->Right = ReadSide(Reader, R.Path, R.Kind, R.Kept, WaitMs, *Cancelled); });
        if (!Cancelled->load()) {
          Aligning->store(true);
          Outcome->Items = ComputeDiff(Outcome->Left.Lines, Outcome->Right.Lines, Options);
        }
      } catch (const ECommandError& Error) {
        Outcome->Error = Error.Message();
      } catch (const std::bad_alloc&) {
        Outcome->Error = Translate(QStringLiteral("Not enough memory to compare these files."));
      } catch (const std::exception& Error) {
        Outcome->Error = QString::fromLocal8Bit(Error.what());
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

  QString StatusText() const override {
    return FAligning->load() ? Translate(QStringLiteral("Comparing the files..."))
                             : Translate(QStringLiteral("Reading the files..."));
  }

  void Cancel() override {
    FCancelled->store(true);
    FMailbox->Close();
  }

 private:
  TDone FDone;
  QObject FContext;
  std::shared_ptr<std::atomic<bool>> FCancelled = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> FAligning = std::make_shared<std::atomic<bool>>(false);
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

void TWorkspace::LoadSides(TSideSource Left, TSideSource Right, TSidesLoaded Loaded) {
  const TCommandScope Scope(*this);
  const auto SideOf = [](TSideSource& Source) {
    return TSideRead::TSide{Source.Path, int(Source.Kind), std::move(Source.Kept)};
  };
  BeginWaiting(std::make_unique<TSideRead>(
      *FCommandPool, FTextFileReader, SideOf(Left), SideOf(Right), FStreamWaitMs, FDiffOptions,
      [this, Loaded = std::move(Loaded), Failed = std::exchange(FLoadFailed, {})](
          const std::shared_ptr<TSidesOutcome>& Outcome) {
        FinishWaiting([&] {
          if (!Outcome->Error.isEmpty()) {
            if (Failed) Failed();
            throw ECommandError(Outcome->Error);
          }
          Loaded(std::move(Outcome->Left), std::move(Outcome->Right), std::move(Outcome->Items));
        });
      }));
}

void TWorkspace::CompareSidesInBackground(TSideSource Left, TSideSource Right, const TCommandCompleted& Completed) {
  LoadSides(std::move(Left), std::move(Right),
            [this, Completed](TLoadedSide&& LeftSide, TLoadedSide&& RightSide, TDiffItems&& Items) {
              InstallContents(TTextComparison{std::move(LeftSide), std::move(RightSide), std::move(Items)});
              FView.SetCursor(TCursorKind::Default);
              if (!HasDifferences()) FView.ShowMessage(TMessageKind::Information, IdenticalFilesMessage());
              UpdateStatistics(LineCountPrefix(), true);
              if (Completed) Completed();
            });
}
