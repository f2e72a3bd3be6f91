#include "FolderFiltersDialog.h"

#include "FolderFilter.h"
#include "Translate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* PatternBox(QWidget* Parent, const char* Name, QLabel* Label) {
  auto* Box = new QPlainTextEdit(Parent);
  Box->setObjectName(QString::fromLatin1(Name));
  // Tab moves on, so the dialog is left by keyboard alone.
  Box->setTabChangesFocus(true);
  Label->setWordWrap(true);
  Label->setBuddy(Box);
  return Box;
}

}  // namespace

TfrmFolderFilters::TfrmFolderFilters(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmFolderFilters"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblExcludePatterns = new QLabel(this);
  edtExcludePatterns = PatternBox(this, "edtExcludePatterns", lblExcludePatterns);
  lblIncludePatterns = new QLabel(this);
  edtIncludePatterns = PatternBox(this, "edtIncludePatterns", lblIncludePatterns);
  chkUseGitIgnore = new QCheckBox(this);
  chkUseGitIgnore->setObjectName(QStringLiteral("chkUseGitIgnore"));
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &TfrmFolderFilters::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &TfrmFolderFilters::reject);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(lblExcludePatterns);
  Layout->addWidget(edtExcludePatterns);
  Layout->addWidget(lblIncludePatterns);
  Layout->addWidget(edtIncludePatterns);
  Layout->addWidget(chkUseGitIgnore);
  Layout->addWidget(Buttons);
  resize(480, 420);
}

void TfrmFolderFilters::SetFilters(const QStringList& Exclude, const QStringList& Include, bool UseGitIgnore) {
  edtExcludePatterns->setPlainText(Exclude.join(QLatin1Char('\n')));
  edtIncludePatterns->setPlainText(Include.join(QLatin1Char('\n')));
  chkUseGitIgnore->setChecked(UseGitIgnore);
}

QStringList TfrmFolderFilters::Patterns() const { return SplitFolderPatterns(edtExcludePatterns->toPlainText()); }

QStringList TfrmFolderFilters::IncludePatterns() const {
  return SplitFolderPatterns(edtIncludePatterns->toPlainText());
}

bool TfrmFolderFilters::UseGitIgnore() const { return chkUseGitIgnore->isChecked(); }

void TfrmFolderFilters::showEvent(QShowEvent* Event) {
  setWindowTitle(Translate(QStringLiteral("Folder Filters")));
  lblExcludePatterns->setText(
      Translate(QStringLiteral("Leave out files and folders that match (one pattern per line or separated by ';'; "
                               "a trailing / matches folders only, for example .git/ or *.o):")));
  edtExcludePatterns->setAccessibleName(Translate(QStringLiteral("Exclude patterns")));
  lblIncludePatterns->setText(
      Translate(QStringLiteral("Compare only the files that match (empty: every file; for example *.c or src/*):")));
  edtIncludePatterns->setAccessibleName(Translate(QStringLiteral("Include patterns")));
  chkUseGitIgnore->setText(Translate(QStringLiteral("Leave out what each folder's .gitignore files ignore")));
  auto* Buttons = findChild<QDialogButtonBox*>();
  Buttons->button(QDialogButtonBox::Ok)->setText(Translate(QStringLiteral("OK")));
  Buttons->button(QDialogButtonBox::Cancel)->setText(Translate(QStringLiteral("Cancel")));
  edtExcludePatterns->setFocus();
  QDialog::showEvent(Event);
}
