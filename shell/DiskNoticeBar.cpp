#include "DiskNoticeBar.h"

#include "DiskWatch.h"
#include "ElidingLabel.h"
#include "Translate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

namespace {

QAccessibleInterface* DiskNoticeAccessibleFactory(const QString& ClassName, QObject* Object) {
  if (ClassName == QLatin1String("TDiskNoticeBar") && Object && Object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::AlertMessage);
  return nullptr;
}

bool IsPlainKey(QEvent* Event, std::initializer_list<int> Keys) {
  if (Event->type() != QEvent::ShortcutOverride && Event->type() != QEvent::KeyPress) return false;
  const auto* Key = static_cast<QKeyEvent*>(Event);
  // The keypad's Enter carries the keypad modifier.
  return std::find(Keys.begin(), Keys.end(), Key->key()) != Keys.end() &&
         (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEscape(QEvent* Event) { return IsPlainKey(Event, {Qt::Key_Escape}); }

}  // namespace

void InstallDiskNoticeAccessibility() {
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  QAccessible::installFactory(DiskNoticeAccessibleFactory);
}

TDiskNoticeBar::TDiskNoticeBar(QWidget* Parent) : QFrame(Parent) {
  InstallDiskNoticeAccessibility();
  setObjectName(QStringLiteral("DiskNoticeBar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  // The colours of a tool tip: a note that stands apart from the rows.
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(6, 2, 6, 2);
  lblDiskNotice = new TElidingLabel(Qt::ElideRight, this);
  lblDiskNotice->setObjectName(QStringLiteral("lblDiskNotice"));
  lblDiskNotice->setForegroundRole(QPalette::ToolTipText);
  btnDiskNoticeAction = new QPushButton(this);
  btnDiskNoticeAction->setObjectName(QStringLiteral("btnDiskNoticeAction"));
  btnDiskNoticeIgnore = new QPushButton(this);
  btnDiskNoticeIgnore->setObjectName(QStringLiteral("btnDiskNoticeIgnore"));
  for (QPushButton* Button : {btnDiskNoticeAction, btnDiskNoticeIgnore}) {
    Button->setFocusPolicy(Qt::StrongFocus);
    Button->setAutoDefault(false);
    Button->installEventFilter(this);
  }
  Layout->addWidget(lblDiskNotice, 1);
  Layout->addWidget(btnDiskNoticeAction);
  Layout->addWidget(btnDiskNoticeIgnore);
  connect(btnDiskNoticeAction, &QPushButton::clicked, this, [this] {
    if (Action) Action();
  });
  connect(btnDiskNoticeIgnore, &QPushButton::clicked, this, [this] {
    if (Ignore) Ignore();
  });
  hide();
  Retranslate();
}

void TDiskNoticeBar::ShowNotice(const TDiskChangeNotice& Notice) {
  const bool NewText = Notice.Text != FNotice.Text || isHidden();
  FNotice = Notice;
  Retranslate();
  setVisible(Notice.Shown());
  if (Notice.Shown() && NewText) Announce();
}

void TDiskNoticeBar::Retranslate() {
  const QString Text = FNotice.Shown() ? DiskChangeNoticeText(FNotice) : QString();
  lblDiskNotice->setText(Text);
  lblDiskNotice->UpdateToolTip();
  setAccessibleName(Text);
  setAccessibleDescription(Translate(QStringLiteral("F6 moves to the notice's buttons; Esc there ignores it.")));
  lblDiskNotice->setAccessibleName(Text);
  btnDiskNoticeAction->setText(FNotice.FolderMode ? Translate(QStringLiteral("Refresh"))
                                                  : Translate(QStringLiteral("Reload")));
  btnDiskNoticeAction->setEnabled(FNotice.ActionEnabled);
  btnDiskNoticeAction->setToolTip(
      FNotice.FolderMode       ? Translate(QStringLiteral("Compare the folders again."))
      : FNotice.ActionEnabled ? Translate(QStringLiteral("Read the changed files again and compare them anew."))
                              : Translate(QStringLiteral("A deleted file cannot be reloaded.")));
  btnDiskNoticeAction->setAccessibleDescription(btnDiskNoticeAction->toolTip());
  btnDiskNoticeIgnore->setText(Translate(QStringLiteral("Ignore")));
  btnDiskNoticeIgnore->setToolTip(Translate(QStringLiteral("Keep what the window shows until the files change again.")));
  btnDiskNoticeIgnore->setAccessibleDescription(btnDiskNoticeIgnore->toolTip());
}

void TDiskNoticeBar::FocusButtons() {
  QPushButton* Button = btnDiskNoticeAction->isEnabled() ? btnDiskNoticeAction : btnDiskNoticeIgnore;
  Button->setFocus(Qt::ShortcutFocusReason);
}

void TDiskNoticeBar::Announce() {
  QAccessibleEvent Event(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&Event);
  QAccessibleEvent Named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&Named);
}

bool TDiskNoticeBar::eventFilter(QObject* Watched, QEvent* Event) {
  // Esc on a button ignores the notice (before the window's own Esc, which
  // cancels a waiting command).
  if ((Watched == btnDiskNoticeAction || Watched == btnDiskNoticeIgnore) && IsEscape(Event)) {
    Event->accept();
    if (Event->type() == QEvent::KeyPress && Ignore) Ignore();
    return true;
  }
  // Enter and the keypad's Enter press a button, as Space does (a push
  // button outside a dialog takes only Space).
  if ((Watched == btnDiskNoticeAction || Watched == btnDiskNoticeIgnore) &&
      IsPlainKey(Event, {Qt::Key_Return, Qt::Key_Enter})) {
    Event->accept();
    if (Event->type() == QEvent::KeyPress) static_cast<QPushButton*>(Watched)->click();
    return true;
  }
  return QFrame::eventFilter(Watched, Event);
}
