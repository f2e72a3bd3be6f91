#include "WorkspaceTestSupport.h"

#include "WorkspaceTestAccess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

// Results of background jobs are queued to the event loop, which needs an application object.
class TApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int Argc = 1;
    static char Name[] = "velmarch_workspace_tests";
    static char* Argv[] = {Name, nullptr};
    FApp = std::make_unique<QCoreApplication>(Argc, Argv);
  }
  void TearDown() override {
    QThreadPool::globalInstance()->waitForDone();
    FApp.reset();
  }

 private:
  std::unique_ptr<QCoreApplication> FApp;
};

[[maybe_unused]] const auto* const ApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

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
    case TWorkspaceCommand::SavePatch: return QStringLiteral("SavePatch");
    case TWorkspaceCommand::CancelCommand: return QStringLiteral("CancelCommand");
    case TWorkspaceCommand::BackToFolder: return QStringLiteral("BackToFolder");
    case TWorkspaceCommand::NextFilePair: return QStringLiteral("NextFilePair");
    case TWorkspaceCommand::PrevFilePair: return QStringLiteral("PrevFilePair");
    case TWorkspaceCommand::Refresh: return QStringLiteral("Refresh");
  }
  return QStringLiteral("?");
}

bool TRecordingView::ShowMessage(TMessageKind Kind, const QString& Text) {
  Calls << QStringLiteral("Message %1: %2").arg(KindName(Kind), Text);
  return Kind != TMessageKind::Confirmation || ConfirmAnswer;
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
void TRecordingView::SetStatusText(const QString& Text) {
  Status = Text;
  Calls << QStringLiteral("Status: ") + Text;
}
void TRecordingView::CommandRunningChanged(bool Running) { ++(Running ? CommandsBegun : CommandsEnded); }
void TRecordingView::GridRowsChanged() { Calls << QStringLiteral("GridRowsChanged"); }
void TRecordingView::SetGridSelection(int Row, int Col) {
  SelectedRow = Row;
  SelectedCol = Col;
  Calls << QStringLiteral("SetGridSelection %1 %2").arg(Row).arg(Col);
}
void TRecordingView::SetGridTopRow(int Row) {
  TopRow = Row;
  Calls << QStringLiteral("SetGridTopRow %1").arg(Row);
}
void TRecordingView::GridRowEdited(int Row) { Calls << QStringLiteral("GridRowEdited %1").arg(Row); }
void TRecordingView::ShowCellEditor(int Col, int Row, const QString& Text) {
  EditorVisible = true;
  EditorText = Text;
  Calls << QStringLiteral("ShowCellEditor %1 %2: %3").arg(Col).arg(Row).arg(Text);
}
void TRecordingView::HideCellEditor() {
  EditorVisible = false;
  Calls << QStringLiteral("HideCellEditor");
}
QString TRecordingView::AskSaveFileName(const QString& Folder, const QString& FileName) {
  Calls << QStringLiteral("AskSaveFileName %1|%2").arg(Folder, FileName);
  return SaveFileName;
}

void TRecordingView::ShowDiskChangeNotice(const TDiskChangeNotice& Notice) {
  Notices.push_back(Notice);
  Calls << QStringLiteral("Notice: %1").arg(Notice.Text);
}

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

void WorkspaceFixture::CompareLines(const QString& Left, const QString& Right) {
  SideLines(W, TPane::Left) = Lines(Left);
  SideLines(W, TPane::Right) = Lines(Right);
  W.RecomputeDiff();
  View.Calls.clear();
}

bool WorkspaceFixture::WaitForCommand(int TimeoutMs) {
  QDeadlineTimer Deadline(TimeoutMs);
  while (W.IsCommandRunning()) {
    if (Deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  // What the command retired goes from the next turn.
  QCoreApplication::processEvents();
  return true;
}

TDiffItems MakeItems(std::initializer_list<TDiffItem> Items) { return TDiffItems(Items); }

TDiffItems ItemsOfKinds(std::initializer_list<TDiffKind> Kinds) {
  TDiffItems Items;
  std::int32_t Index = 0;
  for (const TDiffKind Kind : Kinds) {
    Items.push_back({Index, Index, Kind});
    ++Index;
  }
  return Items;
}

QStringList Lines(const QString& CommaSeparated) {
  return CommaSeparated.isEmpty() ? QStringList() : CommaSeparated.split(QLatin1Char(','));
}
