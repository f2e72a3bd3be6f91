#pragma once
// The update dialog: the offer's message, "Update Now" and "Skip" (or "Exit"
// for a mandatory update), and the download with its progress bar. Its Tag
// is the result start-up reads: 1 = go on, 0 = end the program.

#include "InstallerSignatureCheck.h"
#include "UpdateHttp.h"
#include "VersionPages.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TInstallerDownload;

// Where the installer comes from, where it goes, and the two ways out into
// the system: starting it (only through the signature check) and opening the
// website after a failure.
struct TUpdateDownloadSettings {
  QUrl InstallerUrl;
  QString TargetPath;
  TUpdateHttpOptions Http;
  // A larger download is no installer of this program.
  qint64 MaxInstallerBytes = qint64(1) << 30;
  std::function<platform::InstallerStartResult(const QString& Path)> StartInstaller;
  std::function<void()> OpenWebsite;
};

// This program's download from the server Server: into the temporary folder
// as "halvorn_update.exe", without a time-out (Abort ends it), started by
// platform::StartVerifiedInstaller with ExpectedInstallerPublisher().
TUpdateDownloadSettings ProgramDownloadSettings(const QUrl& Server);

class TfrmNewVersion : public QDialog {
  Q_OBJECT

 public:
  TfrmNewVersion(const TNewVersionOffer& Offer, TUpdateDownloadSettings Download, QWidget* Parent = nullptr);
  ~TfrmNewVersion() override;

  int Tag = 1;

  QLabel* imgUpdate;
  QScrollArea* MessageArea;
  QLabel* lblMessage;
  QProgressBar* ProgressBar1;
  QPushButton* btUpdateNow;
  QPushButton* btCancel;

  void FormShow();
  void btUpdateNowClick();
  void btCancelClick();

  bool MustExit() const { return FMustExit; }
  bool Downloading() const;

  // Closing while a download runs asks it to stop instead.
  void done(int Result) override;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FormClose();
  void DownloadProgress(qint64 Received);
  void DownloadFinished(const QString& Reason);
  QString StartDownloadedInstaller();

  QString FNewVersionMessage;
  bool FMustExit;
  bool FShown = false;
  bool FDownloadActive = false;  // from "Update Now" until its outcome is handled
  TUpdateDownloadSettings FDownloadSettings;
  TInstallerDownload* FDownload = nullptr;
};
