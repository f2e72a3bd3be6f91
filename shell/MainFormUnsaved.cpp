// What shows that a side has unsaved changes: a star before its file name in
// the window title, and a mark at the end of its path box, named for
// assistive technology.
#include "MainForm.h"
#include "AppInfo.h"
#include "Translate.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {

// A filled dot in the box's text colour, as editors mark a modified document.
QIcon UnsavedMarkIcon(const QWidget& Box) {
  QPixmap Dot(16, 16);
  Dot.fill(Qt::transparent);
  QPainter Painter(&Dot);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(Box.palette().color(QPalette::Text));
  Painter.drawEllipse(QRectF(4, 4, 8, 8));
  return QIcon(Dot);
}

QString SideFileName(const QComboBox& Box) {
  const QString Name = QFileInfo(Box.currentText().trimmed()).fileName();
  return Name.isEmpty() ? Box.currentText().trimmed() : Name;
}

}  // namespace

void TfrmMain::ShowUnsavedMarks() {
  const bool Unsaved[] = {FWorkspace.LeftUnsavedChanges(), FWorkspace.RightUnsavedChanges()};
  QComboBox* const Boxes[] = {cmbLeft, cmbRight};
  QAction** const Marks[] = {&FUnsavedMarkLeft, &FUnsavedMarkRight};
  QStringList Names;
  for (int Side = 0; Side < 2; ++Side) {
    QLineEdit* Edit = Boxes[Side]->lineEdit();
    QAction*& Mark = *Marks[Side];
    if (Unsaved[Side] && !Mark) {
      Mark = Edit->addAction(UnsavedMarkIcon(*Boxes[Side]), QLineEdit::TrailingPosition);
      Mark->setObjectName(Side == 0 ? QStringLiteral("UnsavedMarkLeft") : QStringLiteral("UnsavedMarkRight"));
    } else if (!Unsaved[Side] && Mark) {
      Edit->removeAction(Mark);
      delete Mark;
      Mark = nullptr;
    }
    const QString Note = Unsaved[Side] ? Translate(QStringLiteral("Unsaved changes")) : QString();
    if (Mark) Mark->setToolTip(Note);
    Boxes[Side]->setAccessibleDescription(Note);
    if (Unsaved[Side]) Names << QLatin1Char('*') + SideFileName(*Boxes[Side]);
  }
  const QString Program = ApplicationTitle() + QLatin1Char(' ') + ProgramVersion();
  setWindowTitle(Names.isEmpty() ? Program : Names.join(QStringLiteral(" | ")) + QStringLiteral(" - ") + Program);
}
