#include "ElidingLabel.h"

#include <QPainter>
#include <QStyle>

TElidingLabel::TElidingLabel(Qt::TextElideMode Mode, QWidget* Parent) : QLabel(Parent), FMode(Mode) {
  setProperty(ElidingLabelProperty, true);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

QString TElidingLabel::ShownText() const {
  const int Room = std::max(0, contentsRect().width());
  const QString Whole = fontMetrics().elidedText(text(), FMode, Room);
  if (Whole == text() || FShortText.isEmpty()) return Whole;
  return fontMetrics().elidedText(FShortText, FMode, Room);
}

int TElidingLabel::WidthOf(const QString& Text) const {
  const QMargins Margins = contentsMargins();
  return fontMetrics().horizontalAdvance(Text) + Margins.left() + Margins.right() + 1;
}

int TElidingLabel::NeededWidth() const { return WidthOf(text()); }

int TElidingLabel::ShortNeededWidth() const { return FShortText.isEmpty() ? NeededWidth() : WidthOf(FShortText); }

void TElidingLabel::SetShortText(const QString& Text) {
  FShortText = Text;
  update();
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
