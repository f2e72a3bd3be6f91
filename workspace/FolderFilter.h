#pragma once
// The filters of a folder comparison: which files and folders the walk
// leaves out (an excluded folder is not walked at all): exclude patterns,
// optional include patterns for files, and each tree's .gitignore files.

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The patterns a new user starts with: the version-control folders.
QString DefaultFolderExcludes();

// Patterns as the user types them, one per line or separated by ';', blanks
// around them dropped: "*.o" matches a name at any depth, "build/" a folder
// of that name at any depth, and a pattern holding "/" elsewhere
// ("docs/*.pdf") the path below the compared folder. "*" and "?" stand for
// any characters but "/", "[abc]" for one of them. Letter case counts where
// the file system's names tell it apart.
QStringList SplitFolderPatterns(const QString& Text);

class TFolderFilter {
 public:
  explicit TFolderFilter(const QStringList& Patterns);
  bool IsEmpty() const { return FPatterns.empty(); }
  // Relative: the path below the compared folder, parts joined by the system's delimiter.
  bool Excludes(std::u16string_view Relative, bool Folder) const { return Matches(Relative, Folder); }
  bool Matches(std::u16string_view Relative, bool Folder) const;

 private:
  struct TPattern {
    QRegularExpression Expression;
    bool FoldersOnly = false;
    bool WholePath = false;
  };
  std::vector<TPattern> FPatterns;
};

// The rules of one .gitignore file in git's common forms: comments and blank
// lines skipped, "*", "?", "[...]" and "**" as git reads them, a leading or
// inner "/" anchoring the pattern to the file's folder, a trailing "/" for
// folders only, "!" taking an entry back in; the last rule that matches wins.
class TGitIgnoreRules {
 public:
  explicit TGitIgnoreRules(const QString& Text);
  // Below: the path below the folder holding the file, parts joined by '/'.
  // Ignored (true), taken back in (false), or no rule matches.
  std::optional<bool> Ignores(QStringView Below, bool Folder) const;

 private:
  struct TRule {
    QRegularExpression Expression;
    bool Negated = false;
    bool FoldersOnly = false;
    bool Anchored = false;
  };
  std::vector<TRule> FRules;
};

// What one tree's walk leaves out: the exclude patterns, files that no
// include pattern matches (when there are any), and with UseGitIgnore what
// the tree's .gitignore files ignore (read as the walk reaches their folders;
// a deeper file's rules come first). Asked on the walking thread only.
class TTreeFilter {
 public:
  TTreeFilter(const QString& Root, const TFolderFilter& Exclude, const TFolderFilter& Include, bool UseGitIgnore);
  bool IsEmpty() const { return FExclude.IsEmpty() && FInclude.IsEmpty() && !FUseGitIgnore; }
  bool Excludes(std::u16string_view Relative, bool Folder);

 private:
  const TGitIgnoreRules* RulesOf(const QString& Folder);
  QString FRoot;
  const TFolderFilter& FExclude;
  const TFolderFilter& FInclude;
  bool FUseGitIgnore;
  // Per folder below the root ("" for the root): its .gitignore's rules, null without one.
  QHash<QString, std::shared_ptr<const TGitIgnoreRules>> FRules;
};
