#pragma once
// Direct access to a workspace's private state, for tests and benchmarks that
// build a state without going through files: Mutable(W).FLeftLines = ...

#include "Workspace.h"

struct TWorkspaceTestAccess {
  explicit TWorkspaceTestAccess(TWorkspace& W)
      : FLeftLines(W.FLeftLines),
        FRightLines(W.FRightLines),
        FDiffItems(W.FDiffItems),
        FFolderMode(W.FFolderMode),
        FFolderNewer(W.FFolderNewer),
        FUnsavedChanges(W.FUnsavedChanges),
        FLeftEncName(W.FLeftEncName),
        FRightEncName(W.FRightEncName),
        FUndoStack(W.FUndoStack) {}

  QStringList& FLeftLines;
  QStringList& FRightLines;
  TDiffItems& FDiffItems;
  bool& FFolderMode;
  std::vector<TFolderNewer>& FFolderNewer;
  TUnsavedChanges& FUnsavedChanges;
  QString& FLeftEncName;
  QString& FRightEncName;
  std::vector<TUndoState>& FUndoStack;
};

inline TWorkspaceTestAccess Mutable(TWorkspace& W) { return TWorkspaceTestAccess(W); }
