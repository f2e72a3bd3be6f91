#pragma once
// The exchange with an Apache Tika server on the local machine: one HTTP PUT
// per document, its plain text back in UTF-8. Fully asynchronous: nothing
// waits, the outcome comes from the event loop.

#include "FolderListing.h"
#include "TextEncoding.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Where the server listens and how long each wait on its answer may take.
struct TTikaServer {
  QUrl Address = QUrl(QStringLiteral("http://127.0.0.1:9998/tika"));
  int ReadTimeoutMs = 30000;
  // A document's text of this many bytes or more is refused, as a text file is.
  qint64 MaxTextBytes = MaxTextFileSize;
};

// The port of an http or https address, the scheme's own when it names none.
int AddressPort(const QUrl& Address);

// Opens Path for reading while other programs may go on reading and writing
// it. On failure gives no file and sets Error.
std::unique_ptr<QFile> OpenFileForUpload(const QString& Path, QString& Error);

// How one document's extraction ended: Ok exactly when the text is not empty,
// and then Error is empty. Otherwise Text is empty and Error says why ("HTTP
// error (%d): %s", "Error: " and the client's message, the open failure, or
// nothing when the server's text was empty).
// Failure tells the kinds apart that the caller treats differently.
enum class TTikaFailure {
  None,               // the text came (or was empty)
  File,               // the document could not be opened
  HttpStatus,         // the server answered with an error status
  ConnectionRefused,  // nothing listens at the address
  NoAnswer,           // no status line came back: an unknown host, a connection closed at once
  TimedOut,           // the server was silent for the read time-out
  Broken,             // the answer began and was not completed
  Redirected,         // the server sent the document on to another server
  TooLarge,           // the text reached the size limit
  OutOfMemory,        // the text did not fit in memory
};

struct TTikaOutcome {
  bool Ok = false;
  QString Text;
  QString Error;
  TTikaFailure Failure = TTikaFailure::None;
  // No server could be reached: the connection was refused or ended
  // before any answer (a server that is merely slow is not this).
  bool ServerUnreached() const {
    return Failure == TTikaFailure::ConnectionRefused || Failure == TTikaFailure::NoAnswer;
  }
};

// Two files compared byte for byte when no server answered for them.
struct TByteComparison {
  qint64 LeftSize = -1, RightSize = -1;
  platform::FileContents Contents = platform::FileContents::Cancelled;
};

// One document on its way to the server and back. The request goes out at
// once; Done is called once, from the event loop (never from inside the
// constructor), unless the object is destroyed first, which aborts the
// exchange silently. Every sign of life from the server (or progress of the
// upload) starts the read time-out afresh.
class TTikaExtraction : public QObject {
 public:
  using TDone = std::function<void(TTikaOutcome)>;
  TTikaExtraction(QNetworkAccessManager& Client, const QString& Path, const TTikaServer& Server, TDone Done);
  ~TTikaExtraction() override;
  bool IsFinished() const { return FFinished; }

 private:
  void ReplyFinished();
  void ReadAnswer();
  bool AnswerIsError() const;
  // Ends the exchange for Reason (set here), dropping the text so far.
  void Refuse(bool& Reason);
  void Report(TTikaOutcome&& Outcome);

  TDone FDone;
  std::unique_ptr<QFile> FFile;
  QNetworkReply* FReply = nullptr;
  QTimer FReadTimeout;
  QUrl FRefusedRedirect;
  QStringDecoder FDecoder{QStringDecoder::Utf8};
  QString FText;  // the answer decoded so far
  qint64 FReceived = 0;
  qint64 FMaxTextBytes = 0;
  bool FTooLarge = false;
  bool FOutOfMemory = false;
  bool FTimedOut = false;
  bool FFinished = false;
};
