#pragma once
// A colour swatch of the settings dialog: a filled rectangle without an
// outline whose fill is the colour being edited. It takes the keyboard focus
// (a focus frame shows it) and activates on a mouse-button release over it,
// or on Space.

#include <QAbstractButton>

#include <cstdint>

class TColorSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TColorSwatch(QWidget* Parent = nullptr);

  // The fill in the platform's form (0x00BBGGRR, or a system colour).
  std::uint32_t Fill() const { return FFill; }
  void SetFill(std::uint32_t Fill);

  QSize sizeHint() const override { return {126, 22}; }

 signals:
  // A mouse button was released over the swatch, or it was activated by the keyboard.
  void Activated();

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  std::uint32_t FFill = 0;
};

// The Qt colour for a colour in the platform's form; system colours resolve
// through the application palette (window, button face, window text).
QColor ColorFromPlatformValue(std::uint32_t Value);
// The platform's form of a plain Qt colour.
std::uint32_t PlatformValueFromColor(const QColor& Color);
