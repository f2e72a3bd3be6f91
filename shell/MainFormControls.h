#pragma once
// The main window's controls in one table: toolbar buttons, the browse
// buttons and labels of the path row, menus, menu entries and the window's
// own actions. The table drives their creation (in table order), the
// connection of each to its handler, their enabled states before the first
// comparison and afterwards (SetCommandEnabled), and their translation
// (TranslateMainForm). The grid, the path boxes, the getting-started panel,
// the status bar, the dialogs and the timer are built by hand in MainForm.cpp.
//
// A command is a row: its QAction (a menu entry, or an action of the window
// that is only a shortcut), its handler, the mode it is enabled in (`Switch`
// names the TWorkspaceCommand whose modes are listed in CommandModes.h), its
// gate and its prelude. A toolbar or path-row button names in `Shows` the row
// whose action it shows: its command and its enabled state are that action's.
//
// Adding a command:
//   1. declare the handler in MainForm.h with the other commands (public,
//      named after the control and its event, e.g. `void btnSettingsClick();`)
//      and define it in the MainForm*.cpp file of its concern as
//      `RunRow(mmX, [this] { ... })`, which passes the row's gate and prelude;
//   2. add its row at its menu place, with its gate and prelude; a toolbar
//      button for it is one more row that `Shows` the entry's action.
// Adding a control: declare its member in MainForm.h and add one row here at
// its place (rows are created in order; a menu's entries follow the menu).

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

// What a command does while another command runs.
enum class TCommandGate {
  Refused,   // refused with a beep while a comparison runs; errors shown in a box
  Deferred,  // waits for the end of the running commands
  Window,    // runs at once; counts as a command of the window while its box is open
  None,      // runs at once (Cancel, Exit, the links, the Find bar's steps)
};

// What a command needs done before it runs.
enum class TCommandPrelude {
  None,
  CommitEdit,                   // an open cell edit is committed
  CommitEditAndFinishRecompute, // the same, and the rows describe the current texts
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
  TMainFormCommand Command = nullptr;  // run by an action's trigger (or a button's click without `Shows`)
  // A button: the row whose action it shows.
  QAction* TfrmMain::*Shows = nullptr;
  TCommandGate Gate = TCommandGate::Refused;
  TCommandPrelude Prelude = TCommandPrelude::None;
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

// The commands that come from elsewhere than a control of the table.
enum class TWindowEvent {
  RowActivated,      // Enter or a double-click on a folder result's row
  EditCell,          // the grid asks for the cell editor on a cell
  CellEditFinished,  // the cell editor closes (applied or not)
  DiskNoticeAction,  // the notice's Reload or Refresh
  DiskNoticeIgnore,  // the notice's Ignore
  LanguageEntry,     // an entry of Tools -> Language
  DroppedPaths,      // two paths dropped (or given on the command line), compared once the drop is handled
};
struct TWindowEventRow {
  TWindowEvent Event;
  TCommandGate Gate = TCommandGate::Refused;
  TCommandPrelude Prelude = TCommandPrelude::None;
};
const TWindowEventRow& WindowEventRow(TWindowEvent Event);

// The row that created Control (a button, a menu or an action), or nullptr.
const TMainFormControl* RowOfControl(const TfrmMain& Form, const QObject* Control);
// The workspace command that switches a row on and off: its own, or that of the row a button shows.
std::optional<TWorkspaceCommand> SwitchOf(const TMainFormControl& Control);

// The control a row created in Form, as a widget (buttons, labels, menus) or as an action.
QWidget* ControlWidget(const TfrmMain& Form, const TMainFormControl& Control);
QAction* ControlAction(const TfrmMain& Form, const TMainFormControl& Control);
void SetControlEnabled(const TfrmMain& Form, const TMainFormControl& Control, bool Enabled);
