#pragma once
// Access keys for the menus, in every interface language: Alt+F opens File,
// and in an open menu a letter picks its entry. The translation table holds
// the texts without them; the keys are chosen here, one per entry, no two
// alike within a menu (letters compared without case). A text in a script
// without letters to type (Chinese, Japanese, Korean) gets the Latin key of
// its English text in brackets after it, as programs there do: "文件(&F)".

#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;

// The texts of one menu with their access keys. English holds each entry's
// English text (for the bracketed keys), or is empty.
QStringList WithMnemonics(const QStringList& Texts, const QStringList& English);
// Text without its access key: "&File" -> "File", "文件(&F)" -> "文件", "A && B" -> "A & B".
QString WithoutMnemonic(const QString& Text);
// The access key of Text, or a null character when it has none.
QChar MnemonicOf(const QString& Text);

// Gives the titles of the menu bar, and the entries of Menu, their keys. An
// entry's English text is read from its "englishText" property when set.
void AssignMnemonics(QMenuBar& Bar);
void AssignMnemonics(QMenu& Menu);
