#include "FindBar.h"

#include "DiffGrid.h"
#include "Translate.h"
#include "Workspace.h"
#include "ThemedIcon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFindBar::TFindBar(TWorkspace& Workspace, IWorkspaceView& View, TDiffGrid& Grid, QWidget* Parent)
    : QWidget(Parent), FWorkspace(Workspace), FView(View), FGrid(Grid), FSession(Workspace) {
  setObjectName(QStringLiteral("FindBar"));
  connect(&Workspace.RowsSignal(), &TRowsSignal::RowsChanged, this, &TFindBar::RowsChanged);
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(4, 2, 4, 2);
  lblFind = new QLabel(this);
  edtFindText = new QLineEdit(this);
  edtFindText->setObjectName(QStringLiteral("edtFindText"));
  edtFindText->setMinimumWidth(240);
  lblFind->setBuddy(edtFindText);
  const auto NewButton = [this](const char* Name, const char* Icon) {
    auto* Button = new QToolButton(this);
    Button->setObjectName(QLatin1String(Name));
    Button->setIcon(ThemedIcon(Icon));
    Button->setAutoRaise(true);
    return Button;
  };
  btnFindPrevious = NewButton("btnFindPrevious", "arrow-up");
  btnFindNext = NewButton("btnFindNext", "arrow-down");
  const auto NewCheckBox = [this](const char* Name, bool Checked) {
    auto* Box = new QCheckBox(this);
    Box->setObjectName(QLatin1String(Name));
    Box->setChecked(Checked);
    connect(Box, &QCheckBox::toggled, this, &TFindBar::SearchAgain);
    return Box;
  };
  chkMatchCase = NewCheckBox("chkMatchCase", false);
  chkFindLeft = NewCheckBox("chkFindLeft", true);
  chkFindRight = NewCheckBox("chkFindRight", true);
  lblFindCount = new QLabel(this);
  lblFindCount->setObjectName(QStringLiteral("lblFindCount"));
  lblFindCount->setTextFormat(Qt::PlainText);
  lblFindCount->setMinimumWidth(120);
  btnFindClose = new QToolButton(this);
  btnFindClose->setObjectName(QStringLiteral("btnFindClose"));
  btnFindClose->setText(QStringLiteral("\u00D7"));
  btnFindClose->setAutoRaise(true);
  for (QWidget* Widget : std::initializer_list<QWidget*>{lblFind, edtFindText, btnFindPrevious, btnFindNext,
                                                         chkMatchCase, chkFindLeft, chkFindRight, lblFindCount})
    Layout->addWidget(Widget);
  Layout->addStretch();
  Layout->addWidget(btnFindClose);

  connect(edtFindText, &QLineEdit::textChanged, this, &TFindBar::SearchAgain);
  edtFindText->installEventFilter(this);
  connect(btnFindNext, &QToolButton::clicked, this, &TFindBar::FindNext);
  connect(btnFindPrevious, &QToolButton::clicked, this, &TFindBar::FindPrevious);
  connect(btnFindClose, &QToolButton::clicked, this, &TFindBar::Close);
  FSession.OnResult = [this](const TFindResult& Result) { ShowResult(Result); };
  Retranslate();
}

void TFindBar::Retranslate() {
  lblFind->setText(Translate(QStringLiteral("Find:")));
  edtFindText->setAccessibleName(Translate(QStringLiteral("Find")));
  chkMatchCase->setText(Translate(QStringLiteral("Match case")));
  chkFindLeft->setText(Translate(QStringLiteral("Left")));
  chkFindRight->setText(Translate(QStringLiteral("Right")));
  const auto SetHint = [](QToolButton* Button, const QString& Hint) {
    Button->setToolTip(Hint);
    Button->setAccessibleName(Hint);
  };
  SetHint(btnFindPrevious, Translate(QStringLiteral("Find Previous")));
  SetHint(btnFindNext, Translate(QStringLiteral("Find Next")));
  SetHint(btnFindClose, Translate(QStringLiteral("Close")));
  // A search under way shows its count in the new language when it ends.
  if (edtFindText->text().isEmpty() || FSession.Busy()) return;
  if (FSession.Last().Query == Query())
    ShowCountOf(FSession.Last());
  else
    Recount();
}

TFindQuery TFindBar::Query() const {
  return {edtFindText->text(), chkMatchCase->isChecked(), chkFindLeft->isChecked(), chkFindRight->isChecked()};
}

void TFindBar::Open() {
  const bool WasClosed = !isVisible();
  // The clear button looks its icon up in every icon theme folder: that is
  // done when the bar is first opened, not at start-up.
  edtFindText->setClearButtonEnabled(true);
  if (Show) Show(true);
  edtFindText->setFocus(Qt::ShortcutFocusReason);
  edtFindText->selectAll();
  // Closing dropped the mark, and the rows may have changed meanwhile.
  if (WasClosed && !FSession.Busy()) Recount(FMarked);
}

void TFindBar::Close() {
  if (Show) Show(false);
  FGrid.SetFindMark({});
  FGrid.setFocus(Qt::OtherFocusReason);
}

void TFindBar::FindNext() { StepBy(true); }

void TFindBar::FindPrevious() { StepBy(false); }

void TFindBar::RowsChanged() {
  FSession.RowsChanged();
  // From where the mark was, also when a count taken after an earlier change is still running.
  Recount(FMarked);
}

void TFindBar::Recount(const TFindMatch& From) {
  FGrid.SetFindMark({});
  if (!isVisible() || edtFindText->text().isEmpty()) {
    ShowCount(QString(), QString());
    return;
  }
  FResultUse = TResultUse::MarkOnly;
  if (From.IsValid())
    FSession.SearchFrom(Query(), From);
  else
    FSession.Search(Query(), FView.GridSelectedRow());
}

void TFindBar::SearchAgain() {
  if (edtFindText->text().isEmpty()) {
    FSession.RowsChanged();
    FMarked = {};
    FGrid.SetFindMark({});
    ShowCount(QString(), QString());
    return;
  }
  // The rows must describe the texts: an open edit is committed first.
  FWorkspace.CommitEditAndFinishRecompute();
  FResultUse = TResultUse::Select;
  FSession.Search(Query(), FView.GridSelectedRow());
}

void TFindBar::StepBy(bool Forward) {
  if (!isVisible() || edtFindText->text().isEmpty()) {
    Open();
    if (edtFindText->text().isEmpty()) return;
  }
  FWorkspace.CommitEditAndFinishRecompute();
  FResultUse = TResultUse::Step;
  FSession.Step(Query(), Forward, FView.GridSelectedRow());
}

void TFindBar::ShowResult(const TFindResult& Result) {
  // The bar was closed, or the text or an option changed since.
  if (!isVisible() || Result.Query != Query()) return;
  const TResultUse Use = std::exchange(FResultUse, TResultUse::Select);
  const TFindMatch& M = Result.Match;
  FMarked = M;
  const bool Select = M.IsValid() && Use != TResultUse::MarkOnly;
  if (Select) {
    FWorkspace.GoToRow(M.Row);
    FView.SetGridSelection(M.Row, M.Col);
  }
  FGrid.SetFindMark(M.IsValid() ? TDiffGrid::TFindMark{M.Row, M.Col, M.Start, M.Length} : TDiffGrid::TFindMark{});
  // A row taller than the view shows the line that holds the text.
  if (Select) FGrid.ScrollFindMarkIntoView();
  // Nothing found, or past the last occurrence (before the first) the search
  // went on from the other end.
  if (Use == TResultUse::Step && (!M.IsValid() || Result.Wrapped)) FView.Beep();
  ShowCountOf(Result);
}

void TFindBar::ShowCountOf(const TFindResult& Result) {
  if (!Result.Match.IsValid()) {
    const QString None = Translate(QStringLiteral("No matches"));
    ShowCount(None, None);
    return;
  }
  const QString Number = QString::number(Result.Number), Total = QString::number(Result.Total);
  ShowCount(Translate(QStringLiteral("%1 of %2")).arg(Number, Total),
            Translate(QStringLiteral("%1 of %2, row %3")).arg(Number, Total, QString::number(Result.Match.Row)));
}

void TFindBar::ShowCount(const QString& Count, const QString& Description) {
  lblFindCount->setText(Count);
  // Assistive technology hears the count and the row found from the text
  // box, which keeps the focus.
  lblFindCount->setAccessibleName(Description);
  edtFindText->setAccessibleDescription(Description);
}

bool TFindBar::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edtFindText && Event->type() == QEvent::KeyPress) {
    const auto* Key = static_cast<QKeyEvent*>(Event);
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
      StepBy(!(Key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TFindBar::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  QWidget::keyPressEvent(Event);
}
