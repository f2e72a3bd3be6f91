#pragma once
// The main window's controls in one table: toolbar buttons, the browse
// buttons and labels of the path row, menus, menu entries and the window's
// own actions. The table drives their creation (in table order), the
// connection of each to its handler, their enabled states before the first
// comparison and afterwards (SetCommandEnabled), and their translation
// (TranslateMainForm). The grid, the path boxes, the getting-started panel,
// the status bar, the dialogs and the timer are built by hand in MainForm.cpp.
//
// Adding a command to an existing control:
//   1. declare the handler in MainForm.h with the other commands (public,
//      named after the control and its event, e.g. `void btnSettingsClick();`)
//      and define it in the MainForm*.cpp file of its concern;
//   2. put it in the `Command` column of every row that runs it (a toolbar
//      button and its menu entry are two rows naming the same handler).
// Adding a control: declare its member in MainForm.h and add one row here at
// its place (rows are created in order; a menu's entries follow the menu).
// A control that only a comparison makes usable names its TWorkspaceCommand
// in `Switch`: it starts disabled and the workspace switches it from then on.

#include "MainForm.h"

#include <QKeyCombination>

#include <optional>
#include <span>
#include <variant>

// A handler of the main window, run by a click or a menu entry.
using TMainFormCommand = void (TfrmMain::*)();

// The control a row creates: which member of TfrmMain it is stored in.
using TControlMember =
    std::variant<QToolButton* TfrmMain::*, QLabel* TfrmMain::*, QMenu* TfrmMain::*, QAction* TfrmMain::*>;

enum class TControlPlace {
  ToolBar,  // ToolBar1, left to right: flat buttons with images, no keyboard focus
  PathRow,  // the client area, over the grid's header band
  MenuBar,  // a title of the main menu
  Menu,     // an entry (or a submenu) of the menu in `Menu`
  Window,   // the window itself: a pop-up menu, or an action that is only a shortcut
};

// What stands before a control in a toolbar or menu.
enum class TControlGap {
  None,
  Separator,
  Stretch,  // toolbar only: pushes the control to the right end
};

struct TMainFormControl {
  TControlMember Member;
  const char* Name = nullptr;  // objectName
  TControlPlace Place = TControlPlace::Window;
  QMenu* TfrmMain::*Menu = nullptr;  // the menu of a TControlPlace::Menu row
  const char* Icon = nullptr;        // image ":/icons/<Icon>.svg"
  // English source texts, passed through Translate when shown. Caption: a
  // menu's title, an entry's text, a label's text, a button's text (a toolbar
  // button without one shows its hint as its text). Hint: a button's tool tip
  // and accessible name.
  const char* Caption = nullptr;
  const char* Hint = nullptr;
  TMainFormCommand Command = nullptr;  // run by a button's click or an action's trigger
  std::optional<QKeyCombination> Shortcut = std::nullopt;
  // A key shown beside a menu entry that another row's action takes in the
  // window (Ctrl+Z beside Undo: the window's own action takes it, so that it
  // also beeps while the entry is disabled).
  std::optional<QKeyCombination> ShownShortcut = std::nullopt;
  std::optional<TWorkspaceCommand> Switch = std::nullopt;
  TControlGap Gap = TControlGap::None;
  bool Checkable = false;  // a menu entry that is on or off (on at first)
};

// Every row, in creation order.
std::span<const TMainFormControl> MainFormControls();

// The control a row created in Form, as a widget (buttons, labels, menus) or as an action.
QWidget* ControlWidget(const TfrmMain& Form, const TMainFormControl& Control);
QAction* ControlAction(const TfrmMain& Form, const TMainFormControl& Control);
void SetControlEnabled(const TfrmMain& Form, const TMainFormControl& Control, bool Enabled);
