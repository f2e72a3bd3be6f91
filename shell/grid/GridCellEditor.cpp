// The cell editor over a grid cell, and the grid keys that belong to it:
// F2 asks to edit the selected cell, Esc discards an open edit, Ctrl+C
// copies the selected cell's text.
#include "DiffGrid.h"
#include "DiffGridModel.h"
#include "GridColumns.h"
#include "Translate.h"
#include "Workspace.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QVariant>

namespace {

// The characters a text document always turns into a block boundary, though
// a line may hold them: the paragraph separator and the two frame marks.
bool IsBlockBreakingCharacter(QChar C) {
  return C == QChar::ParagraphSeparator || C.unicode() == 0xFDD0 || C.unicode() == 0xFDD1;
}

// The block-format property that says which of those characters the block
// boundary before the block stands for (absent: a line break). A format
// property, unlike a block's user state, comes back with the editor's undo.
constexpr int KeptCharacterProperty = QTextFormat::UserProperty + 1;

QChar BoundaryBefore(const QTextBlock& Block) {
  const QVariant Kept = Block.blockFormat().property(KeptCharacterProperty);
  return Kept.isValid() ? QChar(char16_t(Kept.toInt())) : QChar(u'\n');
}

// Inserts Text at Cursor so that it reads back unchanged through
// TextOfDocument: each of those characters, and each line break (CR LF, CR,
// LF), becomes a block boundary, and the block after it records in its format
// which character it stands for. Every block of the editor is made here.
void InsertKeepingCharacters(QTextCursor& Cursor, const QString& Text) {
  qsizetype Start = 0;
  for (qsizetype I = 0; I <= Text.size(); ++I) {
    const QChar C = I < Text.size() ? Text.at(I) : QChar();
    const bool LineBreak = C == u'\r' || C == u'\n';
    if (I < Text.size() && !LineBreak && !IsBlockBreakingCharacter(C)) continue;
    if (I > Start) Cursor.insertText(Text.mid(Start, I - Start));
    if (I < Text.size()) {
      QTextBlockFormat Format = Cursor.blockFormat();
      if (LineBreak)
        Format.clearProperty(KeptCharacterProperty);
      else
        Format.setProperty(KeptCharacterProperty, int(C.unicode()));
      Cursor.insertBlock(Format);
      if (C == u'\r' && I + 1 < Text.size() && Text.at(I + 1) == u'\n') ++I;
    }
    Start = I + 1;
  }
}

// The document's text exactly: the blocks' raw text (no space for U+00A0,
// nothing dropped), joined by the character each boundary stands for, or by
// LF where a line break was pasted.
QString TextOfDocument(const QTextDocument& Document) {
  QString Text;
  for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
    if (Block != Document.begin()) Text += BoundaryBefore(Block);
    Text += Block.text();
  }
  return Text;
}

// The selected text as TextOfDocument would give it: QTextCursor reads every
// block boundary as U+2029, which becomes the character the boundary stands for.
QString SelectedTextOfDocument(const QTextCursor& Selection) {
  QString Text = Selection.selectedText();
  QTextBlock Boundary = Selection.document()->findBlock(Selection.selectionStart());
  for (QChar& C : Text) {
    if (C != QChar::ParagraphSeparator) continue;
    Boundary = Boundary.next();
    C = BoundaryBefore(Boundary);
  }
  return Text;
}

// The longest line (as the commit splits the text) that inserting Text in
// place of Cursor's selection would make. Document positions match the
// characters of TextOfDocument one for one.
qsizetype LengthAfterInsert(const QTextCursor& Cursor, const QString& Text) {
  const QString Whole = TextOfDocument(*Cursor.document());
  const qsizetype Start = Cursor.selectionStart(), End = Cursor.selectionEnd();
  const QStringView Before = QStringView(Whole).left(Start), After = QStringView(Whole).mid(End);
  const qsizetype LineStart = Before.lastIndexOf(u'\n') + 1;
  qsizetype LineEnd = After.indexOf(u'\n');
  if (LineEnd < 0) LineEnd = After.size();
  return LongestLineLength(Before.mid(LineStart).toString() + Text + After.left(LineEnd).toString());
}

// Enter commits and Esc discards (the grid says so through CellEditFinished);
// Tab inserts a tab; leaving the editor commits, except for its own context
// menu and a switch to another window.
class TCellEditor : public QPlainTextEdit {
 public:
  TCellEditor(TDiffGrid* Grid, QWidget* Parent) : QPlainTextEdit(Parent), FGrid(Grid) {
    setObjectName(QStringLiteral("FCellEditor"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    document()->setDocumentMargin(0);
    hide();
  }

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    switch (Event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Event->accept();
        emit FGrid->CellEditFinished(true);
        return;
      case Qt::Key_Escape:
        Event->accept();
        emit FGrid->CellEditFinished(false);
        return;
      default:
        QPlainTextEdit::keyPressEvent(Event);
    }
  }
  // Pasting (Ctrl+V, Shift+Insert, the middle button, the context menu) and
  // dropping take the plain text only. Qt's own handling crashes on the empty
  // data an X11 clipboard that nobody owns hands over.
  bool canInsertFromMimeData(const QMimeData* Source) const override { return Source && Source->hasText(); }
  // Copying, cutting and dragging give the selected characters as they are
  // (Qt's own plain text turns U+00A0 into a space).
  QMimeData* createMimeDataFromSelection() const override {
    auto* Data = new QMimeData;
    Data->setText(SelectedTextOfDocument(textCursor()));
    return Data;
  }
  void insertFromMimeData(const QMimeData* Source) override {
    if (!Source || !Source->hasText()) return;
    QTextCursor Cursor = textCursor();
    const QString Pasted = Source->text();
    // A line longer than the editor opens on would take it seconds or
    // minutes to lay out: such a paste is refused, with the reason (shown
    // once the paste or drop has returned).
    if (const qsizetype Length = LengthAfterInsert(Cursor, Pasted); Length > MaxCellEditLength) {
      QMetaObject::invokeMethod(FGrid, [Grid = FGrid, Length] { emit Grid->CellEditRefused(Length); },
                                Qt::QueuedConnection);
      return;
    }
    Cursor.beginEditBlock();
    InsertKeepingCharacters(Cursor, Pasted);
    Cursor.endEditBlock();
    setTextCursor(Cursor);
    ensureCursorVisible();
  }
  void focusOutEvent(QFocusEvent* Event) override {
    QPlainTextEdit::focusOutEvent(Event);
    if (isVisible() && Event->reason() != Qt::PopupFocusReason && Event->reason() != Qt::ActiveWindowFocusReason)
      emit FGrid->CellEditFinished(true);
  }

 private:
  TDiffGrid* FGrid;
};

}  // namespace

void TDiffGrid::ShowCellEditor(int Col, int Row, const QString& Text) {
  if (!FCellEditor) {
    FCellEditor = new TCellEditor(this, viewport());
    // The editor stays over its cell while the grid scrolls.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PositionCellEditor(); });
  }
  FEditorCol = Col;
  FEditorRow = Row;
  FCellEditor->setFont(font());
  FCellEditor->clear();
  QTextCursor Cursor(FCellEditor->document());
  InsertKeepingCharacters(Cursor, Text);
  FCellEditor->document()->clearUndoRedoStacks();
  FCellEditor->setAccessibleName(
      Translate(GridPaneOfColumn(Col) == GridLeftPane ? QStringLiteral("Edit left line")
                                                      : QStringLiteral("Edit right line")));
  FCellEditor->setAccessibleDescription(Translate(QStringLiteral("Row %1")).arg(Row));
  PositionCellEditor();
  FCellEditor->setReadOnly(false);
  FCellEditor->show();
  FCellEditor->raise();
  FCellEditor->setFocus(Qt::OtherFocusReason);
  FCellEditor->selectAll();
}

void TDiffGrid::PositionCellEditor() {
  if (!FCellEditor || FEditorRow < 0) return;
  FCellEditor->setGeometry(CellRect(FEditorCol, FEditorRow).adjusted(2, 1, -2, -1));
}

QString TDiffGrid::CellEditorText() const { return FCellEditor ? TextOfDocument(*FCellEditor->document()) : QString(); }

bool TDiffGrid::IsCellEditorVisible() const { return FCellEditor && FCellEditor->isVisible(); }

void TDiffGrid::HideCellEditor() {
  const int EditedCol = FEditorCol;
  FEditorCol = FEditorRow = -1;
  if (!FCellEditor) return;
  const bool HadFocus = FCellEditor->hasFocus();
  FCellEditor->hide();
  if (!HadFocus && focusWidget()) return;
  setFocus(Qt::OtherFocusReason);
  // The focus goes back to the cell that was edited, not only to the grid:
  // assistive technology hears that cell again.
  if (IsGridPaneColumn(EditedCol) && EditedCol != FCol)
    SetSelection(FRow, EditedCol);
  else
    emit SelectionChanged(FRow, FCol);
}

void TDiffGrid::CellTextChanged(int Col, int Row) {
  UpdateRowHeight(Row);
  InvalidateRowFrame(Row);
  // The grid's accessible interface announces changed cells of the model.
  emit FModel->dataChanged(FModel->index(Row, Col), FModel->index(Row, Col));
}

bool TDiffGrid::grdDiffKeyDown(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_F2) {
    emit EditCellRequested(FCol, FRow);
    return true;
  }
  if (Event->key() == Qt::Key_C && (Event->modifiers() & Qt::ControlModifier)) {
    // The selected cell as the grid shows it: with whole-row selection, the left one.
    if (FRow > 0 && IsGridPaneColumn(FCol))
      QGuiApplication::clipboard()->setText(FWorkspace.GridCellText(FCol, FRow));
    return true;
  }
  if (Event->key() == Qt::Key_Escape && IsCellEditorVisible()) {
    emit CellEditFinished(false);
    return true;
  }
  return false;
}
