#pragma once
// The Find bar above the status line: the text, "Match case", "Left" and
// "Right", the count, and the steps to the next and previous occurrence.
// The searches run on the pool (TFindSession); each result selects and
// centres its row and marks the text in its cell.

#include "FindText.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDiffGrid;
class TWorkspace;
class IWorkspaceView;

class TFindBar : public QWidget {
  Q_OBJECT
 public:
  TFindBar(TWorkspace& Workspace, IWorkspaceView& View, TDiffGrid& Grid, QWidget* Parent = nullptr);

  // Shows the bar (through Show) with the text selected and focused.
  void Open();
  // The next or previous occurrence; the bar opens when it is closed.
  void FindNext();
  void FindPrevious();
  // Hides the bar, drops the mark and gives the focus back to the grid.
  void Close();
  // The rows changed: the mark and the count no longer hold.
  void RowsChanged();
  void Retranslate();

  // Shows or hides what holds the bar (its toolbar).
  std::function<void(bool)> Show;

  TFindSession& Session() { return FSession; }
  QLineEdit* edtFindText = nullptr;
  QCheckBox* chkMatchCase = nullptr;
  QCheckBox* chkFindLeft = nullptr;
  QCheckBox* chkFindRight = nullptr;
  QLabel* lblFindCount = nullptr;
  QToolButton* btnFindPrevious = nullptr;
  QToolButton* btnFindNext = nullptr;
  QToolButton* btnFindClose = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TFindQuery Query() const;
  void SearchAgain();
  void StepBy(bool Forward);
  // The count and the mark taken again for the rows as they are, from where
  // the mark was (From), else from the selected row; the selection stays.
  void Recount(const TFindMatch& From = {});
  void ShowResult(const TFindResult& Result);
  void ShowCountOf(const TFindResult& Result);
  void ShowCount(const QString& Count, const QString& Description);

  TWorkspace& FWorkspace;
  IWorkspaceView& FView;
  TDiffGrid& FGrid;
  TFindSession FSession;
  QLabel* lblFind = nullptr;
  // What the newest search's result does: select its row (and beep at a
  // wrap when stepping), or only show the count and the mark.
  enum class TResultUse { Select, Step, MarkOnly };
  TResultUse FResultUse = TResultUse::Select;
  // The occurrence the mark shows (or last showed): where a count after a change of the rows starts.
  TFindMatch FMarked;
};
