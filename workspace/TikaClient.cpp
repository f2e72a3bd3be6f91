// The Tika exchange over Qt Network, driven by the reply's signals: no local
// event loop, a read time-out for each wait on the server.
#include "TikaClient.h"

#include "Translate.h"

#include <QDir>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

std::unique_ptr<QFile> OpenFileForUpload(const QString& Path, QString& Error) {
  // QFile opens with read, write and delete sharing.
  auto File = std::make_unique<QFile>(Path);
  if (File->open(QIODevice::ReadOnly)) return File;
  Error = Translate(QStringLiteral("Cannot open file \"%1\". %2")).arg(QDir::toNativeSeparators(Path), File->errorString());
  return nullptr;
}

int AddressPort(const QUrl& Address) {
  return Address.port(Address.scheme() == QLatin1String("https") ? 443 : 80);
}

namespace {

constexpr qint64 AnswerPieceBytes = qint64(1) << 20;

// "HTTP/1.1 422 Unprocessable Entity": the status line as the server sent it.
QString StatusLine(const QNetworkReply& Reply, int Status) {
  const bool Http2 = Reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
  const QString Reason = QString::fromUtf8(Reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
  return QStringLiteral("%1 %2 %3").arg(Http2 ? QStringLiteral("HTTP/2") : QStringLiteral("HTTP/1.1")).arg(Status).arg(Reason).trimmed();
}

// The same scheme, host and port (a port left out is the scheme's own).
bool SameServer(const QUrl& A, const QUrl& B) {
  return A.scheme() == B.scheme() && A.host() == B.host() && AddressPort(A) == AddressPort(B);
}

}  // namespace

TTikaExtraction::TTikaExtraction(QNetworkAccessManager& Client, const QString& Path, const TTikaServer& Server,
                                 TDone Done)
    : FDone(std::move(Done)) {
  QString OpenError;
  FFile = OpenFileForUpload(Path, OpenError);
  if (!FFile) {
    // Reported from the event loop all the same, so the caller sees one way of ending.
    QMetaObject::invokeMethod(
        this, [this, OpenError] { Report({false, QString(), OpenError, TTikaFailure::File}); }, Qt::QueuedConnection);
    return;
  }

  QNetworkRequest Request(Server.Address);
  Request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
  Request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/plain; charset=utf-8"));
  Request.setHeader(QNetworkRequest::ContentLengthHeader, FFile->size());
  // A redirect is followed only to the same server: the document goes
  // nowhere else.
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

  FMaxTextBytes = Server.MaxTextBytes;
  FReply = Client.put(Request, FFile.get());
  // The answer is taken in pieces as it comes, so the client never holds more
  // than this of it.
  FReply->setReadBufferSize(AnswerPieceBytes);
  connect(FReply, &QNetworkReply::readyRead, this, &TTikaExtraction::ReadAnswer);
  connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
    // A text announced too long is refused before any of it comes.
    bool Known = false;
    const qint64 Length = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&Known);
    if (Known && Length >= FMaxTextBytes && !AnswerIsError()) Refuse(FTooLarge);
  });
  FReadTimeout.setSingleShot(true);
  FReadTimeout.setInterval(Server.ReadTimeoutMs);
  const auto Alive = [this] { FReadTimeout.start(); };
  connect(FReply, &QNetworkReply::uploadProgress, this, Alive);
  connect(FReply, &QNetworkReply::downloadProgress, this, Alive);
  connect(FReply, &QNetworkReply::metaDataChanged, this, Alive);
  connect(FReply, &QNetworkReply::redirected, this, [this, From = Server.Address](const QUrl& To) {
    if (SameServer(From, To)) {
      emit FReply->redirectAllowed();
      return;
    }
    FRefusedRedirect = To;
    FReply->abort();  // finished follows
  });
  connect(&FReadTimeout, &QTimer::timeout, this, [this] {
    FTimedOut = true;
    FReply->abort();  // finished follows
  });
  // Queued: the outcome is taken from the event loop, outside the reply's own signal.
  connect(FReply, &QNetworkReply::finished, this, &TTikaExtraction::ReplyFinished, Qt::QueuedConnection);
  // A reply that ended before its signal was connected (a request the client refuses at once).
  if (FReply->isFinished()) {
    QMetaObject::invokeMethod(this, &TTikaExtraction::ReplyFinished, Qt::QueuedConnection);
    return;
  }
  FReadTimeout.start();
}

TTikaExtraction::~TTikaExtraction() {
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    delete FReply;
  }
}

void TTikaExtraction::ReplyFinished() {
  if (FFinished) return;
  FReadTimeout.stop();
  TTikaOutcome Outcome;
  const QVariant StatusAttribute = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int Status = StatusAttribute.isValid() ? StatusAttribute.toInt() : 0;
  const TTikaFailure Transport = StatusAttribute.isValid() ? TTikaFailure::Broken : TTikaFailure::NoAnswer;
  if (!FRefusedRedirect.isEmpty()) {
    Outcome.Error = Translate(QStringLiteral("Error:")) + QLatin1Char(' ') +
                    Translate(QStringLiteral("The server redirected the document to %s, which is another server; "
                                             "it was not sent there."))
                        .replace(QStringLiteral("%s"), FRefusedRedirect.toDisplayString());
    Outcome.Failure = TTikaFailure::Redirected;
  } else if (FOutOfMemory) {
    Outcome.Error = Translate(QStringLiteral("Not enough memory to compare these documents."));
    Outcome.Failure = TTikaFailure::OutOfMemory;
  } else if (FTooLarge) {
    Outcome.Error = Translate(QStringLiteral("The document's text is 2 GiB or more; texts that large are not supported."));
    Outcome.Failure = TTikaFailure::TooLarge;
  } else if (FTimedOut) {
    Outcome.Error = Translate(QStringLiteral("Error:")) + QLatin1Char(' ') + Translate(QStringLiteral("Read timed out."));
    Outcome.Failure = TTikaFailure::TimedOut;
  } else if (Status >= 300 && FReply->error() != QNetworkReply::NoError) {
    Outcome.Error = QStringLiteral("HTTP error (%1): %2").arg(Status).arg(StatusLine(*FReply, Status));
    Outcome.Failure = TTikaFailure::HttpStatus;
  } else if (FReply->error() != QNetworkReply::NoError) {
    Outcome.Error = Translate(QStringLiteral("Error:")) + QLatin1Char(' ') + FReply->errorString();
    Outcome.Failure =
        FReply->error() == QNetworkReply::ConnectionRefusedError ? TTikaFailure::ConnectionRefused : Transport;
  } else {
    ReadAnswer();
    if (FOutOfMemory || FTooLarge) {
      ReplyFinished();
      return;
    }
    // Only the unused room goes; the text itself is not copied.
    FText.squeeze();
    Outcome.Text = std::move(FText);
    Outcome.Ok = !Outcome.Text.isEmpty();
  }
  FText = QString();
  Report(std::move(Outcome));
}

bool TTikaExtraction::AnswerIsError() const {
  return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300;
}

void TTikaExtraction::Refuse(bool& Reason) {
  Reason = true;
  FText = QString();  // the memory goes back at once
  // From the event loop, outside the reply's own signal; finished follows.
  QMetaObject::invokeMethod(FReply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void TTikaExtraction::ReadAnswer() {
  if (FOutOfMemory || FTooLarge || FFinished) return;
  // Every allocation here may fail when memory runs out: the piece read, the text's growth.
  try {
    const QByteArray Piece = FReply->readAll();
    // An error status's page is not the text.
    if (Piece.isEmpty() || AnswerIsError()) return;
    FReceived += Piece.size();
    if (FReceived >= FMaxTextBytes) {
      Refuse(FTooLarge);
      return;
    }
    // Decoded straight into the text's own room, which grows geometrically:
    // UTF-8 never gives more UTF-16 units than it has bytes.
    const qsizetype Used = FText.size();
    FText.resize(Used + Piece.size());
    const QChar* End = FDecoder.appendToBuffer(FText.data() + Used, Piece);
    FText.truncate(End - FText.constData());
  } catch (const std::bad_alloc&) {
    Refuse(FOutOfMemory);
  }
}

void TTikaExtraction::Report(TTikaOutcome&& Outcome) {
  if (FFinished) return;
  FFinished = true;
  // Done may destroy this object: nothing of it is used afterwards.
  const TDone Done = FDone;
  Done(std::move(Outcome));
}
