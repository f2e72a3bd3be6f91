#pragma once
// The settings dialog: the six comparison options and whether folder
// comparisons read the contents of files of equal size, line numbers and
// grid lines, the grid font and its colour, and the four difference colours. It keeps no state
// between uses: the main window fills it before each show and reads it back
// when Tag is 1 (OK).

#include "SettingsValues.h"

#include <QDialog>
#include <QFont>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TColorSwatch;

class TfrmSettings : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSettings(QWidget* Parent = nullptr);

  // The grid font's designed size in points, used by "Set Defaults".
  static inline int DefaultGridFontSize = 11;

  // Copy-in and copy-back of the values the dialog edits: the options, line
  // numbers, grid lines, the grid font's colour, size and name, the colours.
  // Other members of Values are left alone.
  void LoadFrom(const TSettingsValues& Values);
  void StoreInto(TSettingsValues& Values) const;

  // 0 while open; 1 when closed with OK.
  int Tag = 0;

  // The font being edited; its colour is the fill of btnColorGridFont.
  QFont dlgFontFont;

  // The colour and font choosers; they return nothing when cancelled.
  // QColorDialog and QFontDialog unless replaced.
  std::function<std::optional<QColor>(const QColor& Initial, QWidget* Parent)> ChooseColor;
  std::function<std::optional<QFont>(const QFont& Initial, QWidget* Parent)> ChooseFont;

  QGroupBox* grpComparison = nullptr;
  QCheckBox* chkIgnoreCase = nullptr;
  QCheckBox* chkIgnoreWhitespace = nullptr;
  QCheckBox* chkIgnoreWSAmount = nullptr;
  QCheckBox* chkIgnoreTrailingWS = nullptr;
  QCheckBox* chkIgnoreLeadingWS = nullptr;
  QCheckBox* chkIgnoreBlankLines = nullptr;
  QCheckBox* chkCompareFolderContents = nullptr;
  QCheckBox* chkShowSummary = nullptr;

  QGroupBox* grpGrid = nullptr;
  QCheckBox* chkShowLineNumbers = nullptr;
  QCheckBox* chkShowGridLines = nullptr;
  QPushButton* btnChangeFont = nullptr;
  QLabel* lblColorGridFont = nullptr;
  TColorSwatch* btnColorGridFont = nullptr;
  QLabel* lblColorAddedLines = nullptr;
  TColorSwatch* btnColorAddedLines = nullptr;
  QLabel* lblColorRemovedLines = nullptr;
  TColorSwatch* btnColorRemovedLines = nullptr;
  QLabel* lblColorChangedLines = nullptr;
  TColorSwatch* btnColorChangedLines = nullptr;
  QLabel* lblColorDifferentTextInLine = nullptr;
  TColorSwatch* btnColorDifferentTextInLine = nullptr;

  QPushButton* Button3 = nullptr;  // Set Defaults
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // Cancel

  void btnColorAddedLinesMouseUp(TColorSwatch* Swatch);
  void btnChangeFontClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FormShow();
};
