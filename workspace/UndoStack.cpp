// The undo snapshots taken before the texts change.
#include "Workspace.h"

#include <utility>

void TWorkspace::PushUndoState() {
  TUndoState State;
  // Implicitly shared: the copy is cheap until either side changes.
  for (const TPane Pane : Panes) State.Lines[Pane] = FSides[Pane].Lines;
  State.SelectedRow = FView.GridSelectedRow();
  State.SelectedCol = FView.GridSelectedCol();
  State.TopRow = FView.GridTopRow();
  FUndoStack.push_back(std::move(State));
  if (FUndoStack.size() > std::size_t(MaxUndoStates))
    FUndoStack.erase(FUndoStack.begin(), FUndoStack.end() - MaxUndoStates);
}

void TWorkspace::ClearUndoStack() { FUndoStack.clear(); }
