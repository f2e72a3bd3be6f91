#include "ElidingLabel.h"

#include <QPainter>
#include <QStyle>

TElidingLabel::TElidingLabel(Qt::TextElideMode Mode, QWidget* Parent) : QLabel(Parent), FMode(Mode) {
  setProperty(ElidingLabelProperty, true);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QString TElidingLabel::ShownText() const {
  return fontMetrics().elidedText(text(), FMode, std::max(0, contentsRect().width()));
}

int TElidingLabel::NeededWidth() const {
  const QMargins Margins = contentsMargins();
  return fontMetrics().horizontalAdvance(text()) + Margins.left() + Margins.right() + 1;
}

QSize TElidingLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TElidingLabel::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  const QRect Room = contentsRect();
  const Qt::Alignment Align = QStyle::visualAlignment(layoutDirection(), alignment());
  style()->drawItemText(&Painter, Room, int(Align), palette(), isEnabled(), ShownText(), foregroundRole());
}

void TElidingLabel::resizeEvent(QResizeEvent* Event) {
  QLabel::resizeEvent(Event);
  UpdateToolTip();
}

void TElidingLabel::UpdateToolTip() {
  const QString Tip = ShownText() == text() ? QString() : text();
  if (toolTip() != Tip) setToolTip(Tip);
}
