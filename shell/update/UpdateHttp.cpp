#include "UpdateHttp.h"

#include "Translate.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <limits>

QNetworkRequest UpdateRequest(const QUrl& Url, const TUpdateHttpOptions& Options, bool FollowRedirects) {
  QNetworkRequest Request(Url);
  Request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0 (compatible; MyApp)"));
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       FollowRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
  Request.setMaximumRedirectsAllowed(FollowRedirects ? Options.MaxRedirects : 0);
  Request.setTransferTimeout(Options.ReadTimeoutMs);
  if (!Options.ExtraTrustedCertificates.isEmpty()) {
    QSslConfiguration Tls = QSslConfiguration::defaultConfiguration();
    Tls.addCaCertificates(Options.ExtraTrustedCertificates);
    Request.setSslConfiguration(Tls);
  }
  return Request;
}

QString ReplyFailure(QNetworkReply& Reply) {
  const QVariant Status = Reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (Status.isValid()) {
    const int Code = Status.toInt();
    if (Code < 200 || Code >= 300) {
      const QString Phrase = Reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      return Translate(QStringLiteral("The server answered %1 %2."))
          .arg(QString::number(Code), Phrase.isEmpty() ? QStringLiteral("-") : Phrase);
    }
  }
  if (Reply.error() != QNetworkReply::NoError) return Reply.errorString();
  if (Reply.isFinished() && !Status.isValid()) return Translate(QStringLiteral("The server sent no answer."));
  return {};
}

std::optional<QByteArray> FetchPage(QNetworkAccessManager& Network, const QUrl& Url,
                                    const TUpdateHttpOptions& Options, qint64 MaxBytes, QDeadlineTimer Deadline) {
  if (Deadline.hasExpired()) return std::nullopt;
  QNetworkRequest Request = UpdateRequest(Url, Options, true);
  // The transfer time-out restarts with every byte, so a server that trickles
  // its answer never meets it; the deadline ends the wait whatever comes in.
  const qint64 Remaining = Deadline.remainingTime();  // -1: no deadline
  if (Remaining >= 0) {
    const qint64 Limit = Options.ReadTimeoutMs > 0 ? std::min<qint64>(Options.ReadTimeoutMs, Remaining) : Remaining;
    Request.setTransferTimeout(int(std::clamp<qint64>(Limit, 1, std::numeric_limits<int>::max())));
  }
  QNetworkReply* Reply = Network.get(Request);
  QByteArray Body;
  bool TooLong = false;
  bool TooLate = false;
  QEventLoop Wait;
  QObject::connect(Reply, &QNetworkReply::readyRead, &Wait, [&] {
    Body += Reply->readAll();
    if (Body.size() > MaxBytes) {
      TooLong = true;
      Reply->abort();
    }
  });
  QObject::connect(Reply, &QNetworkReply::finished, &Wait, &QEventLoop::quit);
  QTimer Overall;
  Overall.setSingleShot(true);
  Overall.setTimerType(Qt::PreciseTimer);
  QObject::connect(&Overall, &QTimer::timeout, Reply, [&] {
    TooLate = true;
    Reply->abort();
  });
  // The reply ends by itself (with its answer, an error or the transfer
  // time-out) or is ended by the deadline. This runs before any window of
  // the program exists, so nothing can start inside the wait.
  if (!Reply->isFinished()) {
    if (Remaining >= 0) Overall.start(int(std::clamp<qint64>(Remaining, 0, std::numeric_limits<int>::max())));
    Wait.exec();
  }
  Overall.stop();
  if (!TooLong && !TooLate && Reply->isOpen()) Body += Reply->readAll();
  const bool Failed = TooLong || TooLate || Reply->error() != QNetworkReply::NoError || !ReplyFailure(*Reply).isEmpty() ||
                      Body.size() > MaxBytes;
  Reply->deleteLater();
  if (Failed) return std::nullopt;
  return Body;
}
