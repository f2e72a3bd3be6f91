// The table of the main window's controls (see MainFormControls.h for its
// columns and for how to add a command).
#include "MainFormControls.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <type_traits>

namespace {

using enum TControlPlace;
using enum TControlGap;
using Gate = TCommandGate;
using Prelude = TCommandPrelude;
using TWorkspaceCommand::AllLeftDiffsToRight, TWorkspaceCommand::AllRightDiffsToLeft, TWorkspaceCommand::EditSelected,
    TWorkspaceCommand::FirstDiff, TWorkspaceCommand::LastDiff, TWorkspaceCommand::LeftToRight,
    TWorkspaceCommand::NextDiff, TWorkspaceCommand::PrevDiff, TWorkspaceCommand::RightToLeft,
    TWorkspaceCommand::SaveLeft, TWorkspaceCommand::SavePatch, TWorkspaceCommand::SaveRight, TWorkspaceCommand::Undo,
    TWorkspaceCommand::CancelCommand, TWorkspaceCommand::BackToFolder, TWorkspaceCommand::Refresh,
    TWorkspaceCommand::NextFilePair, TWorkspaceCommand::PrevFilePair;

using F = TfrmMain;

const TMainFormControl Controls[] = {
    // Toolbar, left to right: each button shows the action of a menu entry.
    {.Member = &F::btnCompare, .Name = "btnCompare", .Place = ToolBar, .Icon = "compare",
     .Hint = "Load and Compare", .Shows = &F::mmAutomatically1},
    {.Member = &F::SpeedButton1, .Name = "SpeedButton1", .Place = ToolBar, .Icon = "dropdown",
     .Hint = "Compare", .Command = &F::SpeedButton1MouseUp},
    {.Member = &F::btnCancelCommand, .Name = "btnCancelCommand", .Place = ToolBar, .Icon = "cancel",
     .Hint = "Cancel", .Shows = &F::mmCancelCommand},
    {.Member = &F::btnBackToFolder, .Name = "btnBackToFolder", .Place = ToolBar, .Icon = "back",
     .Hint = "Back to Folder Comparison", .Shows = &F::mmBackToFolder},
    {.Member = &F::btnPrevDiff, .Name = "btnPrevDiff", .Place = ToolBar, .Icon = "arrow-up",
     .Hint = "Previous Difference", .Shows = &F::mmPrevDiff, .Gap = Separator},
    {.Member = &F::btnNextDiff, .Name = "btnNextDiff", .Place = ToolBar, .Icon = "arrow-down",
     .Hint = "Next Difference", .Shows = &F::mmNextDiff},
    {.Member = &F::btnFirstDiff, .Name = "btnFirstDiff", .Place = ToolBar, .Icon = "first",
     .Hint = "First Difference", .Shows = &F::mmFirstDiff},
    {.Member = &F::btnLastDiff, .Name = "btnLastDiff", .Place = ToolBar, .Icon = "last",
     .Hint = "Last Difference", .Shows = &F::mmLastDiff},
    {.Member = &F::btnLeftToRight, .Name = "btnLeftToRight", .Place = ToolBar, .Icon = "copy-right",
     .Hint = "Copy to Right", .Shows = &F::mmLeftToRight, .Gap = Separator},
    {.Member = &F::btnRightToLeft, .Name = "btnRightToLeft", .Place = ToolBar, .Icon = "copy-left",
     .Hint = "Copy to Left", .Shows = &F::mmRightToLeft},
    {.Member = &F::btnAllLeftDiffsToRight, .Name = "btnAllLeftDiffsToRight", .Place = ToolBar,
     .Icon = "copy-all-right", .Hint = "Copy All to Right", .Shows = &F::mmAllLeftDiffsToRight},
    {.Member = &F::btnAllRightDiffsToLeft, .Name = "btnAllRightDiffsToLeft", .Place = ToolBar,
     .Icon = "copy-all-left", .Hint = "Copy All to Left", .Shows = &F::mmAllRightDiffsToLeft},
    {.Member = &F::btnUndo, .Name = "btnUndo", .Place = ToolBar, .Icon = "undo", .Hint = "Undo Last Change",
     .Shows = &F::mmUndo},
    {.Member = &F::btnSaveLeft, .Name = "btnSaveLeft", .Place = ToolBar, .Icon = "save-left",
     .Hint = "Save Left Text As...", .Shows = &F::mmSaveLeft, .Gap = Separator},
    {.Member = &F::btnSaveRight, .Name = "btnSaveRight", .Place = ToolBar, .Icon = "save-right",
     .Hint = "Save Right Text As...", .Shows = &F::mmSaveRight},
    {.Member = &F::btnSettings, .Name = "btnSettings", .Place = ToolBar, .Icon = "settings", .Hint = "Settings...",
     .Shows = &F::mmSettings, .Gap = Separator},
    {.Member = &F::btnInfo, .Name = "btnInfo", .Place = ToolBar, .Icon = "info", .Hint = "About...",
     .Shows = &F::mmInfo},
    {.Member = &F::Label1, .Name = "Label1", .Place = ToolBar, .Caption = "Double-click on a cell to start editing",
     .Gap = Stretch},

    // The path row (the path boxes themselves are built by hand).
    {.Member = &F::StaticText1, .Name = "StaticText1", .Place = PathRow, .Caption = "Files or Folders:"},
    {.Member = &F::btnBrowseLeft, .Name = "btnBrowseLeft", .Place = PathRow, .Caption = "...",
     .Hint = "Set Left Text...", .Shows = &F::mmBrowseLeft},
    {.Member = &F::btnBrowseRight, .Name = "btnBrowseRight", .Place = PathRow, .Caption = "...",
     .Hint = "Set Right Text...", .Shows = &F::mmBrowseRight},

    // Main menu.
    {.Member = &F::mmFile, .Name = "mmFile", .Place = MenuBar, .Caption = "File"},
    {.Member = &F::mmBrowseLeft, .Name = "mmBrowseLeft", .Place = Menu, .Menu = &F::mmFile,
     .Caption = "Set Left Text...", .Command = &F::btnBrowseLeftClick, .Gate = Gate::Window},
    {.Member = &F::mmBrowseRight, .Name = "mmBrowseRight", .Place = Menu, .Menu = &F::mmFile,
     .Caption = "Set Right Text...", .Command = &F::btnBrowseRightClick, .Gate = Gate::Window},
    // Save is usable whenever Save Left is: both follow the same switch.
    {.Member = &F::mmSave, .Name = "mmSave", .Place = Menu, .Menu = &F::mmFile, .Caption = "Save",
     .Command = &F::mmSaveClick, .Shortcut = Qt::CTRL | Qt::Key_S, .Switch = SaveLeft, .Gap = Separator},
    {.Member = &F::mmSaveLeft, .Name = "mmSaveLeft", .Place = Menu, .Menu = &F::mmFile,
     .Caption = "Save Left Text As...", .Command = &F::btnSaveLeftClick, .Switch = SaveLeft},
    {.Member = &F::mmSaveRight, .Name = "mmSaveRight", .Place = Menu, .Menu = &F::mmFile,
     .Caption = "Save Right Text As...", .Command = &F::btnSaveRightClick, .Switch = SaveRight},
    {.Member = &F::mmSavePatch, .Name = "mmSavePatch", .Place = Menu, .Menu = &F::mmFile,
     .Caption = "Save Comparison as Patch...", .Command = &F::mmSavePatchClick, .Switch = SavePatch},
    {.Member = &F::mmExit, .Name = "mmExit", .Place = Menu, .Menu = &F::mmFile, .Caption = "Exit",
     .Command = &F::mmExitClick, .Gate = Gate::None, .Shortcut = Qt::CTRL | Qt::Key_Q, .Gap = Separator},

    {.Member = &F::mmCompare, .Name = "mmCompare", .Place = MenuBar, .Caption = "Compare"},
    {.Member = &F::mmAutomatically1, .Name = "mmAutomatically1", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Automatically", .Command = &F::btnCompareClick, .Prelude = Prelude::CommitEdit},
    {.Member = &F::mmAsTextFiles1, .Name = "mmAsTextFiles1", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "As Text-based Files", .Command = &F::miAsTextFiles1Click, .Prelude = Prelude::CommitEdit, .Gap = Separator},
    {.Member = &F::mmAsComplexDocumentsegPDFDOCXetcwithTIKA1, .Name = "mmAsComplexDocumentsegPDFDOCXetcwithTIKA1",
     .Place = Menu, .Menu = &F::mmCompare, .Caption = "As Complex Documents with TIKA",
     .Command = &F::miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click, .Prelude = Prelude::CommitEdit},
    {.Member = &F::mmAsFolders1, .Name = "mmAsFolders1", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "As Folders", .Command = &F::miAsFolders1Click, .Prelude = Prelude::CommitEdit},
    {.Member = &F::mmCancelCommand, .Name = "mmCancelCommand", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Cancel", .Command = &F::btnCancelCommandClick, .Gate = Gate::None, .Shortcut = QKeyCombination(Qt::Key_Escape),
     .Switch = CancelCommand, .Gap = Separator},
    {.Member = &F::mmRefresh, .Name = "mmRefresh", .Place = Menu, .Menu = &F::mmCompare, .Caption = "Refresh",
     .Command = &F::mmRefreshClick, .Shortcut = QKeyCombination(Qt::Key_F5), .Switch = Refresh},
    {.Member = &F::mmBackToFolder, .Name = "mmBackToFolder", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Back to Folder Comparison", .Command = &F::mmBackToFolderClick, .Prelude = Prelude::CommitEdit,
     .Shortcut = Qt::ALT | Qt::Key_Left, .Switch = BackToFolder},
    {.Member = &F::mmNextFilePair, .Name = "mmNextFilePair", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Next File Pair", .Command = &F::mmNextFilePairClick, .Prelude = Prelude::CommitEdit,
     .Shortcut = Qt::CTRL | Qt::ALT | Qt::Key_N, .Switch = NextFilePair},
    {.Member = &F::mmPrevFilePair, .Name = "mmPrevFilePair", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Previous File Pair", .Command = &F::mmPrevFilePairClick, .Prelude = Prelude::CommitEdit,
     .Shortcut = Qt::CTRL | Qt::ALT | Qt::Key_P, .Switch = PrevFilePair},
    {.Member = &F::mmShowEqualRows, .Name = "mmShowEqualRows", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Show Equal Rows", .Command = &F::mmShowRowsClick, .Shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_E,
     .Gap = Separator, .Checkable = true},
    {.Member = &F::mmShowLeftOnlyRows, .Name = "mmShowLeftOnlyRows", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Show Left-only Rows", .Command = &F::mmShowRowsClick, .Shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_L,
     .Checkable = true},
    {.Member = &F::mmShowRightOnlyRows, .Name = "mmShowRightOnlyRows", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Show Right-only Rows", .Command = &F::mmShowRowsClick, .Shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_R,
     .Checkable = true},
    {.Member = &F::mmFolderFilters, .Name = "mmFolderFilters", .Place = Menu, .Menu = &F::mmCompare,
     .Caption = "Filters...", .Command = &F::mmFolderFiltersClick},

    {.Member = &F::mmBrowse, .Name = "mmBrowse", .Place = MenuBar, .Caption = "Browse"},
    {.Member = &F::mmPrevDiff, .Name = "mmPrevDiff", .Place = Menu, .Menu = &F::mmBrowse,
     .Caption = "Previous Difference",
     .Command = &F::btnPrevDiffClick, .Shortcut = Qt::CTRL | Qt::Key_P, .Switch = PrevDiff},
    {.Member = &F::mmNextDiff, .Name = "mmNextDiff", .Place = Menu, .Menu = &F::mmBrowse,
     .Caption = "Next Difference",
     .Command = &F::btnNextDiffClick, .Shortcut = Qt::CTRL | Qt::Key_N, .Switch = NextDiff},
    {.Member = &F::mmFirstDiff, .Name = "mmFirstDiff", .Place = Menu, .Menu = &F::mmBrowse,
     .Caption = "First Difference",
     .Command = &F::btnFirstDiffClick, .Shortcut = Qt::CTRL | Qt::Key_F, .Switch = FirstDiff},
    {.Member = &F::mmLastDiff, .Name = "mmLastDiff", .Place = Menu, .Menu = &F::mmBrowse,
     .Caption = "Last Difference",
     .Command = &F::btnLastDiffClick, .Shortcut = Qt::CTRL | Qt::Key_L, .Switch = LastDiff},

    {.Member = &F::mmEdit, .Name = "mmEdit", .Place = MenuBar, .Caption = "Edit"},
    {.Member = &F::mmEditSelected, .Name = "mmEditSelected", .Place = Menu, .Menu = &F::mmEdit,
     .Caption = "Edit Selected...",
     .Command = &F::grdDiffDblClick, .Shortcut = QKeyCombination(Qt::Key_F2), .Switch = EditSelected},
    {.Member = &F::mmUndo, .Name = "mmUndo", .Place = Menu, .Menu = &F::mmEdit, .Caption = "Undo Last Change",
     .Command = &F::btnUndoClick, .Gate = Gate::None, .ShownShortcut = Qt::CTRL | Qt::Key_Z, .Switch = Undo, .Gap = Separator},
    {.Member = &F::mmLeftToRight, .Name = "mmLeftToRight", .Place = Menu, .Menu = &F::mmEdit,
     .Caption = "Copy to Right", .Command = &F::btnLeftToRightClick, .Shortcut = Qt::ALT | Qt::SHIFT | Qt::Key_Right,
     .Switch = LeftToRight, .Gap = Separator},
    {.Member = &F::mmRightToLeft, .Name = "mmRightToLeft", .Place = Menu, .Menu = &F::mmEdit,
     .Caption = "Copy to Left", .Command = &F::btnRightToLeftClick, .Shortcut = Qt::ALT | Qt::SHIFT | Qt::Key_Left,
     .Switch = RightToLeft},
    {.Member = &F::mmAllLeftDiffsToRight, .Name = "mmAllLeftDiffsToRight", .Place = Menu, .Menu = &F::mmEdit,
     .Caption = "Copy All to Right", .Command = &F::btnAllLeftDiffsToRightClick, .Switch = AllLeftDiffsToRight},
    {.Member = &F::mmAllRightDiffsToLeft, .Name = "mmAllRightDiffsToLeft", .Place = Menu, .Menu = &F::mmEdit,
     .Caption = "Copy All to Left", .Command = &F::btnAllRightDiffsToLeftClick, .Switch = AllRightDiffsToLeft},
    {.Member = &F::mmFind, .Name = "mmFind", .Place = Menu, .Menu = &F::mmEdit, .Caption = "Find...",
     .Command = &F::mmFindClick, .Gate = Gate::None, .Shortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_F, .Gap = Separator},
    {.Member = &F::mmFindNext, .Name = "mmFindNext", .Place = Menu, .Menu = &F::mmEdit, .Caption = "Find Next",
     .Command = &F::mmFindNextClick, .Gate = Gate::None, .Shortcut = QKeyCombination(Qt::Key_F3)},
    {.Member = &F::mmFindPrevious, .Name = "mmFindPrevious", .Place = Menu, .Menu = &F::mmEdit,
     .Caption = "Find Previous", .Command = &F::mmFindPreviousClick, .Gate = Gate::None, .Shortcut = Qt::SHIFT | Qt::Key_F3},
    {.Member = &F::mmGoToLine, .Name = "mmGoToLine", .Place = Menu, .Menu = &F::mmEdit, .Caption = "Go to Line...",
     .Command = &F::mmGoToLineClick, .Prelude = Prelude::CommitEditAndFinishRecompute, .Shortcut = Qt::CTRL | Qt::Key_G},

    {.Member = &F::mmTools, .Name = "mmTools", .Place = MenuBar, .Caption = "Tools"},
    {.Member = &F::mmSettings, .Name = "mmSettings", .Place = Menu, .Menu = &F::mmTools, .Caption = "Settings...",
     .Command = &F::btnSettingsClick, .Prelude = Prelude::CommitEdit},
    {.Member = &F::mmLanguage, .Name = "mmLanguage", .Place = Menu, .Menu = &F::mmTools, .Caption = "Language"},

    {.Member = &F::mmHelp, .Name = "mmHelp", .Place = MenuBar, .Caption = "Help"},
    {.Member = &F::mmTutorial, .Name = "mmTutorial", .Place = Menu, .Menu = &F::mmHelp, .Caption = "Tutorial",
     .Command = &F::mmTutorialClick, .Gate = Gate::None},
    {.Member = &F::mmSupport, .Name = "mmSupport", .Place = Menu, .Menu = &F::mmHelp, .Caption = "Support",
     .Command = &F::mmSupportClick, .Gate = Gate::None},
    {.Member = &F::mmWebsite, .Name = "mmWebsite", .Place = Menu, .Menu = &F::mmHelp, .Caption = "Website",
     .Command = &F::lbHomepageURLClick, .Gate = Gate::None},
    {.Member = &F::mmInfo, .Name = "mmInfo", .Place = Menu, .Menu = &F::mmHelp, .Caption = "About...",
     .Command = &F::btnInfoClick, .Gate = Gate::Window, .Gap = Separator},

    // The pop-up menu of SpeedButton1.
    {.Member = &F::PopupMenu1, .Name = "PopupMenu1", .Place = Window},
    {.Member = &F::miAutomatically1, .Name = "miAutomatically1", .Place = Menu, .Menu = &F::PopupMenu1,
     .Caption = "Automatically", .Command = &F::miAutomatically1Click, .Prelude = Prelude::CommitEdit},
    {.Member = &F::miAsTextFiles1, .Name = "miAsTextFiles1", .Place = Menu, .Menu = &F::PopupMenu1,
     .Caption = "As Text-based Files", .Command = &F::miAsTextFiles1Click, .Prelude = Prelude::CommitEdit, .Gap = Separator},
    {.Member = &F::miAsComplexDocumentsegPDFDOCXetcwithTIKA1, .Name = "miAsComplexDocumentsegPDFDOCXetcwithTIKA1",
     .Place = Menu, .Menu = &F::PopupMenu1, .Caption = "As Complex Documents (e.g. PDF, DOCX etc.) with TIKA",
     .Command = &F::miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click, .Prelude = Prelude::CommitEdit},
    {.Member = &F::miAsFolders1, .Name = "miAsFolders1", .Place = Menu, .Menu = &F::PopupMenu1,
     .Caption = "As Folders", .Command = &F::miAsFolders1Click, .Prelude = Prelude::CommitEdit},

    // Shortcuts of the window itself.
    {.Member = &F::ActionUndo, .Name = "ActionUndo", .Place = Window, .Command = &F::ActionUndoExecute,
     .Shortcut = Qt::CTRL | Qt::Key_Z},
    {.Member = &F::ActionDiskNotice, .Name = "ActionDiskNotice", .Place = Window,
     .Command = &F::ActionDiskNoticeExecute, .Gate = Gate::None, .Shortcut = QKeyCombination(Qt::Key_F6)},
    // F10 opens the main menu from the keyboard on every platform (Alt alone does so only on Windows).
    {.Member = &F::ActionMenuBar, .Name = "ActionMenuBar", .Place = Window, .Command = &F::ActionMenuBarExecute, .Gate = Gate::None,
     .Shortcut = QKeyCombination(Qt::Key_F10)},
};

// Calls Visit with the member a row names, typed by its kind of control.
template <typename TVisit>
auto VisitMember(const TfrmMain& Form, const TMainFormControl& Control, TVisit Visit) {
  return std::visit([&](auto Member) { return Visit(Form.*Member); }, Control.Member);
}

}  // namespace

const TWindowEventRow WindowEvents[] = {
    {.Event = TWindowEvent::RowActivated},
    {.Event = TWindowEvent::EditCell},
    {.Event = TWindowEvent::CellEditFinished},
    {.Event = TWindowEvent::DiskNoticeAction},
    {.Event = TWindowEvent::DiskNoticeIgnore},
    // The locale changes with the language, and a running command's worker
    // reads it (the folder walk's collation): the switch waits for its end.
    {.Event = TWindowEvent::LanguageEntry, .Gate = Gate::Deferred},
    // Refused while a command runs when dropped; a command begun before the
    // comparison's turn is waited for.
    {.Event = TWindowEvent::DroppedPaths, .Gate = Gate::Deferred},
};

std::span<const TMainFormControl> MainFormControls() { return Controls; }

const TWindowEventRow& WindowEventRow(TWindowEvent Event) {
  for (const TWindowEventRow& Row : WindowEvents)
    if (Row.Event == Event) return Row;
  return WindowEvents[0];
}

const TMainFormControl* RowOfControl(const TfrmMain& Form, const QObject* Control) {
  for (const TMainFormControl& Row : Controls) {
    const bool Same = VisitMember(Form, Row, [Control](auto* Object) { return Object == Control; });
    if (Same) return &Row;
  }
  return nullptr;
}

std::optional<TWorkspaceCommand> SwitchOf(const TMainFormControl& Control) {
  if (!Control.Shows) return Control.Switch;
  for (const TMainFormControl& Row : Controls)
    if (const auto* Member = std::get_if<QAction* TfrmMain::*>(&Row.Member); Member && *Member == Control.Shows)
      return Row.Switch;
  return std::nullopt;
}

QWidget* ControlWidget(const TfrmMain& Form, const TMainFormControl& Control) {
  return VisitMember(Form, Control, [](auto* Object) -> QWidget* {
    if constexpr (std::is_base_of_v<QWidget, std::remove_pointer_t<decltype(Object)>>)
      return Object;
    else
      return nullptr;
  });
}

QAction* ControlAction(const TfrmMain& Form, const TMainFormControl& Control) {
  return VisitMember(Form, Control, [](auto* Object) -> QAction* {
    if constexpr (std::is_same_v<QAction*, decltype(Object)>)
      return Object;
    else
      return nullptr;
  });
}

void SetControlEnabled(const TfrmMain& Form, const TMainFormControl& Control, bool Enabled) {
  if (QWidget* Widget = ControlWidget(Form, Control)) Widget->setEnabled(Enabled);
  if (QAction* Action = ControlAction(Form, Control)) Action->setEnabled(Enabled);
}
