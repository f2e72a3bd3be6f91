// The Tika exchange over Qt Network, waited for in a local event loop that
// takes no user input, with a read time-out for each wait on the server.
#include "TikaClient.h"

#include "Translate.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

std::unique_ptr<QFile> OpenFileForUpload(const QString& Path, QString& Error) {
  // QFile opens with read, write and delete sharing.
  auto File = std::make_unique<QFile>(Path);
  if (File->open(QIODevice::ReadOnly)) return File;
  Error = Translate(QStringLiteral("Cannot open file \"%1\". %2")).arg(QDir::toNativeSeparators(Path), File->errorString());
  return nullptr;
}

namespace {

// "HTTP/1.1 422 Unprocessable Entity": the status line as the server sent it.
QString StatusLine(const QNetworkReply& Reply, int Status) {
  const bool Http2 = Reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
  const QString Reason = QString::fromUtf8(Reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  return QStringLiteral("%1 %2 %3").arg(Http2 ? QStringLiteral("HTTP/2") : QStringLiteral("HTTP/1.1")).arg(Status).arg(Reason).trimmed();
}

}  // namespace

bool ExtractTextWithTika(const QString& Path, QString& Text, QString& Error, const TTikaServer& Server) {
  Text.clear();
  Error.clear();
  const std::unique_ptr<QFile> File = OpenFileForUpload(Path, Error);
  if (!File) return false;

  QNetworkAccessManager Client;
  QNetworkRequest Request(Server.Address);
  Request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
  Request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/plain; charset=utf-8"));
  Request.setHeader(QNetworkRequest::ContentLengthHeader, File->size());
  // Redirects are the client's default: followed within the same scheme.

  QNetworkReply* Reply = Client.put(Request, File.get());
  QEventLoop Loop;
  QTimer ReadTimeout;
  ReadTimeout.setSingleShot(true);
  ReadTimeout.setInterval(Server.ReadTimeoutMs);
  bool TimedOut = false;
  // Every sign of life from the server (or progress of the upload) starts the wait afresh.
  const auto Alive = [&ReadTimeout] { ReadTimeout.start(); };
  QObject::connect(Reply, &QNetworkReply::uploadProgress, &ReadTimeout, Alive);
  QObject::connect(Reply, &QNetworkReply::downloadProgress, &ReadTimeout, Alive);
  QObject::connect(Reply, &QNetworkReply::metaDataChanged, &ReadTimeout, Alive);
  QObject::connect(&ReadTimeout, &QTimer::timeout, Reply, [&TimedOut, Reply] {
    TimedOut = true;
    Reply->abort();
  });
  QObject::connect(Reply, &QNetworkReply::finished, &Loop, &QEventLoop::quit);
  ReadTimeout.start();
  if (!Reply->isFinished()) Loop.exec(QEventLoop::ExcludeUserInputEvents);
  ReadTimeout.stop();

  const QVariant StatusAttribute = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int Status = StatusAttribute.isValid() ? StatusAttribute.toInt() : 0;
  if (TimedOut) {
    Error = Translate(QStringLiteral("Error:")) + QLatin1Char(' ') + Translate(QStringLiteral("Read timed out."));
  } else if (Status >= 300 && Reply->error() != QNetworkReply::NoError) {
    Error = QStringLiteral("HTTP error (%1): %2").arg(Status).arg(StatusLine(*Reply, Status));
  } else if (Reply->error() != QNetworkReply::NoError) {
    Error = Translate(QStringLiteral("Error:")) + QLatin1Char(' ') + Reply->errorString();
  } else {
    QStringDecoder Decoder(QStringDecoder::Utf8);
    Text = Decoder(Reply->readAll());
  }
  delete Reply;
  return !Text.isEmpty();
}
