// Files that change on disk while their comparison is shown: the watch is
// armed with each new contents, a settled change is looked at and put in
// the view's notice.
#include "DiskMonitor.h"

#include "Translate.h"

#include <QObject>
#include <QThreadPool>

namespace {

bool SameIdentity(const TFileIdentity& A, const TFileIdentity& B) {
  return A.Recorded == B.Recorded && A.Size == B.Size && A.LastWrite == B.LastWrite && A.Hash == B.Hash;
}

// Side follows the file now read on its side; what was found and ignored
// about an earlier file (or an earlier read) goes. Just read, the file is
// what was read at its recorded size and time. (By value: the caller may
// pass Side's own fields.)
void FollowSide(TSideOnDisk& Side, QString FileName, TFileIdentity Read) {
  if (Side.FileName == FileName && SameIdentity(Side.Read, Read)) return;
  Side = TSideOnDisk();
  Side.FileName = std::move(FileName);
  Side.Read = Read;
  SideCheckedAs(Side, Read);
}

QString SideNoticeText(bool Left, TDiskSideChange Change) {
  if (Change == TDiskSideChange::Changed)
    return Left ? Translate(QStringLiteral("The left file has changed on disk."))
                : Translate(QStringLiteral("The right file has changed on disk."));
  return Left ? Translate(QStringLiteral("The left file has been deleted; its lines stay in the window."))
              : Translate(QStringLiteral("The right file has been deleted; its lines stay in the window."));
}

}  // namespace

QString DiskChangeNoticeText(const TDiskChangeNotice& Notice) {
  using enum TDiskSideChange;
  if (Notice.FolderMode) return Translate(QStringLiteral("Files in the compared folders have changed on disk."));
  const TDiskSideChange Left = Notice.Left, Right = Notice.Right;
  if (Left == None && Right == None) return {};
  if (Left == Right)
    return Left == Changed ? Translate(QStringLiteral("Both files have changed on disk."))
                           : Translate(QStringLiteral("Both files have been deleted; their lines stay in the window."));
  if (Right == None) return SideNoticeText(true, Left);
  if (Left == None) return SideNoticeText(false, Right);
  return SideNoticeText(true, Left) + QLatin1Char(' ') + SideNoticeText(false, Right);
}

TDiskMonitor::TDiskMonitor(IWorkspaceView& View, std::function<TShown()> Shown)
    : FView(View),
      FShown(std::move(Shown)),
      FContext(std::make_unique<QObject>()),
      FMailbox(std::make_shared<TResultMailbox>()) {
  FMailbox->Context = FContext.get();
}

TDiskMonitor::~TDiskMonitor() {
  // A reading of bytes still running finishes on its own and queues nothing;
  // answers already queued go with the context object.
  FMailbox->Close();
}

void TDiskMonitor::SetNotice(const TDiskChangeNotice& Notice) {
  if (Notice == FNotice) return;
  FNotice = Notice;
  FView.ShowDiskChangeNotice(FNotice);
}

void TDiskMonitor::Arm() {
  FFolderChangeSeen = false;
  const TShown Shown = FShown();
  if (Shown.FolderMode) {
    FOnDisk = {};
    // The folder result's paths were gathered when its walk ended.
    FWatch.Watch(FFolderWatch.Files, FFolderWatch.Folders);
    SetNotice({});
    return;
  }
  // A document's text did not come from its bytes: nothing to compare its file with.
  QStringList Files;
  for (const TPane Pane : Panes) {
    const TSide& Side = Shown.Sides[Pane];
    FollowSide(FOnDisk[Pane], Side.Identity.Recorded ? Side.FileName : QString(), Side.Identity);
    Files << FOnDisk[Pane].FileName;
  }
  FWatch.WatchFiles(Files);
  // The bytes were in hand a moment ago: they are read again only once the
  // watch has seen a change (on Windows a reading holds the file, and a
  // save or an editor's rename over it in that moment would be refused).
  Check(false);
}

void TDiskMonitor::Settled() {
  if (FShown().FolderMode) FFolderChangeSeen = true;
  Check();
}

void TDiskMonitor::Check(bool ReadBytes) {
  TDiskChangeNotice Notice;
  const TShown Shown = FShown();
  if (Shown.FolderMode) {
    if (FFolderChangeSeen && FWatch.IsWatching()) {
      Notice.FolderMode = true;
      Notice.ActionEnabled = true;
      Notice.Text = DiskChangeNoticeText(Notice);
    }
    SetNotice(Notice);
    return;
  }
  // Our own save counts as read: the side follows the identity it wrote.
  for (const bool Left : {true, false}) {
    TSideOnDisk& Side = FOnDisk[PaneOf(Left)];
    if (Side.FileName.isEmpty()) continue;
    FollowSide(Side, Side.FileName, Shown.Sides[PaneOf(Left)].Identity);
    const TSideLook Look = LookAtSideOnDisk(Side);
    if (Look.NeedsBytes && ReadBytes) LookAtSideBytes(PaneOf(Left));
  }
  ShowSidesOnDisk();
}

void TDiskMonitor::ShowSidesOnDisk() {
  TDiskChangeNotice Notice;
  if (!FOnDisk[TPane::Left].FileName.isEmpty()) Notice.Left = FOnDisk[TPane::Left].Verdict;
  if (!FOnDisk[TPane::Right].FileName.isEmpty()) Notice.Right = FOnDisk[TPane::Right].Verdict;
  Notice.Text = DiskChangeNoticeText(Notice);
  Notice.ActionEnabled = Notice.Left == TDiskSideChange::Changed || Notice.Right == TDiskSideChange::Changed;
  SetNotice(Notice);
}

void TDiskMonitor::LookAtSideBytes(TPane Pane) {
  // The bytes are read and hashed on the pool; the answer counts only while
  // the side still waits for this very reading.
  const int Ticket = ++FBytesTicket;
  FOnDisk[Pane].AwaitedBytes = Ticket;
  QThreadPool::globalInstance()->start([FileName = FOnDisk[Pane].FileName, Mailbox = FMailbox, Pane, Ticket, this] {
    const TFileIdentity Disk = FileIdentityOnDisk(FileName);
    Mailbox->Post([this, Disk, Pane, Ticket] {
      TSideOnDisk& Side = FOnDisk[Pane];
      // Changes still settling: the look once they have settled asks again.
      if (FShown().FolderMode || Side.AwaitedBytes != Ticket || FWatch.IsSettling()) return;
      Side.AwaitedBytes = 0;
      SideBytesLookedAt(Side, Disk);
      ShowSidesOnDisk();
    });
  });
}

void TDiskMonitor::Ignore() {
  if (!FNotice.Shown()) return;
  FFolderChangeSeen = false;
  for (const bool Left : {true, false}) {
    TSideOnDisk& Side = FOnDisk[PaneOf(Left)];
    if ((Left ? FNotice.Left : FNotice.Right) == TDiskSideChange::None) continue;
    // What is on disk now stays out of the notice; a later change comes back into it.
    Side.Ignored = FileIdentityOnDisk(Side.FileName);
    Side.AwaitedBytes = 0;
    if (Side.Ignored->Recorded) {
      SideCheckedAs(Side, *Side.Ignored);
      Side.Verdict = TDiskSideChange::None;
    } else {
      Side.CheckedSize = -1;
    }
  }
  Check();
}
