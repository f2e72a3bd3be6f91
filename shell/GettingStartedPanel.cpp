#include "GettingStartedPanel.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

TGettingStartedPanel::TGettingStartedPanel(QWidget* Parent) : QWidget(Parent), FLabel(new QLabel(this)) {
  FLabel->setAlignment(Qt::AlignCenter);
  FLabel->setTextFormat(Qt::PlainText);
  QFont Font = FLabel->font();
  Font.setPointSizeF(Font.pointSizeF() * 1.6);
  FLabel->setFont(Font);
  QPalette Palette = FLabel->palette();
  Palette.setColor(QPalette::WindowText, Palette.color(QPalette::PlaceholderText));
  FLabel->setPalette(Palette);
}

void TGettingStartedPanel::SetBandHeight(int Height) {
  if (Height == FBandHeight) return;
  FBandHeight = Height;
  PlaceLabel();
  update();
}

void TGettingStartedPanel::resizeEvent(QResizeEvent*) { PlaceLabel(); }

void TGettingStartedPanel::PlaceLabel() {
  FLabel->setGeometry(0, FBandHeight, width(), std::max(0, height() - FBandHeight));
}

void TGettingStartedPanel::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().color(QPalette::Base));
  if (FBandHeight <= 0) return;
  Painter.fillRect(QRect(0, 0, width(), FBandHeight), palette().color(QPalette::Button));
  Painter.setPen(palette().color(QPalette::Mid));
  Painter.drawLine(0, FBandHeight - 1, width() - 1, FBandHeight - 1);
}
