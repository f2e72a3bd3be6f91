#pragma once
// "Go to Line...": a line number of the left or the right text (1-based, as
// the files number them). OK keeps the dialog open with a message while the
// number names no line.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

class TfrmGoToLine : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGoToLine(QWidget* Parent = nullptr);

  // The message for a number that names no line on that side, or empty when it does.
  std::function<QString(bool Left, qint64 LineNumber)> CheckLine;

  bool LeftSide() const;
  qint64 LineNumber() const;
  void accept() override;

  QLabel* lblLineNumber = nullptr;
  QLineEdit* edtLineNumber = nullptr;
  QRadioButton* rbLeft = nullptr;
  QRadioButton* rbRight = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};
