#pragma once
// The download of the installer into a file, with progress and cancellation.
// It runs on the event loop of its caller, which keeps handling events.

#include "UpdateHttp.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class TInstallerDownload : public QObject {
  Q_OBJECT

 public:
  explicit TInstallerDownload(QObject* Parent = nullptr);
  ~TInstallerDownload() override;

  // Removes any file at TargetPath, creates it anew and GETs Url into it
  // (redirects are not followed), written as it arrives; more than MaxBytes
  // fails. Finished follows exactly once, possibly before Start returns. A
  // download that fails leaves no file behind.
  void Start(const QUrl& Url, const QString& TargetPath, const TUpdateHttpOptions& Options, qint64 MaxBytes);

  // Ends a running download; Finished reports Reason.
  void Fail(const QString& Reason);

  bool Running() const { return FRunning; }

  // The length the answer announced, or -1 when it announced none or is
  // sent in chunks.
  qint64 AnnouncedLength() const;

 signals:
  // Each time data arrived: the bytes received so far.
  void Progress(qint64 Received);
  // Reason is empty on success.
  void Finished(const QString& Reason);

 private:
  void ReplyReadyRead();
  void ReplyFinished();
  void Finish(const QString& Reason);
  void CheckAnnouncedLength();
  QString TooLargeText() const;

  QNetworkAccessManager* FNetwork;
  QPointer<QNetworkReply> FReply;
  QFile FTarget;
  qint64 FReceived = 0;
  qint64 FMaxBytes = 0;
  QString FFailure;
  bool FRunning = false;
};
