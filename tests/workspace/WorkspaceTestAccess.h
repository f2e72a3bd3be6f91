#pragma once
// Direct access to a workspace's private state, for tests and benchmarks that
// build a state without going through files. The sides go through the small
// fixture API below (SideLines, SetUnsaved, SetEncName), so that a change of
// how the workspace holds its sides touches this file only; the other state
// through Mutable(W).FDiffItems = ...

#include "Workspace.h"

struct TWorkspaceTestAccess {
  explicit TWorkspaceTestAccess(TWorkspace& W)
      : FDiffItems(W.FDiffItems),
        FFolderMode{W},
        FFolderNewer{W},
        FUndoStack(W.FUndoStack) {}

  static TSide& Side(TWorkspace& W, TPane Pane) { return W.FSides[Pane]; }

  TDiffItems& FDiffItems;
  // Folder mode on (the rows as they are, shown as folder rows) or off.
  struct TFolderModeSwitch {
    TWorkspace& W;
    TFolderModeSwitch& operator=(bool On) {
      if (On)
        W.FMode = TFolderMode{};
      else
        W.LeaveFolderMode();
      return *this;
    }
  } FFolderMode;
  // The newer side of each row of FDiffItems, as a folder result would mark them.
  struct TFolderNewerMarks {
    TWorkspace& W;
    TFolderNewerMarks& operator=(const std::vector<TFolderNewer>& Marks) {
      TFolderComparison Result;
      for (std::size_t I = 0; I < W.FDiffItems.size(); ++I) {
        const TDiffItem& Item = W.FDiffItems[I];
        Result.Rows.push_back({Item.LeftIndex, Item.RightIndex, Item.Kind, I < Marks.size() ? Marks[I] : TFolderNewer::None});
      }
      W.FFolder.Install(std::move(Result), {}, {}, {});
      W.FFolder.SetRowsShown({});
      W.FFolder.FilterRows();
      return *this;
    }
  } FFolderNewer;
  std::vector<TUndoState>& FUndoStack;
};

inline TWorkspaceTestAccess Mutable(TWorkspace& W) { return TWorkspaceTestAccess(W); }

// A side's lines, to set or change in place; nothing is recomputed.
inline QStringList& SideLines(TWorkspace& W, TPane Pane) { return TWorkspaceTestAccess::Side(W, Pane).Lines; }
// Marks both sides, or one, as having unsaved changes or none.
inline void SetUnsaved(TWorkspace& W, bool Unsaved) {
  for (const TPane Pane : Panes) TWorkspaceTestAccess::Side(W, Pane).Unsaved = Unsaved;
}
inline void SetUnsaved(TWorkspace& W, TPane Pane, bool Unsaved) { TWorkspaceTestAccess::Side(W, Pane).Unsaved = Unsaved; }
// The encoding name a side shows as read in.
inline void SetEncName(TWorkspace& W, TPane Pane, const QString& Name) { TWorkspaceTestAccess::Side(W, Pane).EncName = Name; }
