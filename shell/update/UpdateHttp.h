#pragma once
// The HTTP exchanges with the update server: the request every exchange
// sends, and the read of a page for the check at start-up.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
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

// GETs Url and calls Done with the whole answer once it is in, at most at
// Deadline however the server sends it; the event loop runs meanwhile. Done
// gets nothing on any failure: no connection, a time-out, the deadline, an
// error status, or more than MaxBytes of body. Done is not called when
// Network is destroyed first.
void FetchPageLater(QNetworkAccessManager& Network, const QUrl& Url, const TUpdateHttpOptions& Options, qint64 MaxBytes,
                    QDeadlineTimer Deadline, std::function<void(std::optional<QByteArray>)> Done);

// The same, waiting for the answer (in an event loop of its own: only where
// nothing else can start meanwhile).
std::optional<QByteArray> FetchPage(QNetworkAccessManager& Network, const QUrl& Url,
                                    const TUpdateHttpOptions& Options, qint64 MaxBytes,
                                    QDeadlineTimer Deadline = QDeadlineTimer(QDeadlineTimer::Forever));
