#pragma once
// The program's own icons (the SVG files under :/icons), drawn for the
// theme in use: their dark strokes turn light and their blue and red
// lighter in a dark theme, so each keeps 3:1 or more against its toolbar.
// The palette is read whenever the icon is drawn, so a change of theme
// while the program runs is followed at the next repaint.

#include <QByteArray>
#include <QIcon>

class QPalette;

// The icon ":/icons/<Name>.svg".
QIcon ThemedIcon(const char* Name);

// The icon's SVG text as drawn on Palette.
QByteArray ThemedIconSvg(const QByteArray& Svg, const QPalette& Palette);
