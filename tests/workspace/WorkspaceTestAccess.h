#pragma once
// Direct access to a workspace's private state, for tests and benchmarks that
// build a state without going through files: Mutable(W).FLeftLines = ...

#include "Workspace.h"

struct TWorkspaceTestAccess {
  explicit TWorkspaceTestAccess(TWorkspace& W)
      : FLeftLines(W.FLeftLines),
        FRightLines(W.FRightLines),
        FDiffItems(W.FDiffItems),
        FFolderMode{W},
        FFolderNewer{W},
        FUnsavedChanges(W.FUnsavedChanges),
        FLeftEncName(W.FLeftEncName),
        FRightEncName(W.FRightEncName),
        FUndoStack(W.FUndoStack),
        FDiffRecomputeJobId(W.FDiffRecomputeJobId) {}

  QStringList& FLeftLines;
  QStringList& FRightLines;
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
  TUnsavedChanges& FUnsavedChanges;
  QString& FLeftEncName;
  QString& FRightEncName;
  std::vector<TUndoState>& FUndoStack;
  int& FDiffRecomputeJobId;
};

inline TWorkspaceTestAccess Mutable(TWorkspace& W) { return TWorkspaceTestAccess(W); }
