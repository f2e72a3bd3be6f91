// Comparing two complex documents: both sides' texts come from the Tika
// server at the same time, without blocking the window, then the two texts
// are compared like two text files.
#include "AppInfo.h"
#include "FileClassification.h"
#include "FormatText.h"
#include "TikaClient.h"
#include "Translate.h"
#include "Workspace.h"

#include <QNetworkAccessManager>

#include <optional>

namespace {

// The two extractions of one document comparison, sent at once; Done runs
// when both have answered.
class TDocumentExtraction : public TWaitingCommand {
 public:
  using TDone = std::function<void(const TTikaOutcome& Left, const TTikaOutcome& Right)>;
  TDocumentExtraction(const QString& LeftPath, const QString& RightPath, const TTikaServer& Server, TDone Done)
      : FDone(std::move(Done)) {
    FLeft.emplace(FClient, LeftPath, Server, [this](const TTikaOutcome& Outcome) { SideDone(FLeftOutcome, Outcome); });
    FRight.emplace(FClient, RightPath, Server,
                   [this](const TTikaOutcome& Outcome) { SideDone(FRightOutcome, Outcome); });
  }

  QString StatusText() const override {
    const bool LeftWaits = !FLeftOutcome, RightWaits = !FRightOutcome;
    if (LeftWaits && RightWaits) return Translate(QStringLiteral("Extracting text: both documents..."));
    if (LeftWaits) return Translate(QStringLiteral("Extracting text: left document..."));
    return Translate(QStringLiteral("Extracting text: right document..."));
  }

  void Cancel() override {
    FDone = nullptr;
    // Both exchanges are aborted; nothing of them is reported.
    FLeft.reset();
    FRight.reset();
  }

 private:
  void SideDone(std::optional<TTikaOutcome>& Slot, const TTikaOutcome& Outcome) {
    Slot = Outcome;
    if (FLeftOutcome && FRightOutcome && FDone) FDone(*FLeftOutcome, *FRightOutcome);
  }

  // The client goes last: the replies it owns go with it.
  QNetworkAccessManager FClient;
  TDone FDone;
  std::optional<TTikaOutcome> FLeftOutcome, FRightOutcome;
  std::optional<TTikaExtraction> FLeft, FRight;
};

// A document's text as one comparison side: saved again as UTF-8 with a
// byte-order mark, whatever the document's format.
TLoadedSide DocumentSide(const QString& Text, const QString& Path) {
  TLoadedSide Side;
  Side.Lines = SplitIntoLines(Text);
  Side.Form.Encoding = TTextEncoding::Utf8;
  Side.Form.HasBOM = true;
  Side.EncName = QStringLiteral("UTF-8 with BOM");
  Side.FileName = Path;
  Side.FromDocument = true;
  return Side;
}

}  // namespace

void TWorkspace::CompareComplexDocuments(const QString& LeftPath, const QString& RightPath,
                                         const TCommandCompleted& Completed) {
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
      LeftPath, RightPath, FTikaServer,
      [this, LeftPath, RightPath, Completed](const TTikaOutcome& Left, const TTikaOutcome& Right) {
        FinishWaiting([&] { DocumentsExtracted(Left, Right, LeftPath, RightPath, Completed); });
      }));
}

void TWorkspace::DocumentsExtracted(const TTikaOutcome& Left, const TTikaOutcome& Right, const QString& LeftPath,
                                    const QString& RightPath, const TCommandCompleted& Completed) {
  if (!Left.Ok || !Right.Ok) {
    // The previous contents and their status line stay as they were; the
    // box names each side's outcome.
    FView.SetStatusText(FStatusBeforeWaiting);
    const QString Report = Translate(QStringLiteral("Comparison failed.")) + QLatin1Char('\n') +
                           (Left.Ok ? QStringLiteral("Left: OK") : QStringLiteral("Left: ") + Left.Error) +
                           QLatin1Char('\n') +
                           (Right.Ok ? QStringLiteral("Right: OK") : QStringLiteral("Right: ") + Right.Error);
    const QString Hint = Translate(QStringLiteral("Perhaps you opted out of installing TIKA? If so, please reinstall %s "
                                                  "and confirm the TIKA installation when prompted."))
                             .replace(QStringLiteral("%s"), ApplicationTitle());
    FView.ShowMessage(TMessageKind::Warning, Report + QStringLiteral("\n\n") + Hint);
    if (Completed) Completed();
    return;
  }

  InstallTextComparison(DocumentSide(Left.Text, LeftPath), DocumentSide(Right.Text, RightPath));
  if (!HasDifferences())
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The files are identical.")));
  UpdateStatistics(LineCountPrefix(), true);
  if (Completed) Completed();
}
