#include "FolderFiltersDialog.h"

#include "FolderFilter.h"
#include "Translate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFolderFilters::TfrmFolderFilters(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmFolderFilters"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblExcludePatterns = new QLabel(this);
  lblExcludePatterns->setWordWrap(true);
  edtExcludePatterns = new QPlainTextEdit(this);
  edtExcludePatterns->setObjectName(QStringLiteral("edtExcludePatterns"));
  // Tab moves on to the buttons, so the dialog is left by keyboard alone.
  edtExcludePatterns->setTabChangesFocus(true);
  lblExcludePatterns->setBuddy(edtExcludePatterns);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &TfrmFolderFilters::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &TfrmFolderFilters::reject);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(lblExcludePatterns);
  Layout->addWidget(edtExcludePatterns);
  Layout->addWidget(Buttons);
  resize(480, 320);
}

void TfrmFolderFilters::SetPatterns(const QStringList& Patterns) {
  edtExcludePatterns->setPlainText(Patterns.join(QLatin1Char('\n')));
}

QStringList TfrmFolderFilters::Patterns() const { return SplitFolderPatterns(edtExcludePatterns->toPlainText()); }

void TfrmFolderFilters::showEvent(QShowEvent* Event) {
  setWindowTitle(Translate(QStringLiteral("Folder Filters")));
  lblExcludePatterns->setText(
      Translate(QStringLiteral("Leave out files and folders that match (one pattern per line or separated by ';'; "
                               "a trailing / matches folders only, for example .git/ or *.o):")));
  edtExcludePatterns->setAccessibleName(Translate(QStringLiteral("Exclude patterns")));
  auto* Buttons = findChild<QDialogButtonBox*>();
  Buttons->button(QDialogButtonBox::Ok)->setText(Translate(QStringLiteral("OK")));
  Buttons->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("Cancel")));
  edtExcludePatterns->setFocus();
  QDialog::showEvent(Event);
}
