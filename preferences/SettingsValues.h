#pragma once
// The values the settings file carries, one member per field, in file order.

#include <QString>
#include <QStringList>

#include <cstdint>

// The number of fields of the settings file.
inline constexpr int SettingsFieldCount = 34;

struct TSettingsValues {
  std::int32_t FormatNumber = 1;            // field 1: written as 1, read and not checked
  QString LeftDialogFolder;                 // 2
  QString RightDialogFolder;                // 3
  bool fIgnoreWhitespace = false;           // 4
  bool fIgnoreWSAmount = false;             // 5
  bool fIgnoreLeadingWS = false;            // 6
  bool fIgnoreTrailingWS = false;           // 7
  bool fIgnoreBlankLiness = false;          // 8
  bool fIgnoreCase = false;                 // 9
  bool ShowLineNumbers = true;              // 10
  bool ShowGridLines = true;                // 11
  std::uint32_t GridFontColor = 0xFF000008; // 12: the system's window-text colour
  std::int32_t GridFontSize = 11;           // 13: points
  QString GridFontName = QStringLiteral("Courier New");  // 14
  std::uint32_t fColorAddedLines = 0x00FFF0E0;           // 15
  std::uint32_t fColorRemovedLines = 0x00E0F0FF;         // 16
  std::uint32_t fColorChangedLines = 0x00E0E0FF;         // 17
  std::uint32_t fColorDifferentTextInLine = 0x0000FFFF;  // 18
  QStringList LeftHistory;                  // 19, 20
  QStringList RightHistory;                 // 21, 22
  bool WindowMaximized = false;             // 23
  std::int32_t WindowLeft = 0;              // 24
  std::int32_t WindowTop = 0;               // 25
  std::int32_t WindowWidth = 0;             // 26
  std::int32_t WindowHeight = 0;            // 27
  std::int32_t ColWidth1 = 432;             // 28
  std::int32_t ColWidth2 = 573;             // 29
  bool CompareFolderContents = true;        // 30: folder comparison reads pairs of equal size
  // 31: what a folder comparison leaves out, patterns separated by ';'
  QString FolderExcludePatterns = QStringLiteral(".git/;.hg/;.svn/");
  bool ShowSummary = true;                  // 32: the summary box after each comparison
  // 33: when not empty, a folder comparison compares only the files these match, separated by ';'
  QString FolderIncludePatterns;
  bool FolderUseGitIgnore = false;          // 34: a folder comparison leaves out what .gitignore files ignore

  bool operator==(const TSettingsValues&) const = default;
};
