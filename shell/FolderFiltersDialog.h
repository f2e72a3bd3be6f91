#pragma once
// Compare -> "Filters...": the filters of the folder comparison: exclude
// patterns and include patterns, one per line, and whether each tree's
// .gitignore files count.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

class TfrmFolderFilters : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFolderFilters(QWidget* Parent = nullptr);

  // The filters shown and, after OK, as edited (one pattern per entry).
  void SetFilters(const QStringList& Exclude, const QStringList& Include, bool UseGitIgnore);
  QStringList Patterns() const;
  QStringList IncludePatterns() const;
  bool UseGitIgnore() const;

  QLabel* lblExcludePatterns = nullptr;
  QPlainTextEdit* edtExcludePatterns = nullptr;
  QLabel* lblIncludePatterns = nullptr;
  QPlainTextEdit* edtIncludePatterns = nullptr;
  QCheckBox* chkUseGitIgnore = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};
