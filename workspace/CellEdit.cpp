// In-cell editing: which line a cell stands for, opening the editor on it,
// and writing the edited text back: its line breaks (pasted ones) make new
// lines after the edited one.
#include "FormatText.h"
#include "Translate.h"
#include "Workspace.h"

#include <algorithm>

namespace {

// The lines of Text as a file read splits them: at CR LF, CR and LF.
QStringList SplitAtLineBreaks(const QString& Text) {
  QStringList Lines;
  qsizetype Start = 0;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const QChar C = Text.at(I);
    if (C != u'\r' && C != u'\n') continue;
    Lines << Text.mid(Start, I - Start);
    if (C == u'\r' && I + 1 < Text.size() && Text.at(I + 1) == u'\n') ++I;
    Start = I + 1;
  }
  Lines << Text.mid(Start);
  return Lines;
}

}  // namespace

qsizetype LongestLineLength(QStringView Text) {
  qsizetype Longest = 0, Length = 0;
  for (const QChar C : Text) {
    if (C == u'\r' || C == u'\n') {
      Length = 0;
      continue;
    }
    Longest = std::max(Longest, ++Length);
  }
  return Longest;
}

QString LineTooLongToEditMessage(qsizetype Length) {
  return FormatText(Translate(QStringLiteral("This line is too long to edit in place (%d characters). "
                                             "Edit it in a text editor, then compare again.")),
                    {Length});
}

bool TWorkspace::CanEditCell(int ACol, int ARow, int& LineIndex) {
  LineIndex = -1;
  if (FolderMode() || ARow <= 0 || ARow > int(FDiffItems.size()) || (ACol != 1 && ACol != 2)) return false;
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
    FView.ShowMessage(TMessageKind::Information, LineTooLongToEditMessage(Line.size()));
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
  if (FEditingJobId != FDiffRecomputeJobId || FolderMode()) return;
  const bool Left = FEditingCol == 1;
  QStringList& Lines = Left ? FLeftLines : FRightLines;
  const int LineIndex = FEditingLineIndex;
  if (LineIndex < 0 || LineIndex >= Lines.size()) return;

  // The first line replaces the edited one, the others follow it: one change, one snapshot.
  const QStringList NewLines = SplitAtLineBreaks(FView.CellEditorText());
  // The line as it was is no edit: no snapshot, no unsaved mark, no re-comparison.
  if (NewLines.size() == 1 && NewLines.first() == Lines.at(LineIndex)) return;
  PushUndoState();
  if (NewLines.size() == 1) {
    Lines[LineIndex] = NewLines.first();
  } else {
    QStringList Joined;
    Joined.reserve(Lines.size() + NewLines.size() - 1);
    Joined.append(Lines.mid(0, LineIndex));
    Joined.append(NewLines);
    Joined.append(Lines.mid(LineIndex + 1));
    Lines = std::move(Joined);
  }
  FView.GridRowEdited(FEditingRow);
  TextsChanged(Left, !Left);
  UpdateStatistics(LineCountPrefix(), false);
  FView.SetGridSelection(std::clamp(FEditingRow, 1, std::max(GridRowCount() - 1, 1)), FView.GridSelectedCol());
}
