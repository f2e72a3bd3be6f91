#include "MessageBox.h"

#include "AppInfo.h"
#include "Translate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <utility>

void ShowErrorBox(const QString& Text) {
  QMessageBox Box(QMessageBox::Critical, ApplicationTitle(), Text, QMessageBox::Ok, QApplication::activeWindow());
  Box.setTextFormat(Qt::PlainText);
  TranslateMessageBoxButtons(Box);
  Box.exec();
}

void TranslateMessageBoxButtons(QMessageBox& Box) {
  const std::pair<QMessageBox::StandardButton, QString> Captions[] = {
      {QMessageBox::Ok, Translate(QStringLiteral("OK"))},
      {QMessageBox::Yes, Translate(QStringLiteral("Yes"))},
      {QMessageBox::Cancel, Translate(QStringLiteral("Cancel"))},
  };
  for (const auto& [Kind, Caption] : Captions) {
    QAbstractButton* Button = Box.button(Kind);
    if (!Button) continue;
    Button->setText(Caption);
    // Right to left, a button with a theme's icon draws its text against its
    // left border and the icon unmirrored: the buttons show their text alone.
    if (Box.layoutDirection() == Qt::RightToLeft) Button->setIcon(QIcon());
  }
}
