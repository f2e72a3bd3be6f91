#pragma once
// Finds text that a window shows only in part: labels, buttons, check boxes
// and group titles narrower (or, wrapped, lower) than their text needs, text
// widgets that overlap a neighbour or stick out of their parent, and menu
// bars and toolbars that hide entries behind their extension button.

#include <QStringList>

class QWidget;

// One line per fault, naming the widget, its text and the pixels it lacks.
// Labels marked as eliding (ElidingLabelProperty) are left out: they show
// what fits by design.
QStringList ClippedTexts(const QWidget& Window);
