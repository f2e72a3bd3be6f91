#include "DocumentComparisonTestServer.h"

#include <QHostAddress>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "TestOs.h"

TStandInTika::TAnswer TStandInTika::Text(const QString& Text) {
  const QByteArray Body = Text.toUtf8();
  return {TAnswer::Reply, "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: " +
                              QByteArray::number(Body.size()) + "\r\n\r\n" + Body};
}

TStandInTika::TAnswer TStandInTika::Status(const QByteArray& StatusLine) {
  return {TAnswer::Reply, StatusLine + "\r\nContent-Length: 0\r\n\r\n"};
}

TStandInTika::TAnswer TStandInTika::ResetMidAnswer() {
  return {TAnswer::ResetMidAnswer, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000\r\n\r\npart of"};
}

bool TStandInTika::Listen() {
  QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] { Accept(); });
  return FServer.listen(QHostAddress::LocalHost, 0);
}

QUrl TStandInTika::Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/tika").arg(FServer.serverPort())); }

void TStandInTika::Accept() {
  while (QTcpSocket* Socket = FServer.nextPendingConnection()) {
    Socket->setParent(this);
    QObject::connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] { Read(Socket); });
  }
}

void TStandInTika::Read(QTcpSocket* Socket) {
  QByteArray& Buffer = Socket->property("buffer").isValid() ? FPending[Socket->property("buffer").toInt()]
                                                            : (Socket->setProperty("buffer", int(FPending.size())),
                                                               FPending.emplace_back());
  Buffer += Socket->readAll();
  const qsizetype HeaderEnd = Buffer.indexOf("\r\n\r\n");
  if (HeaderEnd < 0) return;
  qsizetype Length = 0;
  for (const QByteArray& Line : Buffer.left(HeaderEnd).split('\n'))
    if (Line.toLower().startsWith("content-length:")) Length = Line.mid(15).trimmed().toLongLong();
  if (Buffer.size() < HeaderEnd + 4 + Length) return;
  Requests << Buffer;
  const TAnswer Answer = AnswerFor          ? AnswerFor(Buffer)
                         : Answers.isEmpty() ? Text(QStringLiteral("unscripted"))
                                             : Answers.takeFirst();
  switch (Answer.Kind) {
    case TAnswer::Reply:
      if (Answer.DelayMs > 0) {
        QTimer::singleShot(Answer.DelayMs, Socket, [Socket, Bytes = Answer.Bytes] {
          Socket->write(Bytes);
          Socket->disconnectFromHost();
        });
        break;
      }
      Socket->write(Answer.Bytes);
      Socket->disconnectFromHost();
      break;
    case TAnswer::Silence:
      break;
    case TAnswer::StreamText: {
      Socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: " +
                    QByteArray::number(Answer.StreamBytes) + "\r\n\r\n");
      const auto Left = std::make_shared<qint64>(Answer.StreamBytes);
      const auto More = [Socket, Left] {
        static const QByteArray Piece = QByteArray("a line of the document's text\n").repeated(8192);
        while (*Left > 0 && Socket->bytesToWrite() < Piece.size()) {
          const qint64 Size = std::min<qint64>(*Left, Piece.size());
          Socket->write(Piece.constData(), Size);
          *Left -= Size;
        }
      };
      QObject::connect(Socket, &QTcpSocket::bytesWritten, Socket, More);
      More();
      break;
    }
    case TAnswer::ResetMidAnswer: {
      Socket->write(Answer.Bytes);
      Socket->waitForBytesWritten(1000);
      // A zero linger time makes closing send a reset instead of an orderly end.
      testos::ResetOnClose(Socket->socketDescriptor());
      Socket->abort();
      break;
    }
  }
}
