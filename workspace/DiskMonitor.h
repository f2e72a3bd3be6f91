#pragma once
// Files that change on disk while their comparison is shown: the watch is
// armed with each new contents, a settled change is looked at and put in the
// view's notice, and Ignore drops the notice until the files change once
// more. Reloading the changed sides is the workspace's command; this class
// only watches and tells.

#include "DiskWatch.h"
#include "Side.h"
#include "WaitingCommand.h"
#include "WorkspaceView.h"

#include <functional>
#include <memory>

class QObject;

class TDiskMonitor {
 public:
  // What the workspace shows now: a folder result, or these sides' files.
  struct TShown {
    bool FolderMode;
    const TSides& Sides;
  };
  TDiskMonitor(IWorkspaceView& View, std::function<TShown()> Shown);
  ~TDiskMonitor();
  TDiskMonitor(const TDiskMonitor&) = delete;
  TDiskMonitor& operator=(const TDiskMonitor&) = delete;

  // New contents are shown: their files (or the folder result's paths) are
  // the ones watched, and the notice is brought up to date.
  void Arm();
  // What a folder result watches once shown (gathered when its walk ended).
  void SetFolderPaths(TWatchPaths Paths) { FFolderWatch = std::move(Paths); }
  // Looks at the watched files now and updates the notice. Where only the
  // bytes can tell (size and time as they were), ReadBytes reads them again
  // on the pool and the notice follows their answer.
  void Check(bool ReadBytes = true);
  // Drops the notice: what is on disk now stays out of it.
  void Ignore();

  const TDiskChangeNotice& Notice() const { return FNotice; }
  TDiskWatch& Watch() { return FWatch; }

 private:
  void Settled();
  // A side's bytes are read on the pool when only they can tell; the
  // newest reading's answer counts.
  void LookAtSideBytes(TPane Pane);
  void ShowSidesOnDisk();
  void SetNotice(const TDiskChangeNotice& Notice);

  IWorkspaceView& FView;
  std::function<TShown()> FShown;
  TDiskWatch FWatch{[this] { Settled(); }};
  // The notice as the view last heard it, each side's last look at its
  // file, the newest reading of bytes, the folder result's paths, and a
  // change seen under them.
  TDiskChangeNotice FNotice;
  TPerPane<TSideOnDisk> FOnDisk;
  int FBytesTicket = 0;
  TWatchPaths FFolderWatch;
  bool FFolderChangeSeen = false;
  // Where the readings of bytes are queued back to (a context object owned
  // here, so an answer for a destroyed monitor is dropped).
  std::unique_ptr<QObject> FContext;
  std::shared_ptr<TResultMailbox> FMailbox;
};
