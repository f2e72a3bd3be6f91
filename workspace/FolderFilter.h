#pragma once
// Exclude patterns of a folder comparison: which files and folders the walk
// leaves out (an excluded folder is not walked at all).

#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
  bool Excludes(std::u16string_view Relative, bool Folder) const;

 private:
  struct TPattern {
    QRegularExpression Expression;
    bool FoldersOnly = false;
    bool WholePath = false;
  };
  std::vector<TPattern> FPatterns;
};
