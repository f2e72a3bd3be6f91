#include "WorkspaceTestSupport.h"

#include <QFile>

namespace {

QString KindName(TMessageKind Kind) {
  switch (Kind) {
    case TMessageKind::Warning: return QStringLiteral("Warning");
    case TMessageKind::Error: return QStringLiteral("Error");
    case TMessageKind::Information: return QStringLiteral("Information");
    case TMessageKind::Confirmation: return QStringLiteral("Confirmation");
  }
  return QStringLiteral("?");
}

QString CursorName(TCursorKind Cursor) {
  switch (Cursor) {
    case TCursorKind::Default: return QStringLiteral("Default");
    case TCursorKind::Busy: return QStringLiteral("Busy");
    case TCursorKind::AppStarting: return QStringLiteral("AppStarting");
  }
  return QStringLiteral("?");
}

}  // namespace

QString CommandName(TWorkspaceCommand Command) {
  switch (Command) {
    case TWorkspaceCommand::PrevDiff: return QStringLiteral("PrevDiff");
    case TWorkspaceCommand::NextDiff: return QStringLiteral("NextDiff");
    case TWorkspaceCommand::FirstDiff: return QStringLiteral("FirstDiff");
    case TWorkspaceCommand::LastDiff: return QStringLiteral("LastDiff");
    case TWorkspaceCommand::LeftToRight: return QStringLiteral("LeftToRight");
    case TWorkspaceCommand::RightToLeft: return QStringLiteral("RightToLeft");
    case TWorkspaceCommand::AllLeftDiffsToRight: return QStringLiteral("AllLeftDiffsToRight");
    case TWorkspaceCommand::AllRightDiffsToLeft: return QStringLiteral("AllRightDiffsToLeft");
    case TWorkspaceCommand::Undo: return QStringLiteral("Undo");
    case TWorkspaceCommand::SaveLeft: return QStringLiteral("SaveLeft");
    case TWorkspaceCommand::SaveRight: return QStringLiteral("SaveRight");
    case TWorkspaceCommand::EditSelected: return QStringLiteral("EditSelected");
  }
  return QStringLiteral("?");
}

bool TRecordingView::ShowMessage(TMessageKind Kind, const QString& Text) {
  Calls << QStringLiteral("Message %1: %2").arg(KindName(Kind), Text);
  return true;
}
void TRecordingView::Beep() { Calls << QStringLiteral("Beep"); }
void TRecordingView::SetCursor(TCursorKind Cursor) { Calls << QStringLiteral("Cursor ") + CursorName(Cursor); }
void TRecordingView::SetCommandEnabled(TWorkspaceCommand Command, bool Enabled) {
  Calls << QStringLiteral("Enable %1 %2").arg(CommandName(Command)).arg(int(Enabled));
}
void TRecordingView::HideGettingStarted() {
  GettingStartedVisible = false;
  Calls << QStringLiteral("HideGettingStarted");
}
void TRecordingView::SetStatusText(const QString& Text) { Calls << QStringLiteral("Status: ") + Text; }
void TRecordingView::GridRowsChanged() { Calls << QStringLiteral("GridRowsChanged"); }
void TRecordingView::SetGridSelection(int Row, int Col) {
  Calls << QStringLiteral("SetGridSelection %1 %2").arg(Row).arg(Col);
}
void TRecordingView::SetGridTopRow(int Row) { Calls << QStringLiteral("SetGridTopRow %1").arg(Row); }

QStringList TRecordingView::CallsStartingWith(const QString& Prefix) const {
  QStringList Result;
  for (const QString& Call : Calls)
    if (Call.startsWith(Prefix)) Result << Call;
  return Result;
}

QString WorkspaceFixture::WriteFile(const QString& Name, const QByteArray& Bytes) {
  const QString Path = Dir.filePath(Name);
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  EXPECT_EQ(File.write(Bytes), Bytes.size());
  return Path;
}

QStringList WorkspaceFixture::GridTexts() const {
  QStringList Rows;
  for (int R = 0; R < W.GridRowCount(); ++R)
    Rows << W.GridCellText(0, R) + QLatin1Char('|') + W.GridCellText(1, R) + QLatin1Char('|') + W.GridCellText(2, R);
  return Rows;
}

TDiffItems MakeItems(std::initializer_list<TDiffItem> Items) { return TDiffItems(Items); }
