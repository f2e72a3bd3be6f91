#include "FolderFilter.h"

#include "PathText.h"
#include "SharedReadFile.h"

#include <QDir>

namespace {

QRegularExpression::PatternOptions NameCase() {
  return platform::FileNamesIgnoreCase() ? QRegularExpression::CaseInsensitiveOption
                                         : QRegularExpression::NoPatternOption;
}

QString WithSlashes(std::u16string_view Relative) {
  QString Path(reinterpret_cast<const QChar*>(Relative.data()), qsizetype(Relative.size()));
  if (platform::PathDelimiter() != u'/') Path.replace(QChar(platform::PathDelimiter()), QLatin1Char('/'));
  return Path;
}

// A git pattern (without its "!", leading and trailing "/") as an expression over the whole path.
QString GitPatternExpression(const QString& Pattern) {
  QString Out;
  const qsizetype N = Pattern.size();
  for (qsizetype I = 0; I < N; ++I) {
    const QChar C = Pattern[I];
    if (C == QLatin1Char('\\') && I + 1 < N) {
      Out += QRegularExpression::escape(QString(Pattern[++I]));
    } else if (C == QLatin1Char('*') && I + 1 < N && Pattern[I + 1] == QLatin1Char('*')) {
      const bool AtStart = I == 0 || Pattern[I - 1] == QLatin1Char('/');
      const qsizetype After = I + 2;
      if (AtStart && After < N && Pattern[After] == QLatin1Char('/')) {
        Out += QStringLiteral("(?:.*/)?");  // "**/": any folders, none included
        I = After;
      } else if (AtStart && After == N) {
        Out += QStringLiteral(".*");  // "/**": everything inside
        I = After - 1;
      } else {
        Out += QStringLiteral("[^/]*");
        I = After - 1;
      }
    } else if (C == QLatin1Char('*')) {
      Out += QStringLiteral("[^/]*");
    } else if (C == QLatin1Char('?')) {
      Out += QStringLiteral("[^/]");
    } else if (C == QLatin1Char('[')) {
      const qsizetype Close = Pattern.indexOf(QLatin1Char(']'), I + 2);
      if (Close < 0) {
        Out += QStringLiteral("\\[");
        continue;
      }
      QString Set = Pattern.mid(I + 1, Close - I - 1);
      if (Set.startsWith(QLatin1Char('!'))) Set[0] = QLatin1Char('^');
      Set.replace(QLatin1String("\\"), QLatin1String("\\\\"));
      Out += QLatin1Char('[') + Set + QLatin1Char(']');
      I = Close;
    } else {
      Out += QRegularExpression::escape(QString(C));
    }
  }
  return QRegularExpression::anchoredPattern(Out);
}

}  // namespace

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
  for (QString Pattern : Patterns) {
    Pattern.replace(QLatin1Char('\\'), QLatin1Char('/'));
    TPattern Compiled;
    Compiled.FoldersOnly = Pattern.endsWith(QLatin1Char('/'));
    while (Pattern.endsWith(QLatin1Char('/'))) Pattern.chop(1);
    if (Pattern.startsWith(QLatin1Char('/'))) Pattern.remove(0, 1);
    if (Pattern.isEmpty()) continue;
    Compiled.WholePath = Pattern.contains(QLatin1Char('/'));
    Compiled.Expression = QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(Pattern, QRegularExpression::DefaultWildcardConversion),
        NameCase());
    if (Compiled.Expression.isValid()) FPatterns.push_back(std::move(Compiled));
  }
}

bool TFolderFilter::Matches(std::u16string_view Relative, bool Folder) const {
  if (FPatterns.empty()) return false;
  const QString Path = WithSlashes(Relative);
  const QStringView Name = QStringView(Path).mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
  for (const TPattern& Pattern : FPatterns) {
    if (Pattern.FoldersOnly && !Folder) continue;
    if (Pattern.Expression.match(Pattern.WholePath ? QStringView(Path) : Name).hasMatch()) return true;
  }
  return false;
}

TGitIgnoreRules::TGitIgnoreRules(const QString& Text) {
  for (QString Line : Text.split(QLatin1Char('\n'))) {
    if (Line.endsWith(QLatin1Char('\r'))) Line.chop(1);
    // Trailing blanks go unless escaped.
    while (Line.endsWith(QLatin1Char(' ')) && !Line.endsWith(QLatin1String("\\ "))) Line.chop(1);
    if (Line.isEmpty() || Line.startsWith(QLatin1Char('#'))) continue;
    TRule Rule;
    if (Line.startsWith(QLatin1Char('!'))) {
      Rule.Negated = true;
      Line.remove(0, 1);
    } else if (Line.startsWith(QLatin1String("\\!")) || Line.startsWith(QLatin1String("\\#"))) {
      Line.remove(0, 1);
    }
    if (Line.endsWith(QLatin1Char('/'))) {
      Rule.FoldersOnly = true;
      Line.chop(1);
    }
    Rule.Anchored = Line.contains(QLatin1Char('/'));
    if (Line.startsWith(QLatin1Char('/'))) Line.remove(0, 1);
    if (Line.isEmpty()) continue;
    Rule.Expression = QRegularExpression(GitPatternExpression(Line), NameCase());
    if (Rule.Expression.isValid()) FRules.push_back(std::move(Rule));
  }
}

std::optional<bool> TGitIgnoreRules::Ignores(QStringView Below, bool Folder) const {
  const QStringView Name = Below.mid(Below.lastIndexOf(QLatin1Char('/')) + 1);
  for (auto Rule = FRules.rbegin(); Rule != FRules.rend(); ++Rule) {
    if (Rule->FoldersOnly && !Folder) continue;
    if (Rule->Expression.match(Rule->Anchored ? Below : Name).hasMatch()) return !Rule->Negated;
  }
  return std::nullopt;
}

TTreeFilter::TTreeFilter(const QString& Root, const TFolderFilter& Exclude, const TFolderFilter& Include,
                         bool UseGitIgnore)
    : FRoot(Root), FExclude(Exclude), FInclude(Include), FUseGitIgnore(UseGitIgnore) {}

const TGitIgnoreRules* TTreeFilter::RulesOf(const QString& Folder) {
  const auto Found = FRules.constFind(Folder);
  if (Found != FRules.constEnd()) return Found->get();
  std::shared_ptr<const TGitIgnoreRules> Rules;
  QString Path = Folder.isEmpty() ? FRoot : FRoot + QLatin1Char('/') + Folder;
  Path = QDir::toNativeSeparators(Path + QStringLiteral("/.gitignore"));
  std::string Bytes;
  if (platform::ReadWholeFileShared(Path.toStdU16String(), Bytes).Status == platform::ReadFileStatus::Ok)
    Rules = std::make_shared<const TGitIgnoreRules>(QString::fromUtf8(Bytes.data(), qsizetype(Bytes.size())));
  FRules.insert(Folder, Rules);
  return Rules.get();
}

bool TTreeFilter::Excludes(std::u16string_view Relative, bool Folder) {
  if (FExclude.Matches(Relative, Folder)) return true;
  if (!Folder && !FInclude.IsEmpty() && !FInclude.Matches(Relative, Folder)) return true;
  if (!FUseGitIgnore) return false;
  // The nearest .gitignore first; a higher one decides only where it says nothing.
  const QString Path = WithSlashes(Relative);
  for (qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));; Slash = Path.lastIndexOf(QLatin1Char('/'), Slash - 1)) {
    const QString Parent = Slash < 0 ? QString() : Path.left(Slash);
    if (const TGitIgnoreRules* Rules = RulesOf(Parent))
      if (const std::optional<bool> Ignored = Rules->Ignores(QStringView(Path).mid(Slash + 1), Folder)) return *Ignored;
    if (Slash <= 0) break;
  }
  return false;
}
