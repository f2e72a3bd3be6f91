#include "GoToLineDialog.h"

#include "AppInfo.h"
#include "Translate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmGoToLine::TfrmGoToLine(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmGoToLine"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblLineNumber = new QLabel(this);
  edtLineNumber = new QLineEdit(this);
  edtLineNumber->setObjectName(QStringLiteral("edtLineNumber"));
  // Digits only; a number past the lines is told on OK.
  edtLineNumber->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,12}")), edtLineNumber));
  lblLineNumber->setBuddy(edtLineNumber);
  rbLeft = new QRadioButton(this);
  rbLeft->setObjectName(QStringLiteral("rbLeft"));
  rbLeft->setChecked(true);
  rbRight = new QRadioButton(this);
  rbRight->setObjectName(QStringLiteral("rbRight"));
  auto* Sides = new QHBoxLayout;
  Sides->addWidget(rbLeft);
  Sides->addWidget(rbRight);
  Sides->addStretch();
  auto* Form = new QFormLayout;
  Form->addRow(lblLineNumber, edtLineNumber);
  Form->addRow(QString(), Sides);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &TfrmGoToLine::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &TfrmGoToLine::reject);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Form);
  Layout->addWidget(Buttons);
}

void TfrmGoToLine::showEvent(QShowEvent* Event) {
  setWindowTitle(Translate(QStringLiteral("Go to Line")));
  lblLineNumber->setText(Translate(QStringLiteral("Line number:")));
  rbLeft->setText(Translate(QStringLiteral("Left")));
  rbRight->setText(Translate(QStringLiteral("Right")));
  auto* Buttons = findChild<QDialogButtonBox*>();
  Buttons->button(QDialogButtonBox::Ok)->setText(Translate(QStringLiteral("OK")));
  Buttons->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("Cancel")));
  edtLineNumber->setFocus();
  edtLineNumber->selectAll();
  QDialog::showEvent(Event);
}

bool TfrmGoToLine::LeftSide() const { return rbLeft->isChecked(); }

qint64 TfrmGoToLine::LineNumber() const { return edtLineNumber->text().toLongLong(); }

void TfrmGoToLine::accept() {
  const QString Problem = CheckLine ? CheckLine(LeftSide(), LineNumber()) : QString();
  if (Problem.isEmpty()) {
    QDialog::accept();
    return;
  }
  QMessageBox Box(QMessageBox::Warning, ApplicationTitle(), Problem, QMessageBox::Ok, this);
  Box.setTextFormat(Qt::PlainText);
  Box.exec();
  edtLineNumber->setFocus();
  edtLineNumber->selectAll();
}
