#pragma once
// The HTTP exchanges with the update server: the request every exchange
// sends, and a blocking read of a page for the check at start-up.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct TUpdateHttpOptions {
  // Longest silence while waiting for data; 0 waits without limit.
  int ReadTimeoutMs = 10000;
  int MaxRedirects = 10;
  // Trusted beside the system's certificates (a test server's own).
  QList<QSslCertificate> ExtraTrustedCertificates;
};

// A GET of Url with the update exchanges' user agent. Redirects are followed
// (up to Options.MaxRedirects, never from https to http) when FollowRedirects.
QNetworkRequest UpdateRequest(const QUrl& Url, const TUpdateHttpOptions& Options, bool FollowRedirects);

// Empty when the reply succeeded with a 2xx status; otherwise an English
// sentence saying why not. Call once the reply's headers are in or it finished.
QString ReplyFailure(QNetworkReply& Reply);

// GETs Url and waits for the whole answer, at most until Deadline however
// the server sends it. Nothing on any failure: no connection, a time-out, the
// deadline, an error status, or more than MaxBytes of body.
std::optional<QByteArray> FetchPage(QNetworkAccessManager& Network, const QUrl& Url,
                                    const TUpdateHttpOptions& Options, qint64 MaxBytes,
                                    QDeadlineTimer Deadline = QDeadlineTimer(QDeadlineTimer::Forever));
