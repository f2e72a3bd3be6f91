#include "TestHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

TTestCertificate MakeTestCertificate() {
  QTemporaryDir Folder;
  if (!Folder.isValid()) return TTestCertificate();
  const QString KeyFile = Folder.filePath(QStringLiteral("key.pem"));
  const QString CertificateFile = Folder.filePath(QStringLiteral("cert.pem"));
  QProcess OpenSsl;
  OpenSsl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), KeyFile, QStringLiteral("-out"), CertificateFile, QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1")});
  if (!OpenSsl.waitForFinished(20000) || OpenSsl.exitStatus() != QProcess::NormalExit || OpenSsl.exitCode() != 0)
    return TTestCertificate();
  QFile Key(KeyFile);
  QFile Certificate(CertificateFile);
  if (!Key.open(QIODevice::ReadOnly) || !Certificate.open(QIODevice::ReadOnly)) return TTestCertificate();
  TTestCertificate Made;
  Made.Certificate = QSslCertificate(Certificate.readAll(), QSsl::Pem);
  Made.Key = QSslKey(Key.readAll(), QSsl::Ec, QSsl::Pem);
  return Made;
}

TTestHttpServer::TTestHttpServer(const TTestCertificate* Certificate) {
  if (Certificate) {
    auto* Tls = new QSslServer;
    QSslConfiguration Configuration = QSslConfiguration::defaultConfiguration();
    Configuration.setLocalCertificate(Certificate->Certificate);
    Configuration.setPrivateKey(Certificate->Key);
    Configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    Tls->setSslConfiguration(Configuration);
    Tls->setHandshakeTimeout(5000);
    FServer.reset(Tls);
    FTls = true;
  } else {
    FServer = std::make_unique<QTcpServer>();
  }
  connect(FServer.get(), &QTcpServer::pendingConnectionAvailable, this, &TTestHttpServer::Accept);
  FServer->listen(QHostAddress::LocalHost, 0);
}

TTestHttpServer::~TTestHttpServer() {
  for (QTcpSocket* Socket : FPending.keys()) {
    Socket->disconnect(this);
    Socket->abort();
  }
}

bool TTestHttpServer::Listening() const { return FServer->isListening(); }

QUrl TTestHttpServer::BaseUrl() const {
  QUrl Base;
  Base.setScheme(FTls ? QStringLiteral("https") : QStringLiteral("http"));
  Base.setHost(QStringLiteral("127.0.0.1"));
  Base.setPort(FServer->serverPort());
  return Base;
}

QUrl TTestHttpServer::Url(const QString& Path) const {
  QUrl Address = BaseUrl();
  Address.setPath(Path);
  return Address;
}

void TTestHttpServer::Serve(const QString& Path, const TTestResponse& Response) { FResponses[Path] = Response; }

void TTestHttpServer::Serve(const QString& Path, const QByteArray& Body) {
  TTestResponse Response;
  Response.Body = Body;
  Serve(Path, Response);
}

void TTestHttpServer::Redirect(const QString& From, const QString& Location, int Status) {
  TTestResponse Response;
  Response.Status = Status;
  Response.Reason = "Found";
  Response.Headers.append({"Location", Location.toUtf8()});
  Serve(From, Response);
}

void TTestHttpServer::Accept() {
  while (QTcpSocket* Socket = FServer->nextPendingConnection()) {
    Socket->setParent(this);
    FPending.insert(Socket, {});
    connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] { Read(Socket); });
    connect(Socket, &QTcpSocket::disconnected, this, [this, Socket] {
      FPending.remove(Socket);
      Socket->deleteLater();
    });
    if (Socket->bytesAvailable() > 0) Read(Socket);
  }
}

void TTestHttpServer::Read(QTcpSocket* Socket) {
  QByteArray& Request = FPending[Socket];
  Request += Socket->readAll();
  const qsizetype HeaderEnd = Request.indexOf("\r\n\r\n");
  if (HeaderEnd < 0) return;
  const QList<QByteArray> Lines = Request.left(HeaderEnd).split('\n');
  Request.clear();
  const QList<QByteArray> RequestLine = Lines.value(0).trimmed().split(' ');
  for (const QByteArray& Line : Lines)
    if (Line.toLower().startsWith("user-agent:")) FLastUserAgent = Line.mid(11).trimmed();
  Answer(Socket, QString::fromUtf8(RequestLine.value(1)));
}

void TTestHttpServer::Answer(QTcpSocket* Socket, const QString& Path) {
  ++FRequests[Path];
  TTestResponse Response;
  if (FResponses.contains(Path)) {
    Response = FResponses.value(Path);
  } else {
    Response.Status = 404;
    Response.Reason = "Not Found";
    Response.Body = "<html>not here</html>";
  }
  if (Response.Silent) return;
  QByteArray Head = "HTTP/1.1 " + QByteArray::number(Response.Status) + ' ' + Response.Reason + "\r\n";
  Head += "Connection: close\r\n";
  if (Response.Framing == TTestResponse::TFraming::Length)
    Head += "Content-Length: " + QByteArray::number(Response.Body.size()) + "\r\n";
  else if (Response.Framing == TTestResponse::TFraming::Chunked)
    Head += "Transfer-Encoding: chunked\r\n";
  for (const auto& [Name, Value] : Response.Headers) Head += Name + ": " + Value + "\r\n";
  Socket->write(Head + "\r\n");
  SendBody(Socket, Response, 0);
}

void TTestHttpServer::SendBody(QTcpSocket* Socket, const TTestResponse& Response, qint64 Offset) {
  const qint64 Size = Response.Body.size();
  const qint64 Limit = Response.StallAfter >= 0 ? qMin(Response.StallAfter, Size) : Size;
  const qint64 Piece = Response.PieceSize > 0 ? Response.PieceSize : Size;
  const qint64 End = qMin(Limit, Offset + qMax<qint64>(Piece, 1));
  if (End > Offset) {
    const QByteArray Part = Response.Body.mid(Offset, End - Offset);
    if (Response.Framing == TTestResponse::TFraming::Chunked)
      Socket->write(QByteArray::number(Part.size(), 16) + "\r\n" + Part + "\r\n");
    else
      Socket->write(Part);
  }
  if (End < Limit) {
    QPointer<QTcpSocket> Alive(Socket);
    QTimer::singleShot(Response.PieceIntervalMs, this, [this, Alive, Response, End] {
      if (Alive) SendBody(Alive, Response, End);
    });
    return;
  }
  if (Limit < Size) return;  // stalled: the rest never comes
  if (Response.Framing == TTestResponse::TFraming::Chunked) Socket->write("0\r\n\r\n");
  Socket->disconnectFromHost();
}
