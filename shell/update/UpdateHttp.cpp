#include "UpdateHttp.h"

#include "Translate.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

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
                                    const TUpdateHttpOptions& Options, qint64 MaxBytes) {
  QNetworkReply* Reply = Network.get(UpdateRequest(Url, Options, true));
  QByteArray Body;
  bool TooLong = false;
  QEventLoop Wait;
  QObject::connect(Reply, &QNetworkReply::readyRead, &Wait, [&] {
    Body += Reply->readAll();
    if (Body.size() > MaxBytes) {
      TooLong = true;
      Reply->abort();
    }
  });
  QObject::connect(Reply, &QNetworkReply::finished, &Wait, &QEventLoop::quit);
  // The reply ends by itself: with its answer, an error, or the transfer time-out.
  if (!Reply->isFinished()) Wait.exec();
  if (!TooLong && Reply->isOpen()) Body += Reply->readAll();
  const bool Failed = TooLong || Reply->error() != QNetworkReply::NoError || !ReplyFailure(*Reply).isEmpty() ||
                      Body.size() > MaxBytes;
  Reply->deleteLater();
  if (Failed) return std::nullopt;
  return Body;
}
