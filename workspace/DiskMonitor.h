#pragma once
// Files that change on disk while their comparison is shown: the watch is
// armed with each new contents, a settled change is looked at and put in the
// view's notice, and Ignore drops the notice until the files change once
// more. Reloading the changed sides is the workspace's command; this class
// only watches and tells.

#include "DiskWatch.h"
#include "Side.h"
#include "WorkspaceView.h"

#include <functional>

class TDiskMonitor {
 public:
  // What the workspace shows now: a folder result, or these sides' files.
  struct TShown {
    bool FolderMode;
    const TSides& Sides;
  };
  TDiskMonitor(IWorkspaceView& View, std::function<TShown()> Shown);
  TDiskMonitor(const TDiskMonitor&) = delete;
  TDiskMonitor& operator=(const TDiskMonitor&) = delete;

  // New contents are shown: their files (or the folder result's paths) are
  // the ones watched, and the notice is brought up to date.
  void Arm();
  // What a folder result watches once shown (gathered when its walk ended).
  void SetFolderPaths(TWatchPaths Paths) { FFolderWatch = std::move(Paths); }
  // Looks at the watched files now and updates the notice.
  void Check();
  // Drops the notice: what is on disk now stays out of it.
  void Ignore();

  const TDiskChangeNotice& Notice() const { return FNotice; }
  TDiskWatch& Watch() { return FWatch; }

 private:
  void Settled();
  void SetNotice(const TDiskChangeNotice& Notice);

  IWorkspaceView& FView;
  std::function<TShown()> FShown;
  TDiskWatch FWatch{[this] { Settled(); }};
  // The notice as the view last heard it, each side's last look at its
  // file, the folder result's paths, and a change seen under them.
  TDiskChangeNotice FNotice;
  TPerPane<TSideOnDisk> FOnDisk;
  TWatchPaths FFolderWatch;
  bool FFolderChangeSeen = false;
};
