#pragma once
// Compare -> "Filters...": the exclude patterns of the folder comparison,
// one per line.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class TfrmFolderFilters : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFolderFilters(QWidget* Parent = nullptr);

  // The patterns shown and, after OK, as edited (one per entry).
  void SetPatterns(const QStringList& Patterns);
  QStringList Patterns() const;

  QLabel* lblExcludePatterns = nullptr;
  QPlainTextEdit* edtExcludePatterns = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};
