#pragma once
// The program's error box and the translated captions of a message box's
// buttons, for the window and for the update dialog alike.

#include <QString>

class QMessageBox;

// Shows Text in an error box over the active window, captioned with the title.
void ShowErrorBox(const QString& Text);

// Gives the box's OK, Yes and Cancel buttons the interface language's
// captions: Qt ships no translation of its own for some languages (Greek).
void TranslateMessageBoxButtons(QMessageBox& Box);
