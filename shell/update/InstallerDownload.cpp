#include "InstallerDownload.h"

#include "Translate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

TInstallerDownload::TInstallerDownload(QObject* Parent)
    : QObject(Parent), FNetwork(new QNetworkAccessManager(this)) {}

TInstallerDownload::~TInstallerDownload() {
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
  }
}

namespace {

// The client holds at most this much of the answer; the rest waits in the network.
constexpr qint64 PieceBytes = qint64(1) << 20;

}  // namespace

void TInstallerDownload::Start(const QUrl& Url, const QString& TargetPath, const TUpdateHttpOptions& Options,
                               qint64 MaxBytes) {
  FRunning = true;
  FReceived = 0;
  FMaxBytes = MaxBytes;
  FFailure.clear();
  // A new file, never one that another program placed there under this name
  // (a link would redirect the write elsewhere).
  QFile::remove(TargetPath);
  FTarget.setFileName(TargetPath);
  if (!FTarget.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    Finish(Translate(QStringLiteral("Cannot create file \"%1\". %2")).arg(TargetPath, FTarget.errorString()));
    return;
  }
  FReply = FNetwork->get(UpdateRequest(Url, Options, false));
  FReply->setReadBufferSize(PieceBytes);
  connect(FReply, &QNetworkReply::metaDataChanged, this, &TInstallerDownload::CheckAnnouncedLength);
  connect(FReply, &QNetworkReply::readyRead, this, &TInstallerDownload::ReplyReadyRead);
  connect(FReply, &QNetworkReply::finished, this, &TInstallerDownload::ReplyFinished);
}

void TInstallerDownload::Fail(const QString& Reason) {
  if (!FRunning || !FFailure.isEmpty()) return;
  FFailure = Reason;
  // abort() finishes the reply at once; ReplyFinished reports FFailure.
  if (FReply) FReply->abort();
}

qint64 TInstallerDownload::AnnouncedLength() const {
  if (!FReply) return -1;
  if (FReply->rawHeader("Transfer-Encoding").toLower().contains("chunked")) return -1;
  bool Ok = false;
  const qint64 Length = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&Ok);
  return Ok && Length > 0 ? Length : -1;
}

void TInstallerDownload::ReplyReadyRead() {
  if (!FReply) return;
  if (!FFailure.isEmpty()) {
    FReply->readAll();
    return;
  }
  const QString Failure = ReplyFailure(*FReply);
  if (!Failure.isEmpty()) {
    // An error status: its page is not the installer. The reply ends by
    // itself; what it still sends is dropped.
    FFailure = Failure;
    FReply->readAll();
    return;
  }
  const QByteArray Data = FReply->readAll();
  if (FReceived + Data.size() > FMaxBytes) {
    Fail(TooLargeText());
    return;
  }
  if (FTarget.write(Data) != Data.size()) {
    Fail(Translate(QStringLiteral("Cannot write file \"%1\". %2")).arg(FTarget.fileName(), FTarget.errorString()));
    return;
  }
  if (Data.isEmpty()) return;
  FReceived += Data.size();
  emit Progress(FReceived);
}

void TInstallerDownload::ReplyFinished() {
  if (!FReply) return;
  if (FFailure.isEmpty()) ReplyReadyRead();
  QString Reason = FFailure;
  if (Reason.isEmpty()) Reason = ReplyFailure(*FReply);
  FReply->deleteLater();
  FReply = nullptr;
  Finish(Reason);
}

void TInstallerDownload::CheckAnnouncedLength() {
  if (!FReply || !FFailure.isEmpty() || !ReplyFailure(*FReply).isEmpty()) return;
  bool Known = false;
  const qint64 Length = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&Known);
  // From the event loop, outside the reply's own signal.
  if (Known && Length > FMaxBytes) QMetaObject::invokeMethod(this, [this] { Fail(TooLargeText()); }, Qt::QueuedConnection);
}

QString TInstallerDownload::TooLargeText() const {
  return Translate(QStringLiteral("The download is larger than %1 MB, more than any installer of this program; it "
                                  "was stopped."))
      .arg(FMaxBytes / (1024 * 1024));
}

void TInstallerDownload::Finish(const QString& Reason) {
  QString Outcome = Reason;
  if (FTarget.isOpen()) {
    if (!FTarget.flush() && Outcome.isEmpty())
      Outcome = Translate(QStringLiteral("Cannot write file \"%1\". %2")).arg(FTarget.fileName(), FTarget.errorString());
    FTarget.close();
    // What a failed download wrote is no installer: it goes.
    if (!Outcome.isEmpty()) FTarget.remove();
  }
  FRunning = false;
  emit Finished(Outcome);
}
