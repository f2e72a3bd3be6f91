// In-cell editing: which line a cell stands for, opening the editor on it,
// and writing the edited text back as one line.
#include "FormatText.h"
#include "Translate.h"
#include "Workspace.h"

#include <algorithm>

namespace {

// Every line break removed: CR LF pairs, then lone CRs, then lone LFs; the
// pieces are joined with nothing between them.
QString WithoutLineBreaks(QString Text) {
  Text.remove(QStringLiteral("\r\n"));
  Text.remove(QLatin1Char('\r'));
  Text.remove(QLatin1Char('\n'));
  return Text;
}

}  // namespace

bool TWorkspace::CanEditCell(int ACol, int ARow, int& LineIndex) {
  LineIndex = -1;
  if (FFolderMode || ARow <= 0 || ARow > int(FDiffItems.size()) || (ACol != 1 && ACol != 2)) return false;
  CheckContentsLoaded();
  const TDiffItem& Item = FDiffItems[std::size_t(ARow) - 1];
  LineIndex = ACol == 1 ? Item.LeftIndex : Item.RightIndex;
  // The items describe the current texts once FinishPendingRecompute has
  // run; the bound keeps any look-up inside its list all the same.
  const QStringList& Lines = ACol == 1 ? FLeftLines : FRightLines;
  if (LineIndex >= Lines.size()) LineIndex = -1;
  return LineIndex >= 0;
}

void TWorkspace::BeginCellEdit(int ACol, int ARow) {
  // The rows must describe the current texts before a cell is mapped to a line.
  if (!FInCellEditCommit && IsEditingCell()) CommitCellEdit(true);
  FinishPendingRecompute();
  int LineIndex = -1;
  if (!CanEditCell(ACol, ARow, LineIndex)) {
    FView.Beep();
    return;
  }
  const QString& Line = (ACol == 1 ? FLeftLines : FRightLines).at(LineIndex);
  if (Line.size() > MaxCellEditLength) {
    FView.ShowMessage(TMessageKind::Information,
                      FormatText(Translate(QStringLiteral("This line is too long to edit in place (%d characters). "
                                                          "Edit it in a text editor, then compare again.")),
                                 {Line.size()}));
    return;
  }
  FEditingCol = ACol;
  FEditingRow = ARow;
  FEditingLineIndex = LineIndex;
  FEditingJobId = FDiffRecomputeJobId;
  FView.ShowCellEditor(ACol, ARow, (ACol == 1 ? FLeftLines : FRightLines).at(LineIndex));
}

void TWorkspace::CommitCellEdit(bool Apply) {
  if (!IsEditingCell()) return;
  struct TCloseEditor {
    TWorkspace& W;
    ~TCloseEditor() {
      W.FEditingCol = W.FEditingRow = W.FEditingLineIndex = -1;
      W.FView.HideCellEditor();
    }
  } Close{*this};
  if (!Apply || FInCellEditCommit) return;

  FInCellEditCommit = true;
  struct TResetGuard {
    bool& Flag;
    ~TResetGuard() { Flag = false; }
  } Reset{FInCellEditCommit};

  // Written only into the line the edit was opened on, and only while the
  // texts are those it was opened on: any change since (a merge, an undo, a
  // comparison) advanced the job number.
  if (FEditingJobId != FDiffRecomputeJobId || FFolderMode) return;
  const bool Left = FEditingCol == 1;
  QStringList& Lines = Left ? FLeftLines : FRightLines;
  const int LineIndex = FEditingLineIndex;
  if (LineIndex < 0 || LineIndex >= Lines.size()) return;

  const QString NewText = WithoutLineBreaks(FView.CellEditorText());
  // The line as it was is no edit: no snapshot, no unsaved mark, no re-comparison.
  if (NewText == Lines.at(LineIndex)) return;
  PushUndoState();
  Lines[LineIndex] = NewText;
  FView.GridRowEdited(FEditingRow);
  TextsChanged(Left, !Left);
  UpdateStatistics(LineCountPrefix(), false);
  FView.SetGridSelection(std::clamp(FEditingRow, 1, std::max(GridRowCount() - 1, 1)), FView.GridSelectedCol());
}
