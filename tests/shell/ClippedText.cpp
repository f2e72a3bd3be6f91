/*
 * Walks the widget tree below a window twice and collects one line of text per finding; an empty
 * list means nothing was found. The first pass compares each widget's actual size with what its
 * text needs, choosing the measure by widget class. The second compares the geometry of text
 * widgets with their parent and siblings. Both passes skip hidden widgets and scroll area
 * contents. Sizes are read as they stand, so the layout must be settled before the call.
 */
#include "ClippedText.h"

#include "ElidingLabel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// Falls back to the class name for an unnamed widget. The two-argument arg() fills both places in
// one go, so a "%1" inside the text stays as it is.
QString Describe(const QWidget& Widget, const QString& Text) {
  return QStringLiteral("%1 \"%2\"").arg(Widget.objectName().isEmpty() ? QLatin1String(Widget.metaObject()->className())
                                                                        : Widget.objectName(),
                                         Text);
}

// Decides who takes part in the overlap pass. A combo box counts even when empty; an icon-only
// tool button doesn't, though its text is set.
bool ShowsText(const QWidget& Widget) {
  if (const auto* Label = qobject_cast<const QLabel*>(&Widget)) return !Label->text().isEmpty();
  if (const auto* Button = qobject_cast<const QAbstractButton*>(&Widget)) {
    if (Button->text().isEmpty()) return false;
    const auto* Tool = qobject_cast<const QToolButton*>(&Widget);
    return !Tool || Tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
  }
  return qobject_cast<const QComboBox*>(&Widget) != nullptr;
}

// Inside a scroll area the text scrolls rather than being cut.
bool Scrolls(const QWidget& Widget) {
  for (const QWidget* Up = Widget.parentWidget(); Up; Up = Up->parentWidget())
    if (qobject_cast<const QScrollArea*>(Up)) return true;
  return false;
}

void CheckLabel(const QLabel& Label, QStringList& Faults) {
  if (Label.property(ElidingLabelProperty).toBool()) return;
  // The margin comes off both sides: 100 px of contents with a margin of 4 leaves 92.
  const QRect Room = Label.contentsRect().adjusted(Label.margin(), Label.margin(), -Label.margin(), -Label.margin());
  const QFontMetrics Metrics = Label.fontMetrics();
  // Wrapped text adapts to the width, so only the height can fall short.
  if (Label.wordWrap()) {
    const int Needed = Label.heightForWidth(Label.width());
    if (Needed > Label.height())
      Faults << Describe(Label, Label.text()) + QStringLiteral(": wrapped, needs %1 px of height, has %2")
                                                    .arg(Needed)
                                                    .arg(Label.height());
    return;
  }
  const QStringList Lines = Label.text().split(QLatin1Char('\n'));
  int Widest = 0;
  for (const QString& Line : Lines) Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
  if (Widest > Room.width())
    Faults << Describe(Label, Label.text()) + QStringLiteral(": needs %1 px, has %2").arg(Widest).arg(Room.width());
  // Blank lines count too. Two pixels are tolerated: two lines of 15 px pass in 28 px but not in
  // 27.
  const int High = int(Lines.size()) * Metrics.height();
  if (High > Room.height() + 2)
    Faults << Describe(Label, Label.text()) + QStringLiteral(": needs %1 px of height, has %2").arg(High).arg(Room.height());
}

}  // namespace

QStringList ClippedTexts(const QWidget& Window) {
  QStringList Faults;
  const QList<QWidget*> All = Window.findChildren<QWidget*>();
  for (QWidget* Widget : All) {
    // isVisibleTo() asks whether the widget would show if the window did, so the window itself may
    // still be hidden.
    if (!Widget->isVisibleTo(&Window) || Scrolls(*Widget)) continue;
    if (const auto* Label = qobject_cast<const QLabel*>(Widget)) {
      if (!Label->text().isEmpty()) CheckLabel(*Label, Faults);
    } else if (const auto* Group = qobject_cast<const QGroupBox*>(Widget)) {
      if (Group->minimumSizeHint().width() > Group->width())
        Faults << Describe(*Group, Group->title()) + QStringLiteral(": needs %1 px, has %2")
                                                         .arg(Group->minimumSizeHint().width())
                                                         .arg(Group->width());
    } else if (const auto* Button = qobject_cast<const QAbstractButton*>(Widget)) {
      if (ShowsText(*Button) && Button->sizeHint().width() > Button->width())
        Faults << Describe(*Button, Button->text()) + QStringLiteral(": needs %1 px, has %2")
                                                          .arg(Button->sizeHint().width())
                                                          .arg(Button->width());
    } else if (const auto* Bar = qobject_cast<const QMenuBar*>(Widget)) {
      for (QAction* Title : Bar->actions())
        if (Title->isVisible() && !Bar->rect().contains(Bar->actionGeometry(Title)))
          Faults << Describe(*Bar, Title->text()) + QStringLiteral(": the title lies outside the menu bar");
    }
    // Stands outside the chain above because these extension buttons are themselves tool buttons,
    // which the button branch would take.
    if (Widget->objectName() == QLatin1String("qt_toolbar_ext_button") ||
        Widget->objectName() == QLatin1String("qt_menubar_ext_button"))
      Faults << Describe(*Widget->parentWidget(), QString()) + QStringLiteral(": entries hidden behind the extension");
  }
  // Text widgets stay inside their parent and clear of their neighbours.
  for (QWidget* Widget : All) {
    // A top-level widget's geometry is in screen coordinates, not its parent's, so it can't be
    // compared here.
    if (!Widget->isVisibleTo(&Window) || !ShowsText(*Widget) || Scrolls(*Widget) || Widget->isWindow()) continue;
    const QWidget* Parent = Widget->parentWidget();
    if (!Parent->rect().contains(Widget->geometry()))
      Faults << Describe(*Widget, Widget->property("text").toString()) + QStringLiteral(": sticks out of its parent");
    for (QObject* Other : Parent->children()) {
      auto* Neighbour = qobject_cast<QWidget*>(Other);
      // Ordering by address reports each pair once and skips the widget itself.
      if (!Neighbour || !std::less<QWidget*>()(Widget, Neighbour) || !Neighbour->isVisibleTo(&Window) || !ShowsText(*Neighbour)) continue;
      // Touching edges don't intersect: 50 px from x = 0 is clear of a neighbour at x = 50.
      if (Widget->geometry().intersects(Neighbour->geometry()))
        Faults << Describe(*Widget, Widget->property("text").toString()) + QStringLiteral(" overlaps ") +
                      Describe(*Neighbour, Neighbour->property("text").toString());
    }
  }
  return Faults;
}
