// The main window's own commands: comparing the two path boxes, browsing
// for a path, the About box, Exit and the links to the maker's website.
#include "AboutBox.h"
#include "AppInfo.h"
#include "CommandError.h"
#include "MainForm.h"
#include "Translate.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <exception>

void TfrmMain::RunCommand(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const ECommandError& Error) {
    SetCursor(TCursorKind::Default);
    ShowMessage(TMessageKind::Error, Error.Message());
  } catch (const std::exception& Error) {
    SetCursor(TCursorKind::Default);
    ShowMessage(TMessageKind::Error, QString::fromLocal8Bit(Error.what()));
  }
}

void TfrmMain::CompareTextFilesFromPathBoxes(const QString& Question) {
  RunCommand([&] {
    if (FWorkspace.FUnsavedChanges &&
        !ShowMessage(TMessageKind::Confirmation,
                     Translate(Question) + QLatin1Char('\n') + Translate(QStringLiteral("Current changes will be lost."))))
      return;
    FWorkspace.CompareTextFiles(cmbLeft->currentText().trimmed(), cmbRight->currentText().trimmed());
  });
}

void TfrmMain::btnCompareClick() { CompareTextFilesFromPathBoxes(QStringLiteral("Load and compare the specified files?")); }

void TfrmMain::miAutomatically1Click() { btnCompareClick(); }

void TfrmMain::miAsTextFiles1Click() { btnCompareClick(); }

void TfrmMain::miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click() { btnCompareClick(); }

void TfrmMain::miAsFolders1Click() { CompareTextFilesFromPathBoxes(QStringLiteral("Compare the specified folders?")); }

void TfrmMain::SpeedButton1MouseUp() { PopupMenu1->popup(SpeedButton1->mapToGlobal(SpeedButton1->rect().bottomLeft())); }

void TfrmMain::BrowseInto(QComboBox* PathBox, const QString& Caption) {
  const QFileInfo Current(PathBox->currentText().trimmed());
  const QString StartFolder = Current.isDir() ? Current.filePath() : Current.path();
  const QString Chosen = QFileDialog::getOpenFileName(this, Caption, StartFolder);
  if (!Chosen.isEmpty()) PathBox->setCurrentText(QDir::toNativeSeparators(Chosen));
}

void TfrmMain::btnBrowseLeftClick() { BrowseInto(cmbLeft, Translate(QStringLiteral("Set Left Text..."))); }

void TfrmMain::btnBrowseRightClick() { BrowseInto(cmbRight, Translate(QStringLiteral("Set Right Text..."))); }

void TfrmMain::ActionUndoExecute() {
  // Nothing to undo answers with a beep.
  if (FWorkspace.FUndoStack.empty()) Beep();
}

void TfrmMain::btnInfoClick() { ShowMessage(TMessageKind::Information, AboutText()); }

void TfrmMain::mmExitClick() { close(); }

void TfrmMain::OpenLink(const QString& Address) {
  // A link that cannot be opened fails silently.
  QDesktopServices::openUrl(QUrl(Address));
}

void TfrmMain::lbHomepageURLClick() { OpenLink(MakerWebsiteAddress()); }

void TfrmMain::mmSupportClick() { OpenLink(MakerWebsitePage(QStringLiteral("/contact"))); }

void TfrmMain::mmTutorialClick() { OpenLink(MakerWebsitePage(QStringLiteral("/redirect/tutorial-velmarch.html"))); }

void TfrmMain::lbHomepageURLMouseEnter() {
  QFont Font = lbHomepageURL->font();
  Font.setUnderline(true);
  lbHomepageURL->setFont(Font);
}

void TfrmMain::lbHomepageURLMouseLeave() {
  QFont Font = lbHomepageURL->font();
  Font.setUnderline(false);
  lbHomepageURL->setFont(Font);
}
