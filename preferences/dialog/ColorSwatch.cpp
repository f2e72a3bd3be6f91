/*
 * Converts between the platform's colour numbers and QColor, and draws and activates a swatch that
 * holds such a number. The swatch keeps the number itself and resolves it at each paint, so a
 * system colour follows the application palette.
 */
#include "ColorSwatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

QColor ColorFromPlatformValue(std::uint32_t Value) {
  // A top byte of 0xFF marks a system colour, whose low byte picks the palette role; an index
  // without a case of its own gets the window-text colour.
  if ((Value & 0xFF000000u) == 0xFF000000u) {
    const QPalette Palette = QApplication::palette();
    switch (Value & 0xFFu) {
      case 0x05: return Palette.color(QPalette::Base);
      case 0x0F: return Palette.color(QPalette::Button);
      case 0x08: return Palette.color(QPalette::WindowText);
      default: return Palette.color(QPalette::WindowText);
    }
  }
  // Red is in the lowest byte: 0x00FFF0E0 gives red 0xE0, green 0xF0 and blue 0xFF.
  return QColor(int(Value & 0xFF), int((Value >> 8) & 0xFF), int((Value >> 16) & 0xFF));
}

std::uint32_t PlatformValueFromColor(const QColor& Color) {
  const QColor Rgb = Color.toRgb();
  // The top byte stays 0, so the result is not taken for a system colour; alpha is dropped.
  return std::uint32_t(Rgb.red()) | std::uint32_t(Rgb.green()) << 8 | std::uint32_t(Rgb.blue()) << 16;
}

TColorSwatch::TColorSwatch(QWidget* Parent) : QAbstractButton(Parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(126, 22);
  // The keyboard activates it as it does a button (the mouse release is handled below).
  connect(this, &QAbstractButton::clicked, this, &TColorSwatch::Activated);
}

void TColorSwatch::SetFill(std::uint32_t Fill) {
  FFill = Fill;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  Painter.fillRect(rect(), ColorFromPlatformValue(FFill));
  if (hasFocus()) {
    QStyleOptionFocusRect Option;
    Option.initFrom(this);
    Option.rect = rect().adjusted(2, 2, -2, -2);
    Option.backgroundColor = ColorFromPlatformValue(FFill);
    Painter.drawPrimitive(QStyle::PE_FrameFocusRect, Option);
  }
}

// Any mouse button released over the swatch opens the colour dialog.
void TColorSwatch::mouseReleaseEvent(QMouseEvent* Event) {
  const bool Over = rect().contains(Event->position().toPoint());
  // The base handler is not called, since its clicked signal is connected to Activated and would
  // open the chooser twice. The pressed state is therefore cleared here.
  if (isDown()) setDown(false);
  Event->accept();
  if (Over) emit Activated();
}
