#include "FolderFilter.h"

#include "PathText.h"

#include <QDir>

QString DefaultFolderExcludes() { return QStringLiteral(".git/;.hg/;.svn/"); }

QStringList SplitFolderPatterns(const QString& Text) {
  QStringList Patterns;
  for (const QString& Part : QString(Text).replace(QLatin1Char('\n'), QLatin1Char(';')).split(QLatin1Char(';'))) {
    const QString Pattern = Part.trimmed();
    if (!Pattern.isEmpty() && !Patterns.contains(Pattern)) Patterns.append(Pattern);
  }
  return Patterns;
}

TFolderFilter::TFolderFilter(const QStringList& Patterns) {
  const auto Case = platform::FileNamesIgnoreCase() ? QRegularExpression::CaseInsensitiveOption
                                                    : QRegularExpression::NoPatternOption;
  for (QString Pattern : Patterns) {
    Pattern.replace(QLatin1Char('\\'), QLatin1Char('/'));
    TPattern Compiled;
    Compiled.FoldersOnly = Pattern.endsWith(QLatin1Char('/'));
    while (Pattern.endsWith(QLatin1Char('/'))) Pattern.chop(1);
    if (Pattern.startsWith(QLatin1Char('/'))) Pattern.remove(0, 1);
    if (Pattern.isEmpty()) continue;
    Compiled.WholePath = Pattern.contains(QLatin1Char('/'));
    Compiled.Expression = QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(Pattern, QRegularExpression::DefaultWildcardConversion), Case);
    if (Compiled.Expression.isValid()) FPatterns.push_back(std::move(Compiled));
  }
}

bool TFolderFilter::Excludes(std::u16string_view Relative, bool Folder) const {
  if (FPatterns.empty()) return false;
  QString Path = QString::fromRawData(reinterpret_cast<const QChar*>(Relative.data()), qsizetype(Relative.size()));
  if (platform::PathDelimiter() != u'/') Path = QString(Path).replace(QChar(platform::PathDelimiter()), QLatin1Char('/'));
  const QStringView Name = QStringView(Path).mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
  for (const TPattern& Pattern : FPatterns) {
    if (Pattern.FoldersOnly && !Folder) continue;
    if (Pattern.Expression.match(Pattern.WholePath ? QStringView(Path) : Name).hasMatch()) return true;
  }
  return false;
}
