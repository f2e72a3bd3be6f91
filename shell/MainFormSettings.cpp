// The main window's preferences: the settings file read at creation and
// written at shutdown and after every path-history update, the settings
// dialog's copy-in and copy-back, the Language submenu, and the layout
// direction of the chosen language.
#include "DiffGrid.h"
#include "MainForm.h"
#include "MainFormControls.h"

#include "FolderFiltersDialog.h"
#include "SettingsDialog.h"
#include "SettingsFile.h"
#include "SettingsOptions.h"
#include "Translate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Column 0's width when line numbers are shown.
constexpr int LineNumberColumnWidth = 120;

QStringList PathBoxEntries(const QComboBox* Box) {
  QStringList Entries;
  Entries.reserve(Box->count());
  for (int I = 0; I < Box->count(); ++I) Entries.append(Box->itemText(I));
  return Entries;
}

void SetPathBoxEntries(QComboBox* Box, const QStringList& Entries) {
  const QString Typed = Box->currentText();
  Box->clear();
  Box->addItems(Entries);
  Box->setCurrentText(Typed);
}

// The work area of the screen the bounds overlap most.
QRect WorkAreaUnder(const QRect& Bounds) {
  QRect Best;
  long long BestArea = -1;
  for (const QScreen* Screen : QGuiApplication::screens()) {
    const QRect Overlap = Screen->geometry().intersected(Bounds);
    const long long Area = Overlap.isEmpty() ? 0 : (long long)Overlap.width() * Overlap.height();
    if (Area > BestArea) {
      Best = Screen->availableGeometry();
      BestArea = Area;
    }
  }
  return Best;
}

// The stored bounds as a rectangle; none when a corner lies beyond the
// coordinates a rectangle can hold.
std::optional<QRect> StoredBounds(const TSettingsValues& V) {
  const long long Right = (long long)V.WindowLeft + V.WindowWidth;
  const long long Bottom = (long long)V.WindowTop + V.WindowHeight;
  if (Right > std::numeric_limits<int>::max() || Bottom > std::numeric_limits<int>::max()) return std::nullopt;
  return QRect(V.WindowLeft, V.WindowTop, V.WindowWidth, V.WindowHeight);
}

}  // namespace

QRect FittedToWorkArea(const QRect& Bounds, const QRect& WorkArea) {
  const int Width = std::min(Bounds.width(), WorkArea.width());
  const int Height = std::min(Bounds.height(), WorkArea.height());
  const int Left = std::clamp(Bounds.left(), WorkArea.left(), WorkArea.left() + WorkArea.width() - Width);
  const int Top = std::clamp(Bounds.top(), WorkArea.top(), WorkArea.top() + WorkArea.height() - Height);
  return {Left, Top, Width, Height};
}

bool BoundsTouchAnyScreen(const QRect& Bounds) {
  if (Bounds.width() <= 0 || Bounds.height() <= 0) return false;
  for (const QScreen* Screen : QGuiApplication::screens())
    if (Screen->geometry().intersects(Bounds)) return true;
  return false;
}

TSettingsValues TfrmMain::CurrentSettingsValues() const {
  TSettingsValues V;
  V.LeftDialogFolder = dlgOpen1.RememberedFolder();
  V.RightDialogFolder = dlgopen2.RememberedFolder();
  StoreDiffOptions(FWorkspace.DiffOptions(), V);
  V.ShowLineNumbers = grdDiff->ColWidth(0) > 0;
  V.ShowGridLines = grdDiff->ShowHorzLines();
  V.GridFontColor = grdDiff->FontColor();
  const QFont Font = grdDiff->font();
  V.GridFontSize = Font.pointSize() > 0 ? Font.pointSize() : qRound(Font.pointSizeF());
  V.GridFontName = Font.family();
  V.fColorAddedLines = FWorkspace.ColorAddedLines();
  V.fColorRemovedLines = FWorkspace.ColorRemovedLines();
  V.fColorChangedLines = FWorkspace.ColorChangedLines();
  V.fColorDifferentTextInLine = FWorkspace.ColorDifferentTextInLine();
  V.LeftHistory = PathBoxEntries(cmbLeft);
  V.RightHistory = PathBoxEntries(cmbRight);
  V.WindowMaximized = isMaximized();
  // Before the first show the window has no frame yet: its designed bounds.
  const QRect Bounds = FPlaced ? frameGeometry() : geometry();
  V.WindowLeft = Bounds.left();
  V.WindowTop = Bounds.top();
  V.WindowWidth = Bounds.width();
  V.WindowHeight = Bounds.height();
  V.ColWidth1 = grdDiff->ColWidth(1);
  V.ColWidth2 = grdDiff->ColWidth(2);
  V.CompareFolderContents = FWorkspace.FolderCompareOptions().CompareContents;
  V.FolderExcludePatterns = FWorkspace.FolderCompareOptions().ExcludePatterns.join(QLatin1Char(';'));
  V.FolderIncludePatterns = FWorkspace.FolderCompareOptions().IncludePatterns.join(QLatin1Char(';'));
  V.FolderUseGitIgnore = FWorkspace.FolderCompareOptions().UseGitIgnore;
  V.ShowSummary = FWorkspace.ShowSummaryAfterComparison();
  return V;
}

void TfrmMain::ApplyOptionsColoursAndGrid(const TSettingsValues& V, bool ApplyLineNumbers) {
  FWorkspace.SetDiffOptions(DiffOptionsOf(V));
  TFolderCompareOptions FolderOptions = FWorkspace.FolderCompareOptions();
  FolderOptions.CompareContents = V.CompareFolderContents;
  FolderOptions.ExcludePatterns = SplitFolderPatterns(V.FolderExcludePatterns);
  FolderOptions.IncludePatterns = SplitFolderPatterns(V.FolderIncludePatterns);
  FolderOptions.UseGitIgnore = V.FolderUseGitIgnore;
  FWorkspace.SetFolderCompareOptions(FolderOptions);
  FWorkspace.SetShowSummaryAfterComparison(V.ShowSummary);
  FWorkspace.SetColorAddedLines(V.fColorAddedLines);
  FWorkspace.SetColorRemovedLines(V.fColorRemovedLines);
  FWorkspace.SetColorChangedLines(V.fColorChangedLines);
  FWorkspace.SetColorDifferentTextInLine(V.fColorDifferentTextInLine);
  if (ApplyLineNumbers) {
    grdDiff->SetColWidth(0, V.ShowLineNumbers ? LineNumberColumnWidth : 0);
    StaticText1->setVisible(V.ShowLineNumbers);
    FitLineNumberColumnToLabel();
  }
  grdDiff->SetShowHorzLines(V.ShowGridLines);
  QFont Font = grdDiff->font();
  Font.setFamily(V.GridFontName);
  if (V.GridFontSize > 0) Font.setPointSize(V.GridFontSize);
  grdDiff->setFont(Font);
  grdDiff->SetFontColor(V.GridFontColor);
  grdDiff->viewport()->update();
}

void TfrmMain::LoadSettings() {
  TSettingsValues V = CurrentSettingsValues();
  const TSettingsRead Read = ReadSettingsFile(SettingsFileName, V);
  // No file: the window opens centred, as it does when the file holds no
  // usable bounds. A file that cannot be opened changes nothing.
  if (Read.Status != TSettingsReadStatus::Read) return;
  // A file of an older version (or cut short) holds the first fields only:
  // each part is applied when the fields it needs were read.
  const auto Holds = [N = Read.FieldsRead](const TSettingsMember& Member) { return SettingsFieldRead(N, Member); };
  using S = TSettingsValues;
  if (Holds(&S::RightDialogFolder)) {
    dlgOpen1.SetRememberedFolder(V.LeftDialogFolder);
    dlgopen2.SetRememberedFolder(V.RightDialogFolder);
  } else if (Holds(&S::LeftDialogFolder)) {
    dlgOpen1.SetRememberedFolder(V.LeftDialogFolder);
  }
  // The options, grid lines, font and colours are applied together from the
  // first option on: V holds the start-up values of the fields not read, so
  // they stay. Line numbers set column 0 to 120 or 0, so only when read.
  if (Holds(&S::fIgnoreWhitespace)) ApplyOptionsColoursAndGrid(V, Holds(&S::ShowLineNumbers));
  if (Holds(&S::LeftHistory)) SetPathBoxEntries(cmbLeft, V.LeftHistory);
  if (Holds(&S::RightHistory)) SetPathBoxEntries(cmbRight, V.RightHistory);
  if (Holds(&S::WindowMaximized) && V.WindowMaximized) FMaximizeOnShow = true;
  // The bounds only with all four of them.
  if (Holds(&S::WindowHeight) && !V.WindowMaximized) FStoredBounds = StoredBounds(V);
  // The window's first placement keeps them (see ResizeStep).
  if (Holds(&S::ColWidth1)) {
    FStoredColWidth1 = V.ColWidth1;
    grdDiff->SetColWidth(1, V.ColWidth1);
    FPlacingStoredColumns = true;
  }
  if (Holds(&S::ColWidth2)) {
    FStoredColWidth2 = V.ColWidth2;
    grdDiff->SetColWidth(2, V.ColWidth2);
  }
}

void TfrmMain::EndStoredColumnPlacement(bool Forget) {
  FPlacingStoredColumns = false;
  if (Forget) {
    FStoredColWidth1.reset();
    FStoredColWidth2.reset();
  }
}

bool TfrmMain::WriteSettings(bool ReportEveryFailure) {
  QString Error;
  if (WriteSettingsFile(SettingsFileName, CurrentSettingsValues(), &Error)) {
    FSettingsFailureReported = false;
    return true;
  }
  // The program goes on; the user learns that the histories, options and
  // window state are not kept (once until a write succeeds again).
  if (ReportEveryFailure || !FSettingsFailureReported) {
    FSettingsFailureReported = true;
    ShowMessage(TMessageKind::Warning,
                Translate(QStringLiteral("The settings could not be saved to %1."))
                        .arg(QDir::toNativeSeparators(SettingsFileName)) +
                    QLatin1Char('\n') + Error);
  }
  return false;
}

void TfrmMain::SaveSettings() { WriteSettings(false); }

void TfrmMain::SaveSettingsAtExit() {
  // The last chance to keep this session's settings: a failure is always told.
  FSettingsSavedAtExit = true;
  WriteSettings(true);
}

bool TfrmMain::PlaceAtStoredBounds() {
  if (!FStoredBounds) return false;
  const QRect Stored = *FStoredBounds;
  FStoredBounds.reset();
  // Bounds on a monitor that is gone would open the window where nobody sees
  // it; bounds larger than the screen (a monitor replaced by a smaller one, a
  // damaged file) would make the window larger than it. The column widths
  // belong to the stored size only.
  if (!BoundsTouchAnyScreen(Stored)) {
    EndStoredColumnPlacement(true);
    return false;
  }
  const QRect Bounds = FittedToWorkArea(Stored, WorkAreaUnder(Stored));
  if (Bounds.size() != Stored.size()) EndStoredColumnPlacement(true);
  const QSize Frame = frameGeometry().size() - geometry().size();
  resize(std::max(1, Bounds.width() - Frame.width()), std::max(1, Bounds.height() - Frame.height()));
  move(Bounds.topLeft());
  return true;
}

void TfrmMain::btnSettingsClick() {
  // New options recompute the contents: not while a comparison runs. New
  // options map rows to other lines: an edit still open is committed first.
  RunRow(mmSettings, [this] { ChangeSettings(); });
}

void TfrmMain::ChangeSettings() {
  TSettingsValues V = CurrentSettingsValues();
  frmSettings->LoadFrom(V);
  frmSettings->exec();
  if (frmSettings->Tag != 1) return;
  frmSettings->StoreInto(V);
  ApplyOptionsColoursAndGrid(V, true);
  FormResize();
  grdDiff->UpdateAllRowHeights();
  if (FWorkspace.FolderMode()) return;
  // The grid is refilled and its rows measured in the new font when the
  // result arrives; the status line is refreshed at once.
  FWorkspace.RecomputeDiffAsync();
  FWorkspace.UpdateStatistics(FWorkspace.LineCountPrefix(), false);
}

void TfrmMain::mmFolderFiltersClick() {
  // A folder result is compared again afterwards: not while a comparison runs.
  bool Changed = false;
  RunRow(mmFolderFilters, [this, &Changed] {
    if (!frmFolderFilters) frmFolderFilters = new TfrmFolderFilters(this);
    TFolderCompareOptions Options = FWorkspace.FolderCompareOptions();
    frmFolderFilters->SetFilters(Options.ExcludePatterns, Options.IncludePatterns, Options.UseGitIgnore);
    if (frmFolderFilters->exec() != QDialog::Accepted) return;
    const QStringList Patterns = frmFolderFilters->Patterns();
    const QStringList Include = frmFolderFilters->IncludePatterns();
    const bool UseGitIgnore = frmFolderFilters->UseGitIgnore();
    if (Patterns == Options.ExcludePatterns && Include == Options.IncludePatterns &&
        UseGitIgnore == Options.UseGitIgnore)
      return;
    Options.ExcludePatterns = Patterns;
    Options.IncludePatterns = Include;
    Options.UseGitIgnore = UseGitIgnore;
    FWorkspace.SetFolderCompareOptions(Options);
    SaveSettings();
    Changed = true;
  });
  if (Changed && FWorkspace.FolderMode()) mmRefreshClick();
}

void TfrmMain::BuildLanguageMenu() {
  auto* Group = new QActionGroup(mmLanguage);
  Group->setExclusive(true);
  for (int Column = 0; Column < LanguageCount(); ++Column) {
    QAction* Entry = mmLanguage->addAction(LanguageDisplayName(Column));
    Entry->setObjectName(QStringLiteral("mmLanguage_") + LanguageCodeOf(Column));
    Entry->setData(Column);
    Entry->setCheckable(true);
    Entry->setChecked(Column == CurrentLanguageIndex());
    Group->addAction(Entry);
    connect(Entry, &QAction::triggered, this, [this, Entry] { LanguageMenuClick(Entry); });
  }
}

void TfrmMain::LanguageMenuClick(QAction* Entry) {
  for (QAction* Other : mmLanguage->actions()) Other->setChecked(false);
  Entry->setChecked(true);
  RunRow(TWindowEvent::LanguageEntry, [this, Column = Entry->data().toInt()] {
    SelectLanguage(Column);
    SaveCurrentLanguage();
    ApplyLanguageLayoutDirection();
    TranslateMainForm();
    RenewFileDialogs();
  });
}

void TfrmMain::RenewFileDialogs() {
  // Each dialog's folder and the folder the settings file keeps for it go over
  // to the one made at its next use.
  for (TFileDialogSlot* Slot : {&dlgOpen1, &dlgopen2, &dlgSavePatch, &SaveDialog1}) Slot->Renew();
}

void ApplyLanguageLayoutDirection() {
  const bool RightToLeft = CurrentLanguageIndex() > 0 && IsRightToLeftLanguage(CurrentLanguageCode());
  QGuiApplication::setLayoutDirection(RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}
