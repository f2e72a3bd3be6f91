// The main window's own commands: comparing the two path boxes, browsing
// for a path, the About box, Exit and the links to the maker's website.
#include "AboutBox.h"
#include "AppInfo.h"
#include "CommandError.h"
#include "DiffGrid.h"
#include "ComparisonCommands.h"
#include "ElidingLabel.h"
#include "MainForm.h"
#include "MainFormControls.h"
#include "ShellOpen.h"
#include "Translate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <new>

bool TfrmMain::RefusedWhileCommandRuns() { return FWorkspace.RefusedWhileCommandRuns(); }

void TfrmMain::RunRow(const QObject* Control, const std::function<void()>& Body) {
  const TMainFormControl* Row = RowOfControl(*this, Control);
  if (Row)
    RunGated(Row->Gate, Row->Prelude, Body);
  else
    RunGated(TCommandGate::Refused, TCommandPrelude::None, Body);
}

void TfrmMain::RunRow(TWindowEvent Event, const std::function<void()>& Body) {
  const TWindowEventRow& Row = WindowEventRow(Event);
  RunGated(Row.Gate, Row.Prelude, Body);
}

void TfrmMain::RunGated(TCommandGate Gate, TCommandPrelude Prelude, const std::function<void()>& Body) {
  const auto WithPrelude = [this, Prelude, Body] {
    RunPrelude(Prelude);
    Body();
  };
  switch (Gate) {
    case TCommandGate::Refused:
      RunCommand(WithPrelude);
      return;
    case TCommandGate::Deferred:
      RunWhenNoCommandRuns(WithPrelude);
      return;
    case TCommandGate::Window: {
      const TWindowCommand Running(*this);
      WithPrelude();
      return;
    }
    case TCommandGate::None:
      WithPrelude();
      return;
  }
}

void TfrmMain::RunPrelude(TCommandPrelude Prelude) {
  switch (Prelude) {
    case TCommandPrelude::None:
      return;
    case TCommandPrelude::CommitEdit:
      FWorkspace.CommitOpenEdit();
      return;
    case TCommandPrelude::CommitEditAndFinishRecompute:
      FWorkspace.CommitEditAndFinishRecompute();
      return;
  }
}

void TfrmMain::RunWhenNoCommandRuns(const std::function<void()>& Action) {
  if (AnyCommandRuns())
    FAfterCommand.push_back(Action);
  else
    Action();
}

void TfrmMain::RunWhatWaitedForTheCommands() {
  if (FAfterCommand.empty() || AnyCommandRuns()) return;
  QTimer::singleShot(0, this, [this] {
    std::vector<std::function<void()>> Waiting;
    Waiting.swap(FAfterCommand);
    for (const auto& Action : Waiting) RunWhenNoCommandRuns(Action);
  });
}

void TfrmMain::RunCommand(const std::function<void()>& Command) {
  // One command at a time: nothing runs inside a running comparison.
  if (RefusedWhileCommandRuns()) return;
  // What arrives from the event loop while this command's boxes are open waits for its end.
  const TWindowCommand Running(*this);
  try {
    Command();
  } catch (const ECommandError& Error) {
    SetCursor(TCursorKind::Default);
    ShowMessage(TMessageKind::Error, Error.Message());
  } catch (const std::bad_alloc&) {
    SetCursor(TCursorKind::Default);
    ShowMessage(TMessageKind::Error, Translate(QStringLiteral("Not enough memory to compare these files.")));
  } catch (const std::exception& Error) {
    SetCursor(TCursorKind::Default);
    ShowMessage(TMessageKind::Error, QString::fromLocal8Bit(Error.what()));
  }
  ShowUnsavedMarks();
}

void TfrmMain::grdDiffRowActivated() {
  const int Row = grdDiff->Row();
  RunRow(TWindowEvent::RowActivated, [&] { FWorkspace.OpenFolderRow(Row); });
}

void TfrmMain::mmBackToFolderClick() {
  RunRow(mmBackToFolder, [&] { FWorkspace.GoBackToFolder(); });
}

void TfrmMain::mmNextFilePairClick() {
  RunRow(mmNextFilePair, [&] { FWorkspace.OpenNeighbourPair(true); });
}

void TfrmMain::mmPrevFilePairClick() {
  RunRow(mmPrevFilePair, [&] { FWorkspace.OpenNeighbourPair(false); });
}

void TfrmMain::mmRefreshClick() {
  RunRow(mmRefresh, [&] { FWorkspace.RefreshComparison(); });
}

void TfrmMain::mmShowRowsClick() {
  // The three entries are alike: the row of the first stands for them.
  RunRow(mmShowEqualRows, [&] {
    FWorkspace.SetFolderRowsShown(
        {mmShowEqualRows->isChecked(), mmShowLeftOnlyRows->isChecked(), mmShowRightOnlyRows->isChecked()});
  });
}

void TfrmMain::RunComparison(TComparisonCommand Command, bool RecordHistories) {
  // An open edit counts among the changes the confirmation asks about (the rows' prelude).
  const QAction* Entry = Command == TComparisonCommand::TextFiles          ? mmAsTextFiles1
                         : Command == TComparisonCommand::ComplexDocuments ? mmAsComplexDocumentsegPDFDOCXetcwithTIKA1
                         : Command == TComparisonCommand::Folders          ? mmAsFolders1
                                                                           : mmAutomatically1;
  RunRow(Entry, [&] {
    const QString Left = WorkingPath(cmbLeft->currentText());
    const QString Right = WorkingPath(cmbRight->currentText());
    const TPathHistoryMode Mode = PathHistoryModeOf(Command);
    // The histories follow a comparison that ran to its end, now or once it has waited.
    FWorkspace.RunComparisonCommand(Command, Left, Right, [this, Left, Right, Mode, RecordHistories] {
      // A comparison typed into a path box goes on in the grid: the keyboard
      // is where the result is (once a box over the window closes).
      if (const QWidget* Focused = focusWidget();
          Focused && (Focused == cmbLeft || Focused == cmbRight || cmbLeft->isAncestorOf(Focused) ||
                      cmbRight->isAncestorOf(Focused)))
        grdDiff->setFocus(Qt::OtherFocusReason);
      // A comparison from the command line (git difftool's temporary files) leaves them alone.
      if (!RecordHistories) return;
      UpdatePathHistory(cmbLeft, Left, Mode);
      UpdatePathHistory(cmbRight, Right, Mode);
      // The histories belong to the settings file.
      SaveSettings();
    });
  });
}

void TfrmMain::btnCancelCommandClick() {
  RunRow(mmCancelCommand, [this] { FWorkspace.CancelWaitingCommand(); });
}

void TfrmMain::UpdatePathHistory(QComboBox* PathBox, const QString& Path, TPathHistoryMode Mode) {
  const QString EditText = PathBox->currentText();
  QStringList Entries;
  for (int I = 0; I < PathBox->count(); ++I) Entries << PathBox->itemText(I);
  ::UpdatePathHistory(Entries, Path, Mode);
  PathBox->clear();
  PathBox->addItems(Entries);
  PathBox->setEditText(EditText);
}

void TfrmMain::ShowEncodings() {
  // Each side's encoding and line ends at a glance: two files that look alike
  // may differ in them. Nothing while no text comparison is on screen.
  if (FWorkspace.FolderMode() || FWorkspace.LeftFileName().isEmpty() || FWorkspace.RightFileName().isEmpty()) {
    lblEncodings->clear();
    static_cast<TElidingLabel*>(lblEncodings)->SetShortText({});
  } else {
    // With the line ends Save writes: "UTF-8, LF".
    const auto Side = [](const QString& EncName, const TTextForm& Form) {
      return EncName + QStringLiteral(", ") + LineEndName(Form.LineEnds.Kind);
    };
    const QString Left = Side(FWorkspace.LeftEncName(), FWorkspace.LeftForm());
    const QString Right = Side(FWorkspace.RightEncName(), FWorkspace.RightForm());
    lblEncodings->setText(Translate(QStringLiteral("Left: %1 | Right: %2")).arg(Left, Right));
    // Where the line is short: the two encodings in their columns' order.
    static_cast<TElidingLabel*>(lblEncodings)->SetShortText(Left + QStringLiteral(" | ") + Right);
  }
  lblEncodings->setAccessibleName(lblEncodings->text());
  FitStatusLine();
}

void TfrmMain::btnCompareClick() { RunComparison(TComparisonCommand::Automatic); }

void TfrmMain::miAutomatically1Click() { btnCompareClick(); }

void TfrmMain::miAsTextFiles1Click() { RunComparison(TComparisonCommand::TextFiles); }

void TfrmMain::miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click() { RunComparison(TComparisonCommand::ComplexDocuments); }

void TfrmMain::miAsFolders1Click() { RunComparison(TComparisonCommand::Folders); }

void TfrmMain::ComparePaths(const QString& LeftPath, const QString& RightPath, bool RecordHistories) {
  if (AnyCommandRuns()) {
    Beep();
    return;
  }
  const QString LeftBefore = cmbLeft->currentText(), RightBefore = cmbRight->currentText();
  const int Declined = FConfirmationsDeclined;
  cmbLeft->setEditText(QDir::toNativeSeparators(LeftPath));
  cmbRight->setEditText(QDir::toNativeSeparators(RightPath));
  RunComparison(TComparisonCommand::Automatic, RecordHistories);
  // Cancel on the question about unsaved changes: the boxes name the files
  // on screen again, as they did before the drop.
  if (FConfirmationsDeclined != Declined) {
    cmbLeft->setEditText(LeftBefore);
    cmbRight->setEditText(RightBefore);
  }
}

void TfrmMain::SpeedButton1MouseUp() { PopupMenu1->popup(SpeedButton1->mapToGlobal(SpeedButton1->rect().bottomLeft())); }

void TfrmMain::BrowseInto(QComboBox* PathBox, QFileDialog* Dialog, const QString& Caption) {
  // The folder part of the typed path, when it exists, is where the dialog opens.
  const QString Typed = WorkingPath(PathBox->currentText());
  const qsizetype Separator = std::max(Typed.lastIndexOf(QLatin1Char('/')), Typed.lastIndexOf(QLatin1Char('\\')));
  if (Separator >= 0) {
    QString Folder = Typed.left(Separator);
    if (Folder.isEmpty() || Folder.endsWith(QLatin1Char(':'))) Folder = Typed.left(Separator + 1);
    if (QFileInfo(Folder).isDir()) Dialog->setDirectory(Folder);
  }
  Dialog->setWindowTitle(Caption);
  if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty()) return;
  const QString Chosen = Dialog->selectedFiles().first();
  PathBox->setCurrentText(QDir::toNativeSeparators(Chosen));
  Dialog->setDirectory(QFileInfo(Chosen).absolutePath());
}

void TfrmMain::btnBrowseLeftClick() {
  RunRow(mmBrowseLeft, [this] { BrowseInto(cmbLeft, dlgOpen1, Translate(QStringLiteral("Set Left Text..."))); });
}

void TfrmMain::btnBrowseRightClick() {
  RunRow(mmBrowseRight, [this] { BrowseInto(cmbRight, dlgopen2, Translate(QStringLiteral("Set Right Text..."))); });
}

void TfrmMain::btnInfoClick() {
  RunRow(mmInfo, [this] { ShowMessage(TMessageKind::Information, AboutText()); });
}

void TfrmMain::mmExitClick() {
  RunRow(mmExit, [this] { close(); });
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
  // Closing would drop edits that were never saved: ask first, as a new
  // comparison does. Cancel keeps the window and the edits.
  if (FWorkspace.IsEditingCell()) RunGated(TCommandGate::Refused, TCommandPrelude::CommitEdit, [] {});
  // A box of a running command is open: the window stays until it is answered.
  if (FWorkspace.IsCommandRunning() && !FWorkspace.IsCommandWaiting()) {
    Event->ignore();
    return;
  }
  if (FWorkspace.UnsavedChanges() &&
      !ShowMessage(TMessageKind::Confirmation, Translate(QStringLiteral("Exit the program?")) + QLatin1Char('\n') +
                                                   Translate(QStringLiteral("Current changes will be lost.")))) {
    Event->ignore();
    return;
  }
  // A comparison still waiting ends unseen; the window closes at once.
  FWorkspace.CancelWaitingCommand();
  FAfterCommand.clear();
  SaveSettingsAtExit();
  QMainWindow::closeEvent(Event);
}

void TfrmMain::mmSavePatchClick() {
  RunRow(mmSavePatch, [&] {
    const QByteArray Patch = FWorkspace.ComparisonAsPatch();  // refuses in folder mode
    if (Patch.isEmpty()) {
      ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The files are identical.")));
      return;
    }
    dlgSavePatch->setWindowTitle(Translate(QStringLiteral("Save Comparison as Patch...")));
    dlgSavePatch->setNameFilters({Translate(QStringLiteral("Patch files (*.patch *.diff)")),
                                  Translate(QStringLiteral("All files (*)"))});
    if (dlgSavePatch->exec() != QDialog::Accepted || dlgSavePatch->selectedFiles().isEmpty()) return;
    const QString Chosen = dlgSavePatch->selectedFiles().first();
    FWorkspace.SaveComparisonAsPatch(Chosen);
    dlgSavePatch->setDirectory(QFileInfo(Chosen).absolutePath());
  });
}

void TfrmMain::OpenLink(const QString& Address) {
  // Through the system's shell, as every address and file the program opens.
  // A link that cannot be opened fails silently.
  platform::ShellOpen(Address.toStdU16String());
}

void TfrmMain::lbHomepageURLClick() {
  RunRow(mmWebsite, [this] { OpenLink(MakerWebsiteAddress()); });
}

void TfrmMain::mmSupportClick() {
  RunRow(mmSupport, [this] { OpenLink(MakerWebsitePage(QStringLiteral("/contact"))); });
}

void TfrmMain::mmTutorialClick() {
  RunRow(mmTutorial, [this] { OpenLink(MakerWebsitePage(QStringLiteral("/redirect/tutorial-velmarch.html"))); });
}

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
