// Dropping files and folders from the file manager: one on a path box sets
// that box; two anywhere on the window set both boxes and compare them; more
// are refused with a message.
#include "MainForm.h"
#include "MainFormControls.h"
#include "Translate.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// The local paths a drag carries; empty when it carries anything else.
QStringList DroppedPaths(const QMimeData* Data) {
  QStringList Paths;
  if (!Data || !Data->hasUrls()) return Paths;
  for (const QUrl& Url : Data->urls()) {
    if (!Url.isLocalFile()) return {};
    Paths << QDir::toNativeSeparators(Url.toLocalFile());
  }
  return Paths;
}

// Shown, after the drop has been handled, when a drop carries more paths
// than a comparison has sides; while a command runs, the beep of every
// refused drop says it instead.
void RefuseManyPaths(TfrmMain* Form) {
  QTimer::singleShot(0, Form, [Form] {
    if (Form->Workspace().IsCommandRunning()) {
      Form->Beep();
      return;
    }
    Form->ShowMessage(TMessageKind::Warning,
                      Translate(QStringLiteral("Drop one file or folder on a path box, or two to compare them.")));
  });
}

// Lets a path box take one dropped path (replacing its text) instead of
// inserting the drag's text; two paths go on to the window; more are refused
// (never inserted as text).
class TPathBoxDrop : public QObject {
 public:
  TPathBoxDrop(QComboBox* Box, TfrmMain* Form) : QObject(Box), FBox(Box), FForm(Form) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* Drag = static_cast<QDragMoveEvent*>(Event);
        if (DroppedPaths(Drag->mimeData()).isEmpty()) return QObject::eventFilter(Watched, Event);
        Drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* Drop = static_cast<QDropEvent*>(Event);
        const QStringList Paths = DroppedPaths(Drop->mimeData());
        if (Paths.size() == 1) {
          FBox->setEditText(Paths.first());
        } else if (Paths.size() == 2) {
          FForm->ComparePathsSoon(Paths[0], Paths[1]);
        } else if (Paths.size() > 2) {
          Drop->setDropAction(Qt::IgnoreAction);
          Drop->accept();
          RefuseManyPaths(FForm);
          return true;
        } else {
          return QObject::eventFilter(Watched, Event);
        }
        Drop->acceptProposedAction();
        return true;
      }
      default:
        return QObject::eventFilter(Watched, Event);
    }
  }

 private:
  QComboBox* FBox;
  TfrmMain* FForm;
};

}  // namespace

void TfrmMain::AcceptDroppedPaths() {
  setAcceptDrops(true);
  for (QComboBox* Box : {cmbLeft, cmbRight}) {
    auto* Filter = new TPathBoxDrop(Box, this);
    Box->installEventFilter(Filter);
    if (Box->lineEdit()) Box->lineEdit()->installEventFilter(Filter);
  }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* Event) {
  if (DroppedPaths(Event->mimeData()).size() >= 2) Event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* Event) {
  const QStringList Paths = DroppedPaths(Event->mimeData());
  if (Paths.size() > 2) {
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
    RefuseManyPaths(this);
    return;
  }
  if (Paths.size() != 2) return;
  Event->acceptProposedAction();
  ComparePathsSoon(Paths[0], Paths[1]);
}

void TfrmMain::ComparePathsSoon(const QString& LeftPath, const QString& RightPath, bool RecordHistories) {
  // Dropped while a command runs: refused, the boxes stay as they are.
  if (AnyCommandRuns()) {
    Beep();
    return;
  }
  // After the drop (or the window's first showing) has been handled: the
  // comparison may show message boxes. A command begun meanwhile is waited for.
  QTimer::singleShot(0, this, [this, LeftPath, RightPath, RecordHistories] {
    RunRow(TWindowEvent::DroppedPaths,
           [this, LeftPath, RightPath, RecordHistories] { ComparePaths(LeftPath, RightPath, RecordHistories); });
  });
}
