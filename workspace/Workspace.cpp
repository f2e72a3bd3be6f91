// Placeholder: the workspace lands with its tests.
#include "Workspace.h"

TWorkspace::TWorkspace(IWorkspaceView& View) : FView(View) {}
void TWorkspace::CompareTextFiles(const QString&, const QString&) {}
void TWorkspace::RecomputeDiff() {}
bool TWorkspace::HasDifferences() const { return false; }
void TWorkspace::CheckContentsLoaded() const {}
void TWorkspace::PushUndoState() {}
void TWorkspace::ClearUndoStack() {}
TDiffOptions TWorkspace::DiffOptions() const { return {}; }
void TWorkspace::FillGrid() {}
int TWorkspace::GridRowCount() const { return 2; }
QString TWorkspace::GridCellText(int, int) const { return {}; }
const TDiffItem* TWorkspace::ItemForRow(int) const { return nullptr; }
void TWorkspace::UpdateStatistics(const QString&, bool) {}
