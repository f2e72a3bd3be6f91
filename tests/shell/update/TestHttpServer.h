#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: fixed answers
// by path, sent whole, in chunks, slowly, cut off, or never; plain or over
// TLS with a test certificate.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

struct TTestResponse {
  enum class TFraming {
    Length,    // Content-Length announced
    Chunked,   // Transfer-Encoding: chunked
    NoLength,  // neither: the body ends when the connection closes
  };
  int Status = 200;
  QByteArray Reason = "OK";
  QList<std::pair<QByteArray, QByteArray>> Headers;
  QByteArray Body;
  TFraming Framing = TFraming::Length;
  bool Silent = false;       // reads the request and never answers
  qint64 StallAfter = -1;    // >= 0: sends this many body bytes, then nothing more
  int PieceSize = 0;         // > 0: the body goes out in pieces of this size ...
  int PieceIntervalMs = 0;   // ... this far apart
};

// A test certificate for 127.0.0.1 and its key, made by openssl.
struct TTestCertificate {
  QSslCertificate Certificate;
  QSslKey Key;
  bool IsNull() const { return Certificate.isNull() || Key.isNull(); }
};

// Empty when openssl is missing or fails.
TTestCertificate MakeTestCertificate();

class TTestHttpServer : public QObject {
 public:
  // Plain HTTP, or HTTPS when Certificate is given.
  explicit TTestHttpServer(const TTestCertificate* Certificate = nullptr);
  ~TTestHttpServer() override;

  bool Listening() const;
  QUrl BaseUrl() const;  // http(s)://127.0.0.1:<port>
  QUrl Url(const QString& Path) const;

  void Serve(const QString& Path, const TTestResponse& Response);
  void Serve(const QString& Path, const QByteArray& Body);
  void Redirect(const QString& From, const QString& Location, int Status = 302);

  int RequestCount(const QString& Path) const { return FRequests.value(Path); }
  QByteArray LastUserAgent() const { return FLastUserAgent; }

 private:
  void Accept();
  void Read(QTcpSocket* Socket);
  void Answer(QTcpSocket* Socket, const QString& Path);
  void SendBody(QTcpSocket* Socket, const TTestResponse& Response, qint64 Offset);

  std::unique_ptr<QTcpServer> FServer;
  bool FTls = false;
  QHash<QString, TTestResponse> FResponses;
  QHash<QString, int> FRequests;
  QHash<QTcpSocket*, QByteArray> FPending;
  QByteArray FLastUserAgent;
};

// Runs events until Condition holds or TimeoutMs pass; returns Condition().
template <typename TCondition>
bool WaitUntil(TCondition Condition, int TimeoutMs = 5000);

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <typename TCondition>
bool WaitUntil(TCondition Condition, int TimeoutMs) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Condition()) {
    if (Clock.elapsed() > TimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}
