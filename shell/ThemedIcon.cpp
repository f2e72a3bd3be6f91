#include "ThemedIcon.h"

#include "GridPainting.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// The strokes the icons are drawn with, and their counterparts on a dark theme.
struct TStrokeColour {
  const char* Light;
  const char* Dark;
};
constexpr TStrokeColour StrokeColours[] = {
    {"#3B4452", "#D8DEE9"},  // outlines: slate, light grey
    {"#1F74E0", "#6CB4FF"},  // accents: blue, light blue
    {"#D0342C", "#FF7B72"},  // cancel: red, light red
};

class TThemedIconEngine : public QIconEngine {
 public:
  explicit TThemedIconEngine(QByteArray Svg) : FSvg(std::move(Svg)) {}

  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    Painter->drawPixmap(Rect, pixmap(Rect.size() * Painter->device()->devicePixelRatioF(), Mode, State));
  }

  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State) override {
    QImage Image(Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QSvgRenderer Renderer(ThemedIconSvg(FSvg, QApplication::palette()));
    QPainter Painter(&Image);
    Renderer.render(&Painter, QRectF(QPointF(0, 0), QSizeF(Size)));
    Painter.end();
    QPixmap Pixmap = QPixmap::fromImage(std::move(Image));
    if (Mode == QIcon::Normal || Mode == QIcon::Active) return Pixmap;
    QStyleOption Option;
    Option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(Mode, Pixmap, &Option);
  }

  QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return Size; }
  QIconEngine* clone() const override { return new TThemedIconEngine(FSvg); }

 private:
  QByteArray FSvg;
};

}  // namespace

QByteArray ThemedIconSvg(const QByteArray& Svg, const QPalette& Palette) {
  if (!IsDarkPalette(Palette)) return Svg;
  QByteArray Themed = Svg;
  for (const TStrokeColour& Colour : StrokeColours) Themed.replace(Colour.Light, Colour.Dark);
  return Themed;
}

QIcon ThemedIcon(const char* Name) {
  QFile File(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Name)));
  if (!File.open(QIODevice::ReadOnly)) return {};
  return QIcon(new TThemedIconEngine(File.readAll()));
}
