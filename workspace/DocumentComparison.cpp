// Comparing two complex documents: both sides' texts come from the Tika
// server at the same time, without blocking the window, then the two texts
// are compared like two text files.
#include "AppInfo.h"
#include "CommandError.h"
#include "FileClassification.h"
#include "FormatText.h"
#include "TikaClient.h"
#include "Translate.h"
#include "Workspace.h"

#include "FolderListing.h"

#include <QNetworkAccessManager>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// The two extractions of one document comparison, sent at once; Done runs
// when both have answered. With CompareBytesUnreached, two files that no
// server answered for are compared byte for byte on the pool before Done.
class TDocumentExtraction : public TWaitingCommand {
 public:
  // The texts are Done's to take.
  using TDone = std::function<void(TTikaOutcome& Left, TTikaOutcome& Right,
                                   const std::optional<TByteComparison>& Bytes)>;
  TDocumentExtraction(QThreadPool& Pool, const QString& LeftPath, const QString& RightPath, const TTikaServer& Server,
                      bool CompareBytesUnreached, TDone Done)
      : FDone(std::move(Done)),
        FPool(Pool),
        FLeftPath(LeftPath),
        FRightPath(RightPath),
        FCompareBytesUnreached(CompareBytesUnreached) {
    FMailbox->Context = &FContext;
    FLeft.emplace(FClient, LeftPath, Server,
                  [this](TTikaOutcome Outcome) { SideDone(FLeftOutcome, std::move(Outcome)); });
    FRight.emplace(FClient, RightPath, Server,
                   [this](TTikaOutcome Outcome) { SideDone(FRightOutcome, std::move(Outcome)); });
  }
  ~TDocumentExtraction() override { Cancel(); }

  QString StatusText() const override {
    if (FComparingBytes) return Translate(QStringLiteral("Comparing the files byte for byte..."));
    const bool LeftWaits = !FLeftOutcome, RightWaits = !FRightOutcome;
    if (LeftWaits && RightWaits) return Translate(QStringLiteral("Extracting text: both documents..."));
    if (LeftWaits) return Translate(QStringLiteral("Extracting text: left document..."));
    return Translate(QStringLiteral("Extracting text: right document..."));
  }

  void Cancel() override {
    FDone = nullptr;
    // Both exchanges are aborted and a byte comparison is stopped; nothing of them is reported.
    FLeft.reset();
    FRight.reset();
    FCancelled->store(true);
    FMailbox->Close();
  }

 private:
  void SideDone(std::optional<TTikaOutcome>& Slot, TTikaOutcome&& Outcome) {
    Slot = std::move(Outcome);
    if (Slot->Failure == TTikaFailure::OutOfMemory) {
      // The comparison cannot be made: the other side stops, and both texts go.
      FLeft.reset();
      FRight.reset();
      FLeftOutcome = FRightOutcome = *Slot;
    }
    if (!FLeftOutcome || !FRightOutcome || !FDone) return;
    if (FCompareBytesUnreached && FLeftOutcome->ServerUnreached() && FRightOutcome->ServerUnreached()) {
      CompareBytes();
      return;
    }
    FDone(*FLeftOutcome, *FRightOutcome, std::nullopt);
  }

  void CompareBytes() {
    FComparingBytes = true;
    FPool.start([Cancelled = FCancelled, Mailbox = FMailbox, Left = FLeftPath, Right = FRightPath, this] {
      const auto Text = [](const QString& Path) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(Path.utf16()), std::size_t(Path.size()));
      };
      TByteComparison Bytes;
      Bytes.LeftSize = platform::FileSizeOf(Text(Left));
      Bytes.RightSize = platform::FileSizeOf(Text(Right));
      Bytes.Contents = platform::CompareFileContents(Text(Left), Text(Right), Cancelled.get());
      if (Cancelled->load()) return;
      Mailbox->Post([this, Bytes] {
        if (FDone) FDone(*FLeftOutcome, *FRightOutcome, Bytes);
      });
    });
  }

  // The client goes last: the replies it owns go with it.
  QNetworkAccessManager FClient;
  TDone FDone;
  QThreadPool& FPool;
  const QString FLeftPath, FRightPath;
  const bool FCompareBytesUnreached;
  bool FComparingBytes = false;
  std::optional<TTikaOutcome> FLeftOutcome, FRightOutcome;
  std::optional<TTikaExtraction> FLeft, FRight;
  QObject FContext;
  std::shared_ptr<std::atomic<bool>> FCancelled = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<TResultMailbox> FMailbox = std::make_shared<TResultMailbox>();
};

// What to do when nothing listens at the server's address. The program does
// not start the server, and no installer offers it: the hint names the
// command that starts it on the address's port.
QString StartServerHint(const TTikaServer& Server) {
  const int Port = AddressPort(Server.Address);
  return Translate(QStringLiteral("%s does not start the Tika server. Start it with Java 11 or newer, for example:"))
             .replace(QStringLiteral("%s"), ApplicationTitle()) +
         QStringLiteral("\n    java -jar tika-server-standard-2.9.2.jar --port %1").arg(Port);
}

bool AnyRefused(const TTikaOutcome& Left, const TTikaOutcome& Right) {
  return Left.Failure == TTikaFailure::ConnectionRefused || Right.Failure == TTikaFailure::ConnectionRefused;
}

// A document's text as one comparison side: saved again as UTF-8 with a
// byte-order mark, whatever the document's format.
TLoadedSide DocumentSide(QString&& Text, const QString& Path) {
  TLoadedSide Side;
  // The lines share the text's one block.
  Side.Lines = SplitIntoSharedLines(std::move(Text));
  Side.Form.Encoding = TTextEncoding::Utf8;
  Side.Form.HasBOM = true;
  Side.EncName = QStringLiteral("UTF-8 with BOM");
  Side.FileName = Path;
  Side.FromDocument = true;
  return Side;
}

}  // namespace

void TWorkspace::CompareComplexDocuments(const QString& LeftPath, const QString& RightPath,
                                         const TCommandCompleted& Completed, bool CompareBytesWithoutServer) {
  const TCommandScope Scope(*this);
  if (!CheckTwoFiles(LeftPath, RightPath)) {
    // A check that reports its failure is the comparison's end.
    if (Completed) Completed();
    return;
  }
  if (IsStreamFile(LeftPath) || IsStreamFile(RightPath)) {
    FView.ShowMessage(TMessageKind::Error,
                      Translate(QStringLiteral("A pipe or the null device can be compared as text only.")));
    if (Completed) Completed();
    return;
  }
  BeginWaiting(std::make_unique<TDocumentExtraction>(
      *FCommandPool, LeftPath, RightPath, FTikaServer, CompareBytesWithoutServer,
      [this, LeftPath, RightPath, Completed](TTikaOutcome& Left, TTikaOutcome& Right,
                                             const std::optional<TByteComparison>& Bytes) {
        FinishWaiting([&] {
          if (Bytes && BytesCompared(*Bytes, AnyRefused(Left, Right))) {
            if (Completed) Completed();
            return;
          }
          DocumentsExtracted(Left, Right, LeftPath, RightPath, Completed);
        });
      }));
}

void TWorkspace::DocumentsExtracted(TTikaOutcome& Left, TTikaOutcome& Right, const QString& LeftPath,
                                    const QString& RightPath, const TCommandCompleted& Completed) {
  if (Left.Failure == TTikaFailure::OutOfMemory || Right.Failure == TTikaFailure::OutOfMemory)
    throw ECommandError(Translate(QStringLiteral("Not enough memory to compare these documents.")));
  if (!Left.Ok || !Right.Ok) {
    // The previous contents and their status line stay as they were; the
    // box names each side's outcome.
    FView.SetStatusText(FCommands.StatusBeforeWaiting());
    const QString Report = Translate(QStringLiteral("Comparison failed.")) + QLatin1Char('\n') +
                           (Left.Ok ? QStringLiteral("Left: OK") : QStringLiteral("Left: ") + Left.Error) +
                           QLatin1Char('\n') +
                           (Right.Ok ? QStringLiteral("Right: OK") : QStringLiteral("Right: ") + Right.Error);
    // The hint only where it helps: nothing listened at the address.
    const QString Hint = AnyRefused(Left, Right) ? QStringLiteral("\n\n") + StartServerHint(FTikaServer) : QString();
    FView.ShowMessage(TMessageKind::Warning, Report + Hint);
    if (Completed) Completed();
    return;
  }

  try {
    InstallTextComparison(DocumentSide(std::move(Left.Text), LeftPath),
                          DocumentSide(std::move(Right.Text), RightPath), true);
  } catch (const std::bad_alloc&) {
    throw ECommandError(Translate(QStringLiteral("Not enough memory to compare these documents.")));
  }
  if (!HasDifferences())
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The files are identical.")));
  UpdateStatistics(LineCountPrefix(), true);
  if (Completed) Completed();
}

bool TWorkspace::BytesCompared(const TByteComparison& Bytes, bool Refused) {
  using platform::FileContents;
  if (Bytes.Contents != FileContents::Same && Bytes.Contents != FileContents::Different) return false;
  // The question is answered without the server; the window stays as it was.
  FView.SetStatusText(FCommands.StatusBeforeWaiting());
  if (Bytes.Contents == FileContents::Same) {
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The files are identical.")));
    return true;
  }
  QString Message = Translate(QStringLiteral("The files differ (%1 against %2); they are not text, and no Tika server "
                                             "answered at %3."))
                        .arg(FormatCount(QStringLiteral("%d byte‖%d bytes"), Bytes.LeftSize),
                             FormatCount(QStringLiteral("%d byte‖%d bytes"), Bytes.RightSize),
                             FTikaServer.Address.toString());
  if (Refused) Message += QStringLiteral("\n\n") + StartServerHint(FTikaServer);
  FView.ShowMessage(TMessageKind::Information, Message);
  return true;
}
