#pragma once
// A stand-in for the Tika server: a real HTTP server on 127.0.0.1 that
// records every request byte for byte and answers each with the next of its
// scripted answers.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

class TStandInTika : public QObject {
 public:
  struct TAnswer {
    enum TKind { Reply, Silence, ResetMidAnswer, StreamText } Kind = Reply;
    QByteArray Bytes;  // the whole answer (Reply), or what is sent before the reset
    qint64 StreamBytes = 0;  // StreamText: this many bytes of text, made as they are sent
    int DelayMs = 0;   // a Reply is sent this long after the request
  };
  // A success status with Text as a UTF-8 body.
  static TAnswer Text(const QString& Text);
  // A status line and no body.
  static TAnswer Status(const QByteArray& StatusLine);
  static TAnswer Silence() { return {TAnswer::Silence, {}}; }
  // Answer, sent only DelayMs after the request has arrived.
  static TAnswer After(int DelayMs, TAnswer Answer) {
    Answer.DelayMs = DelayMs;
    return Answer;
  }
  // The status and headers of a longer body, part of the body, then a reset.
  static TAnswer ResetMidAnswer();
  // A success status with Bytes bytes of text lines, sent piece by piece, so
  // that the server never holds more than a piece of it.
  static TAnswer StreamedText(qint64 Bytes) {
    TAnswer Answer{TAnswer::StreamText, {}};
    Answer.StreamBytes = Bytes;
    return Answer;
  }

  bool Listen();
  QUrl Url() const;

  QList<TAnswer> Answers;     // taken in order, one per request
  // When set, chooses each request's answer instead (requests sent at the
  // same time may arrive in either order).
  std::function<TAnswer(const QByteArray& Request)> AnswerFor;
  QList<QByteArray> Requests; // every complete request as received

 private:
  void Accept();
  void Read(QTcpSocket* Socket);

  QTcpServer FServer;
  QList<QByteArray> FPending;
};
