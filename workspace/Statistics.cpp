// The status line and the summary box after a comparison.
#include "Workspace.h"

#include "FormatText.h"
#include "Translate.h"

#include <algorithm>

void TWorkspace::UpdateStatistics(const QString& Prefix, bool ShowSummary) {
  const auto Total = std::int64_t(FDiffItems.size());
  if (Total == 0) {
    FView.SetStatusText(Prefix + QLatin1Char(' ') + Translate(QStringLiteral("No comparable lines.")));
    return;
  }
  // Every non-equal row counts once, whatever its kind; rows the blank-line
  // rule made equal are dkEqual and count as equal.
  const auto Equal = std::int64_t(std::count_if(FDiffItems.begin(), FDiffItems.end(),
                                                [](const TDiffItem& Item) { return Item.Kind == dkEqual; }));
  const std::int64_t Different = Total - Equal;
  const double Percent = double(Equal) * 100.0 / double(Total);

  FView.SetStatusText(
      Prefix + QLatin1Char(' ') +
      FormatText(Translate(QStringLiteral("Equal lines: %d of %d (%.1f%%). Different lines: %d.")),
                 {Equal, Total, Percent, Different}));
  if (!ShowSummary || !FShowSummaryAfterComparison) return;

  const QStringList Summary = {
      Translate(QStringLiteral("Compared:")),
      Prefix,
      FormatText(Translate(QStringLiteral("Equal lines: %d of %d (%.1f%%).")), {Equal, Total, Percent}),
      FormatText(Translate(QStringLiteral("Different lines: %d.")), {Different}),
  };
  FView.ShowMessage(TMessageKind::Information, Summary.join(QLatin1Char('\n')));
}
