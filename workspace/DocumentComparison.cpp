// Comparing two complex documents: each side's text comes from the Tika
// server, then the two texts are compared like two text files.
#include "AppInfo.h"
#include "FormatText.h"
#include "TikaClient.h"
#include "Translate.h"
#include "Workspace.h"

bool TWorkspace::ExtractSide(const QString& Path, QStringList& Lines, TTextEncoding& Encoding, bool& HasBOM,
                             QString& EncName, QString& Error) {
  QString Text;
  if (!ExtractTextWithTika(Path, Text, Error, FTikaServer)) return false;
  Lines = SplitIntoLines(Text);
  // Saved again as UTF-8 with a byte-order mark, whatever the document's format.
  Encoding = TTextEncoding::Utf8;
  HasBOM = true;
  EncName = QStringLiteral("UTF-8 with BOM");
  return true;
}

void TWorkspace::CompareComplexDocuments(const QString& LeftPath, const QString& RightPath) {
  if (!CheckTwoFiles(LeftPath, RightPath)) return;
  EnterTextMode();
  // The grid must not show the old rows over the emptied lists while the
  // server is asked.
  ClearContentsForNewComparison();

  // Both sides are always tried, so the report can name each outcome.
  QString LeftError, RightError;
  const bool LeftOk = ExtractSide(LeftPath, FLeftLines, FLeftEncoding, FLeftHasBOM, FLeftEncName, LeftError);
  const bool RightOk = ExtractSide(RightPath, FRightLines, FRightEncoding, FRightHasBOM, FRightEncName, RightError);

  if (!LeftOk || !RightOk) {
    FDiffItems.clear();
    FillGrid();
    FView.SetCursor(TCursorKind::Default);
    const QString Report = Translate(QStringLiteral("Comparison failed.")) + QLatin1Char('\n') +
                           (LeftOk ? QStringLiteral("Left: OK") : QStringLiteral("Left: ") + LeftError) +
                           QLatin1Char('\n') +
                           (RightOk ? QStringLiteral("Right: OK") : QStringLiteral("Right: ") + RightError);
    UpdateStatistics(Report, true);
    const QString Hint = Translate(QStringLiteral("Perhaps you opted out of installing TIKA? If so, please reinstall %s "
                                                  "and confirm the TIKA installation when prompted."))
                             .replace(QStringLiteral("%s"), ApplicationTitle());
    FView.ShowMessage(TMessageKind::Warning, Report + QStringLiteral("\n\n") + Hint);
    return;
  }

  FLeftDocumentName = LeftPath;
  FRightDocumentName = RightPath;
  RecomputeDiff();
  if (!HasDifferences())
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The files are identical.")));
  UpdateStatistics(LineCountPrefix(), true);
}
