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
        FFolderMode(W.FFolderMode),
        FFolderNewer(W.FFolderNewer),
        FUndoStack(W.FUndoStack),
        FDiffRecomputeJobId(W.FDiffRecomputeJobId) {}

  static TSide& Side(TWorkspace& W, TPane Pane) { return W.FSides[Pane]; }

  TDiffItems& FDiffItems;
  bool& FFolderMode;
  std::vector<TFolderNewer>& FFolderNewer;
  std::vector<TUndoState>& FUndoStack;
  int& FDiffRecomputeJobId;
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
