#include "VersionPages.h"

#include "Translate.h"

#include <QRegularExpression>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Decimal digits without a sign that fit 32 bits.
std::optional<int> WholeNumber(const QString& Text) {
  const QString Trimmed = Text.trimmed();
  static const QRegularExpression Pattern(QStringLiteral("^[0-9]+$"));
  if (!Pattern.match(Trimmed).hasMatch()) return std::nullopt;
  bool Ok = false;
  const int Value = Trimmed.toInt(&Ok);
  if (!Ok) return std::nullopt;
  return Value;
}

}  // namespace

QString DisplayVersion(const QString& Number) {
  if (Number.isEmpty()) return Number;
  QString Shown = Number;
  Shown.insert(Shown.size() - 1, QLatin1Char('.'));
  return Shown;
}

std::optional<TVersionLine> ParseVersionLine(const QString& Line) {
  const qsizetype Slash = Line.indexOf(QLatin1Char('/'));
  if (Slash < 0) return std::nullopt;
  const QString LatestText = Line.left(Slash).trimmed();
  const std::optional<int> Latest = WholeNumber(LatestText);
  const std::optional<int> Minimum = WholeNumber(Line.mid(Slash + 1));
  // A latest version below the oldest one allowed is a server's error, not
  // a reason to lock the user out.
  if (!Latest || !Minimum || *Latest < *Minimum) return std::nullopt;
  return TVersionLine{*Latest, *Minimum, DisplayVersion(LatestText)};
}

QStringList PageLines(const QString& Page) {
  static const QRegularExpression Breaks(QStringLiteral("\r\n|\n|\r"));
  QStringList Lines = Page.split(Breaks);
  // A final line break ends the last line; it does not start another one.
  if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
  return Lines;
}

QStringList ChangeLines(const QString& ChangesPage) {
  QStringList Lines = PageLines(ChangesPage);
  Lines.removeAll(QString());
  return Lines;
}

std::optional<TNewVersionOffer> OfferNewVersion(const QString& VersionPage, const QString& ChangesPage,
                                                int CurrentVersion) {
  const QStringList VersionLines = PageLines(VersionPage);
  if (VersionLines.isEmpty()) return std::nullopt;
  const std::optional<TVersionLine> Version = ParseVersionLine(VersionLines.first());
  if (!Version) return std::nullopt;

  TNewVersionOffer Offer;
  if (Version->MinimumVersionNumber > CurrentVersion) {
    Offer.MustExit = true;
    Offer.NewVersionMessage =
        Translate(QStringLiteral("This version of the software is out of date. You must download the current "
                                 "version %s to continue using the software."))
            .replace(QStringLiteral("%s"), Version->DisplayVersion);
  } else if (Version->LatestVersionNumber > CurrentVersion) {
    Offer.NewVersionMessage = Translate(QStringLiteral("The new version %s is available"))
                                  .replace(QStringLiteral("%s"), Version->DisplayVersion);
  } else {
    return std::nullopt;
  }
  Offer.NewVersionMessage += LineBreak + LineBreak + Translate(QStringLiteral("What's new:")) + LineBreak;
  for (const QString& Line : ChangeLines(ChangesPage)) Offer.NewVersionMessage += Line + LineBreak;
  return Offer;
}
