#include "UpdateHttp.h"

#include "Translate.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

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

void FetchPageLater(QNetworkAccessManager& Network, const QUrl& Url, const TUpdateHttpOptions& Options, qint64 MaxBytes,
                    QDeadlineTimer Deadline, std::function<void(std::optional<QByteArray>)> Done) {
  if (Deadline.hasExpired()) {
    Done(std::nullopt);
    return;
  }
  QNetworkRequest Request = UpdateRequest(Url, Options, true);
  // The transfer time-out restarts with every byte, so a server that trickles
  // its answer never meets it; the deadline ends the wait whatever comes in.
  const qint64 Remaining = Deadline.remainingTime();  // -1: no deadline
  if (Remaining >= 0) {
    const qint64 Limit = Options.ReadTimeoutMs > 0 ? std::min<qint64>(Options.ReadTimeoutMs, Remaining) : Remaining;
    Request.setTransferTimeout(int(std::clamp<qint64>(Limit, 1, std::numeric_limits<int>::max())));
  }
  QNetworkReply* Reply = Network.get(Request);
  struct TState {
    QByteArray Body;
    bool TooLong = false;
    bool TooLate = false;
  };
  const auto State = std::make_shared<TState>();
  QObject::connect(Reply, &QNetworkReply::readyRead, Reply, [Reply, State, MaxBytes] {
    State->Body += Reply->readAll();
    if (State->Body.size() > MaxBytes) {
      State->TooLong = true;
      Reply->abort();
    }
  });
  auto* Overall = new QTimer(Reply);
  Overall->setSingleShot(true);
  Overall->setTimerType(Qt::PreciseTimer);
  QObject::connect(Overall, &QTimer::timeout, Reply, [Reply, State] {
    State->TooLate = true;
    Reply->abort();
  });
  // The reply ends by itself (with its answer, an error or the transfer
  // time-out) or is ended by the deadline.
  QObject::connect(Reply, &QNetworkReply::finished, Reply, [Reply, State, Overall, MaxBytes, Done = std::move(Done)] {
    Overall->stop();
    if (!State->TooLong && !State->TooLate && Reply->isOpen()) State->Body += Reply->readAll();
    const bool Failed = State->TooLong || State->TooLate || Reply->error() != QNetworkReply::NoError ||
                        !ReplyFailure(*Reply).isEmpty() || State->Body.size() > MaxBytes;
    Reply->deleteLater();
    Done(Failed ? std::nullopt : std::optional<QByteArray>(std::move(State->Body)));
  });
  if (Remaining >= 0) Overall->start(int(std::clamp<qint64>(Remaining, 0, std::numeric_limits<int>::max())));
}

std::optional<QByteArray> FetchPage(QNetworkAccessManager& Network, const QUrl& Url,
                                    const TUpdateHttpOptions& Options, qint64 MaxBytes, QDeadlineTimer Deadline) {
  std::optional<std::optional<QByteArray>> Page;
  QEventLoop Wait;
  FetchPageLater(Network, Url, Options, MaxBytes, Deadline, [&](std::optional<QByteArray> Answer) {
    Page = std::move(Answer);
    Wait.quit();
  });
  if (!Page) Wait.exec();
  return *Page;
}
