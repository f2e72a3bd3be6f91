// Documents through the Tika exchange, against a stand-in server on
// 127.0.0.1 started by the test: the request as sent, each kind of answer and
// failure, and the workspace's state and messages after a comparison.
#include "DocumentComparisonTestServer.h"
#include "TestOs.h"
#include "TikaClient.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr int ShortTimeoutMs = 300;

// A port on 127.0.0.1 where nothing listens.
QUrl ClosedPortUrl() {
  QTcpServer Probe;
  EXPECT_TRUE(Probe.listen(QHostAddress::LocalHost, 0));
  const quint16 Port = Probe.serverPort();
  Probe.close();
  return QUrl(QStringLiteral("http://127.0.0.1:%1/tika").arg(Port));
}

// The hint that names the server's command, on the address's own port.
QString StartServerHint(int Port) {
  return "Velmarch does not start the Tika server. Start it with Java 11 or newer, for example:\n"
         "    java -jar tika-server-standard-2.9.2.jar --port " + QString::number(Port);
}

class DocumentComparisonTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    ASSERT_TRUE(Server.Listen());
    W.SetTikaServer({Server.Url(), ShortTimeoutMs});
  }

  // The value of the header Name in the head of Request, once; "<missing>"
  // or "<twice>" otherwise.
  static QByteArray HeaderValue(const QByteArray& Request, const QByteArray& Name) {
    const QByteArray Head = Request.left(Request.indexOf("\r\n\r\n") + 2);
    const QByteArray Key = "\r\n" + Name + ": ";
    const qsizetype At = Head.indexOf(Key);
    if (At < 0) return "<missing>";
    if (Head.indexOf(Key, At + 1) >= 0) return "<twice>";
    const qsizetype Start = At + Key.size();
    return Head.mid(Start, Head.indexOf("\r\n", Start) - Start);
  }

  // What Qt's client sends for a document of these bytes: the request line,
  // the headers the program sets, the client's own defaults, then the body.
  // Of the defaults, the encodings depend on how Qt was built (the Windows
  // Qt has no zstd or brotli) and the language on the system's, so those
  // two are taken from Sent, each once.
  QByteArray ExpectedRequest(const QByteArray& Body, const QByteArray& Sent) const {
    const QByteArray Encodings = HeaderValue(Sent, "Accept-Encoding");
    EXPECT_TRUE(Encodings.endsWith("gzip, deflate")) << Encodings.toStdString();
    const QByteArray Languages = HeaderValue(Sent, "Accept-Language");
    EXPECT_TRUE(Languages.endsWith(",*")) << Languages.toStdString();
    return "PUT /tika HTTP/1.1\r\n"
           "Host: 127.0.0.1:" + QByteArray::number(Server.Url().port()) + "\r\n"
           "Content-Type: application/octet-stream\r\n"
           "Accept: text/plain; charset=utf-8\r\n"
           "Content-Length: " + QByteArray::number(Body.size()) + "\r\n"
           "Connection: Keep-Alive\r\n"
           "Accept-Encoding: " + Encodings + "\r\n"
           "Accept-Language: " + Languages + "\r\n"
           "User-Agent: Mozilla/5.0\r\n"
           "\r\n" + Body;
  }

  struct TExtracted {
    bool Ok;
    QString Text;
    QString Error;
  };
  // One extraction, waited for in the test's event loop.
  TExtracted Extract(const QString& Path, const TTikaServer& Server) {
    TExtracted R{false, "stale", "stale"};
    QNetworkAccessManager Client;
    bool Done = false;
    TTikaExtraction Extraction(Client, Path, Server, [&](const TTikaOutcome& Outcome) {
      R = {Outcome.Ok, Outcome.Text, Outcome.Error};
      Done = true;
    });
    EXPECT_FALSE(Done);  // never from inside the constructor
    QDeadlineTimer Deadline(20000);
    while (!Done && !Deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Done);
    return R;
  }

  TStandInTika Server;
};

TEST_F(DocumentComparisonTest, RequestAsSentByteForByte) {
  static const char Bytes[] = "%PDF-1.4\r\n\0\x01\xFF binary body";
  const QByteArray Document(Bytes, sizeof Bytes - 1);  // the NUL inside included
  const QString Path = WriteFile("report.pdf", Document);
  Server.Answers = {TStandInTika::Text(QString::fromUtf8("extracted\r\nt\xC3\xA9xt \xE2\x82\xAC\n"))};
  const TExtracted R = Extract(Path, W.TikaServer());
  EXPECT_TRUE(R.Ok);
  EXPECT_EQ(R.Text, QString::fromUtf8("extracted\r\nt\xC3\xA9xt \xE2\x82\xAC\n"));
  EXPECT_EQ(R.Error, "");
  ASSERT_EQ(Server.Requests.size(), 1);
  EXPECT_EQ(Server.Requests[0], ExpectedRequest(Document, Server.Requests[0]))
      << Server.Requests[0].left(400).toStdString();
}

TEST_F(DocumentComparisonTest, LargeDocumentIsSentWhole) {
  QByteArray Document(3 * 1024 * 1024 + 17, 'x');
  for (qsizetype I = 0; I < Document.size(); I += 4093) Document[I] = char(I % 251);
  Server.Answers = {TStandInTika::Text("big")};
  EXPECT_TRUE(Extract(WriteFile("big.bin", Document), W.TikaServer()).Ok);
  ASSERT_EQ(Server.Requests.size(), 1);
  EXPECT_EQ(Server.Requests[0], ExpectedRequest(Document, Server.Requests[0]))
      << Server.Requests[0].left(400).toStdString();
}

// The text is taken in pieces as it comes: a long answer, its characters
// split anywhere, arrives whole; a text at the size limit is refused,
// whether its length is announced or not.
TEST_F(DocumentComparisonTest, LongAnswersArriveWholeAndTheLimitHolds) {
  const QString Path = WriteFile("a.pdf", "x");
  QString Long;
  for (int I = 0; Long.size() < 3 * 1024 * 1024; ++I) Long += QString::fromUtf8("t\xC3\xA9xt \xE2\x82\xAC \xF0\x9F\x98\x80\n");
  const TExtracted Whole = Extract(Path, W.TikaServer());  // unscripted: a short text
  ASSERT_TRUE(Whole.Ok);
  Server.Answers = {TStandInTika::Text(Long)};
  const TExtracted R = Extract(Path, W.TikaServer());
  EXPECT_TRUE(R.Ok);
  EXPECT_TRUE(R.Text == Long) << R.Text.size() << " characters, not " << Long.size();

  const QString TooLarge = "The document's text is 2 GiB or more; texts that large are not supported.";
  const QByteArray Head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\n";
  const QByteArray Ten = "0123456789";
  struct TCase {
    const char* Name;
    TStandInTika::TAnswer Answer;
    QString Error;
  };
  const TCase Cases[] = {
      {"below the limit", TStandInTika::Text(Ten.left(9)), ""},
      {"at the limit", TStandInTika::Text(Ten), TooLarge},
      {"announced at the limit, never sent", {TStandInTika::TAnswer::Silence, {}}, TooLarge},
      {"chunked past the limit",
       {TStandInTika::TAnswer::Reply, Head + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n6\r\n012345\r\n0\r\n\r\n"},
       TooLarge},
  };
  for (const TCase& Case : Cases) {
    TStandInTika::TAnswer Answer = Case.Answer;
    if (Answer.Kind == TStandInTika::TAnswer::Silence) {
      // Headers announcing the limit, then nothing: refused without waiting for the body.
      Answer = {TStandInTika::TAnswer::ResetMidAnswer, Head + "Content-Length: 10\r\n\r\n"};
    }
    Server.Answers = {Answer};
    const TExtracted Limited = Extract(Path, {Server.Url(), ShortTimeoutMs, 10});
    EXPECT_EQ(Limited.Error, Case.Error) << Case.Name;
    EXPECT_EQ(Limited.Ok, Case.Error.isEmpty()) << Case.Name;
  }
}

// A machine that runs out of memory while the texts arrive: the command ends
// with its message, the window stays as it was, and the memory goes back.
// In a child process whose address space may grow by 48 MB, a text of 40 MB
// (twice that decoded) cannot fit; the text grows in steps that double, so
// its step from 32 to 64 MB is what fails, with room left for everything else.
TEST_F(DocumentComparisonTest, LackOfMemorySaysSoAndGivesTheMemoryBack) {
  constexpr long long Room = 48LL << 20;
  const QString Left = WriteFile("a.pdf", "a"), Right = WriteFile("b.pdf", "b");
  const int Status = testos::RunInChildProcess([&] {
    // First a small comparison, so the client's thread and buffers exist before the limit.
    Server.AnswerFor = [](const QByteArray&) { return TStandInTika::Text("warm"); };
    W.CompareComplexDocuments(Left, Right);
    if (!WaitForCommand()) return 10;
    CompareLines("kept,left", "kept,right");
    if (!testos::LimitAddressSpaceGrowth(Room)) return 2;
    View.Calls.clear();
    View.Status = "previous status";
    Server.AnswerFor = [](const QByteArray& Request) {
      return Request.endsWith("\r\n\r\na") ? TStandInTika::StreamedText(40LL << 20) : TStandInTika::Text("short");
    };
    W.CompareComplexDocuments(Left, Right);
    if (!WaitForCommand(60000)) return 11;
    const QStringList Messages = View.CallsStartingWith("Message ");
    if (Messages != QStringList({"Message Error: Not enough memory to compare these documents."})) {
      std::fprintf(stderr, "%s\n", qPrintable(Messages.join('|')));
      return 12;
    }
    if (View.Status != "previous status" || W.LeftLines() != QStringList({"kept", "left"})) return 13;
    // Most of the room can be taken again.
    const std::unique_ptr<char[]> Again(new (std::nothrow) char[Room * 3 / 4]);
    return Again ? 0 : 14;
  });
  if (Status == -1 || Status == 2) GTEST_SKIP() << testos::NoAddressSpaceLimitReason();
  EXPECT_EQ(Status, 0);
}

TEST_F(DocumentComparisonTest, AnswersAndFailures) {
  const QString Path = WriteFile("a.docx", "PK\x03\x04 document");
  struct TCase {
    const char* Name;
    TStandInTika::TAnswer Answer;
    bool Ok;
    QString Text;
    QString ErrorStart;  // the error text, or its start where the client words the rest
    bool ErrorIsWhole;
  };
  const TCase Cases[] = {
      {"text", TStandInTika::Text("hello"), true, "hello", "", true},
      {"empty answer", TStandInTika::Text(""), false, "", "", true},
      {"422", TStandInTika::Status("HTTP/1.1 422 Unprocessable Entity"), false, "",
       "HTTP error (422): HTTP/1.1 422 Unprocessable Entity", true},
      {"500", TStandInTika::Status("HTTP/1.1 500 Server Error"), false, "",
       "HTTP error (500): HTTP/1.1 500 Server Error", true},
      {"silence", TStandInTika::Silence(), false, "", "Error: Read timed out.", true},
      {"reset mid-answer", TStandInTika::ResetMidAnswer(), false, "", "Error: ", false},
  };
  for (const TCase& Case : Cases) {
    Server.Answers = {Case.Answer};
    Server.Requests.clear();
    QElapsedTimer Clock;
    Clock.start();
    const TExtracted R = Extract(Path, W.TikaServer());
    EXPECT_EQ(R.Ok, Case.Ok) << Case.Name;
    EXPECT_EQ(R.Text, Case.Text) << Case.Name;
    if (Case.ErrorIsWhole)
      EXPECT_EQ(R.Error, Case.ErrorStart) << Case.Name;
    else
      EXPECT_TRUE(R.Error.startsWith(Case.ErrorStart) && R.Error.size() > Case.ErrorStart.size())
          << Case.Name << ": " << R.Error.toStdString();
    EXPECT_EQ(Server.Requests.size(), 1) << Case.Name;
    EXPECT_LT(Clock.elapsed(), 10 * ShortTimeoutMs) << Case.Name;
  }
}

TEST_F(DocumentComparisonTest, SilenceWaitsForTheReadTimeOut) {
  Server.Answers = {TStandInTika::Silence()};
  QElapsedTimer Clock;
  Clock.start();
  EXPECT_EQ(Extract(WriteFile("a.pdf", "x"), W.TikaServer()).Error, "Error: Read timed out.");
  EXPECT_GE(Clock.elapsed(), ShortTimeoutMs - 20);
}

TEST_F(DocumentComparisonTest, ClosedPortAndUnopenableFile) {
  const TExtracted Closed = Extract(WriteFile("a.pdf", "x"), {ClosedPortUrl(), ShortTimeoutMs});
  EXPECT_FALSE(Closed.Ok);
  EXPECT_EQ(Closed.Error, "Error: Connection refused");

  // A scheme the client does not speak ends at once with its error, never waits.
  QElapsedTimer Clock;
  Clock.start();
  const TExtracted Unknown = Extract(WriteFile("b.pdf", "x"), {QUrl("nosuch://127.0.0.1/tika"), 30000});
  EXPECT_FALSE(Unknown.Ok);
  EXPECT_TRUE(Unknown.Error.startsWith("Error: ")) << Unknown.Error.toStdString();
  // Far below the time-out: the client under Wine on a loaded machine took over 4 s.
  EXPECT_LT(Clock.elapsed(), 15000) << "waited for the time-out instead of failing at once";

  // Nothing is sent for a file that cannot be opened.
  const TExtracted Missing = Extract(Dir.filePath("missing.pdf"), W.TikaServer());
  EXPECT_FALSE(Missing.Ok);
  EXPECT_TRUE(Missing.Error.startsWith("Cannot open file \"" + QDir::toNativeSeparators(Dir.filePath("missing.pdf")) +
                                       "\". "))
      << Missing.Error.toStdString();
  EXPECT_TRUE(Server.Requests.isEmpty());
  QString OpenError;
  EXPECT_EQ(OpenFileForUpload(Dir.filePath("missing.pdf"), OpenError), nullptr);
  EXPECT_EQ(OpenError, Missing.Error);
}

// A redirect is followed to the same scheme, host and port only; the
// document is never sent anywhere else.
TEST_F(DocumentComparisonTest, RedirectsStayOnTheSameServer) {
  const QString Path = WriteFile("a.pdf", "secret document");
  TStandInTika Elsewhere;
  ASSERT_TRUE(Elsewhere.Listen());
  const QByteArray Port = QByteArray::number(Server.Url().port());
  struct TCase {
    const char* Name;
    QByteArray Location;
    bool Followed;
  };
  const TCase Cases[] = {
      {"same server, other path", "http://127.0.0.1:" + Port + "/tika/again", true},
      {"relative", "/tika/again", true},
      {"other port", Elsewhere.Url().toString().toUtf8(), false},
      {"other host", "http://localhost:" + Port + "/tika", false},
      {"other scheme", "https://127.0.0.1:" + Port + "/tika", false},
  };
  for (const TCase& Case : Cases) {
    Server.Requests.clear();
    // By path: the client may send a request again on a fresh connection.
    Server.AnswerFor = [&](const QByteArray& Request) {
      return Request.startsWith("PUT /tika HTTP")
                 ? TStandInTika::Status("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + Case.Location)
                 : TStandInTika::Text("extracted");
    };
    const TExtracted R = Extract(Path, W.TikaServer());
    EXPECT_EQ(R.Ok, Case.Followed) << Case.Name;
    if (Case.Followed) {
      EXPECT_EQ(R.Text, "extracted") << Case.Name;
      ASSERT_GE(Server.Requests.size(), 2) << Case.Name;
      EXPECT_TRUE(Server.Requests.last().startsWith("PUT /tika/again HTTP/1.1\r\n")) << Case.Name;
      EXPECT_TRUE(Server.Requests.last().endsWith("\r\n\r\nsecret document")) << Case.Name;
    } else {
      const QString To = QUrl(QString::fromUtf8(Case.Location)).toDisplayString();
      EXPECT_EQ(R.Error, "Error: The server redirected the document to " + To +
                             ", which is another server; it was not sent there.")
          << Case.Name;
      for (const QByteArray& Request : Server.Requests)
        EXPECT_TRUE(Request.startsWith("PUT /tika HTTP/1.1\r\n")) << Case.Name;
    }
  }
  EXPECT_TRUE(Elsewhere.Requests.isEmpty());
}

TEST(TikaServer, DefaultsToPort9998OnTheLocalMachine) {
  const TTikaServer Server;
  EXPECT_EQ(Server.Address.toString(), "http://127.0.0.1:9998/tika");
  EXPECT_EQ(Server.ReadTimeoutMs, 30000);
}

TEST_F(DocumentComparisonTest, BothSidesExtractedAndCompared) {
  const QString Left = WriteFile("left.pdf", "left document");
  const QString Right = WriteFile("right.pdf", "right document");
  Server.AnswerFor = [](const QByteArray& Request) {
    return Request.endsWith("left document") ? TStandInTika::Text("same\nleft only\r\nend")
                                             : TStandInTika::Text("same\rend\n");
  };
  SetUnsaved(W, true);
  Mutable(W).FFolderMode = true;
  Mutable(W).FUndoStack.push_back({});
  const int JobBefore = W.DiffRecomputeJobId();
  W.CompareComplexDocuments(Left, Right);
  ASSERT_TRUE(WaitForCommand());

  // Both sent at once, so they may arrive in either order.
  ASSERT_EQ(Server.Requests.size(), 2);
  const QByteArray Both = Server.Requests[0] + Server.Requests[1];
  EXPECT_TRUE(Both.contains("\r\n\r\nleft document"));
  EXPECT_TRUE(Both.contains("\r\n\r\nright document"));
  EXPECT_EQ(W.LeftLines(), QStringList({"same", "left only", "end"}));
  EXPECT_EQ(W.RightLines(), QStringList({"same", "end"}));
  EXPECT_FALSE(W.FolderMode());
  EXPECT_FALSE(W.UnsavedChanges());
  EXPECT_TRUE(W.UndoStack().empty());
  EXPECT_GT(W.DiffRecomputeJobId(), JobBefore);
  EXPECT_EQ(W.LeftEncoding(), TTextEncoding::Utf8);
  EXPECT_TRUE(W.LeftHasBOM());
  EXPECT_EQ(W.LeftEncName(), "UTF-8 with BOM");
  EXPECT_EQ(W.RightEncName(), "UTF-8 with BOM");
  EXPECT_EQ(W.DiffItems().size(), 3u);
  EXPECT_EQ(View.CallsStartingWith("Status: "),
            QStringList({"Status: Extracting text: both documents...", "Status: 3 lines (left file) vs 2 lines (right file). Equal lines: 2 of 3 (66.7%). Different "
                         "lines: 1."}));
  // Cancel offered while both sides waited, then every content command.
  EXPECT_EQ(View.CallsStartingWith("Enable CancelCommand"), QStringList({"Enable CancelCommand 1", "Enable CancelCommand 0"}));
  // ... and Refresh; no folder result stands behind it to go back to.
  EXPECT_EQ(View.CallsStartingWith("Enable ").size(), 19);
  EXPECT_EQ(View.CallsStartingWith("Enable ").filter(" 0"),
            QStringList({"Enable CancelCommand 0", "Enable BackToFolder 0", "Enable NextFilePair 0",
                         "Enable PrevFilePair 0"}));
}

TEST_F(DocumentComparisonTest, SameTextIsIdenticalThenSummary) {
  Server.Answers = {TStandInTika::Text("one\ntwo\n"), TStandInTika::Text("one\r\ntwo")};
  W.CompareComplexDocuments(WriteFile("a.pdf", "a"), WriteFile("b.pdf", "b"));
  ASSERT_TRUE(WaitForCommand());
  const QStringList Messages = View.CallsStartingWith("Message ");
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages[0], "Message Information: The files are identical.");
  EXPECT_TRUE(Messages[1].startsWith("Message Information: Compared:"));
}

TEST_F(DocumentComparisonTest, SaveProposesATextFileBesideTheDocumentAndNeverTheDocument) {
  // A failed extraction on a fresh window leaves nothing that could be saved.
  const QString Left = WriteFile("report.v2.pdf", "%PDF left");
  const QString Right = WriteFile("b.docx", "right");
  Server.Answers = {TStandInTika::Status("HTTP/1.1 422 Unprocessable Entity"),
                    TStandInTika::Status("HTTP/1.1 422 Unprocessable Entity")};
  W.CompareComplexDocuments(Left, Right);
  ASSERT_TRUE(WaitForCommand());
  View.Calls.clear();
  W.SaveRight();
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Warning: No file was read for this side; there is nothing to save."}));

  Server.AnswerFor = [](const QByteArray& Request) {
    return TStandInTika::Text(Request.endsWith("%PDF left") ? "left text\n" : "right text\n");
  };
  W.CompareComplexDocuments(Left, Right);
  ASSERT_TRUE(WaitForCommand());
  View.Calls.clear();
  W.SaveLeft();  // cancelled
  W.SaveRight();
  const QString Folder = QDir::toNativeSeparators(DirPath() + "/");
  EXPECT_EQ(View.Calls, QStringList({"AskSaveFileName " + Folder + "|report.v2.txt", "AskSaveFileName " + Folder + "|b.txt"}));

  View.SaveFileName = DirPath() + "/report.v2.txt";
  W.SaveLeft();
  QFile Saved(View.SaveFileName);
  ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
  // A document's text has no line ends of its own: it gets the system's.
  EXPECT_EQ(Saved.readAll(), QByteArray(testos::IsWindows() ? "\xEF\xBB\xBFleft text\r\n" : "\xEF\xBB\xBFleft text\n"));
  QFile Document(Left);
  ASSERT_TRUE(Document.open(QIODevice::ReadOnly));
  EXPECT_EQ(Document.readAll(), QByteArray("%PDF left"));
}

TEST_F(DocumentComparisonTest, FailedSidesAreReportedAndChangeNothing) {
  const QString Left = WriteFile("left.pdf", "l");
  const QString Right = WriteFile("right.png", "r");
  // The requests arrive in either order: each side's answer is chosen by its body.
  struct TCase {
    const char* Name;
    TStandInTika::TAnswer LeftAnswer, RightAnswer;
    QString LeftLine, RightLine;
  };
  const TCase Cases[] = {
      {"right empty", TStandInTika::Text("left text"), TStandInTika::Text(""), "Left: OK", "Right: "},
      {"left 422", TStandInTika::Status("HTTP/1.1 422 Unprocessable Entity"), TStandInTika::Text("right text"),
       "Left: HTTP error (422): HTTP/1.1 422 Unprocessable Entity", "Right: OK"},
      {"both silent", TStandInTika::Silence(), TStandInTika::Silence(), "Left: Error: Read timed out.",
       "Right: Error: Read timed out."},
      {"right reset mid-answer", TStandInTika::Text("left text"), TStandInTika::ResetMidAnswer(), "Left: OK",
       "Right: Error: "},
  };
  CompareLines("kept,left", "kept,right");
  SetEncName(W, TPane::Left, "ANSI");
  SetEncName(W, TPane::Right, "ANSI");
  SetUnsaved(W, true);
  for (const TCase& Case : Cases) {
    View.Calls.clear();
    View.Status = "previous status";
    Server.AnswerFor = [&](const QByteArray& Request) {
      return Request.endsWith("\r\n\r\nl") ? Case.LeftAnswer : Case.RightAnswer;
    };
    const int Job = W.DiffRecomputeJobId();
    W.CompareComplexDocuments(Left, Right);
    ASSERT_TRUE(WaitForCommand());
    // A server answered (or was waited for): no hint about starting one.
    const QString Report = "Message Warning: Comparison failed.\n" + Case.LeftLine + "\n" + Case.RightLine;
    const QStringList Messages = View.CallsStartingWith("Message ");
    ASSERT_EQ(Messages.size(), 1) << Case.Name;
    EXPECT_TRUE(Messages[0].startsWith(Report)) << Case.Name << ": " << Messages[0].toStdString();
    EXPECT_EQ(Messages[0].count('\n'), 2) << Case.Name << ": " << Messages[0].toStdString();
    // The previous comparison stays as it was, its status line too.
    EXPECT_EQ(View.Status, "previous status") << Case.Name;
    EXPECT_EQ(W.LeftLines(), QStringList({"kept", "left"})) << Case.Name;
    EXPECT_EQ(W.RightLines(), QStringList({"kept", "right"})) << Case.Name;
    EXPECT_EQ(W.DiffItems().size(), 2u) << Case.Name;
    EXPECT_EQ(W.LeftEncName(), "ANSI") << Case.Name;
    EXPECT_EQ(W.RightEncName(), "ANSI") << Case.Name;
    EXPECT_TRUE(W.UnsavedChanges()) << Case.Name;
    EXPECT_EQ(W.DiffRecomputeJobId(), Job) << Case.Name;
    EXPECT_TRUE(View.CallsStartingWith("GridRowsChanged").isEmpty()) << Case.Name;
    EXPECT_EQ(View.CallsStartingWith("Enable "), QStringList({"Enable CancelCommand 1", "Enable CancelCommand 0"}))
        << Case.Name;
    EXPECT_EQ(View.CallsStartingWith("Cursor ").last(), "Cursor Default") << Case.Name;
  }
}

TEST_F(DocumentComparisonTest, NoServerFailsBothSidesWithTheHintToStartOne) {
  const QUrl Closed = ClosedPortUrl();
  W.SetTikaServer({Closed, ShortTimeoutMs});
  W.CompareComplexDocuments(WriteFile("a.pdf", "a"), WriteFile("b.pdf", "b"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Warning: Comparison failed.\nLeft: Error: Connection refused\nRight: Error: "
                         "Connection refused\n\n" + StartServerHint(Closed.port())}));
}

// Two files that are not text, chosen automatically while no server answers:
// their bytes still say whether they are the same, and the window stays as it was.
TEST_F(DocumentComparisonTest, AutomaticModeComparesTheBytesWhenNoServerAnswers) {
  const QUrl Closed = ClosedPortUrl();
  const QByteArray Image("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  const QString Left = WriteFile("left.png", Image);
  const QString Same = WriteFile("same.png", Image);
  const QString Other = WriteFile("other.bin", Image + QByteArray("\0\x01\x02", 3));
  struct TCase {
    const char* Name;
    bool Refused;  // else a server that closes the connection without an answer
    QString Right;
    QString Message;
  };
  const QString Differ = "Message Information: The files differ (16 bytes against 19 bytes); they are not text, and "
                         "no Tika server answered at ";
  const TCase Cases[] = {
      {"refused, same", true, Same, "Message Information: The files are identical."},
      {"refused, different", true, Other,
       Differ + Closed.toString() + ".\n\n" + StartServerHint(Closed.port())},
      {"closed at once, different", false, Other, Differ + Server.Url().toString() + "."},
  };
  CompareLines("kept,left", "kept,right");
  for (const TCase& Case : Cases) {
    View.Calls.clear();
    View.Status = "previous status";
    // Every time: the client tries again once on a fresh connection.
    Server.AnswerFor = [](const QByteArray&) { return TStandInTika::TAnswer{TStandInTika::TAnswer::ResetMidAnswer, {}}; };
    W.SetTikaServer({Case.Refused ? Closed : Server.Url(), ShortTimeoutMs});
    bool Completed = false;
    W.CompareFilesAutomatically(Left, Case.Right, [&] { Completed = true; });
    ASSERT_TRUE(WaitForCommand()) << Case.Name;
    EXPECT_TRUE(Completed) << Case.Name;
    EXPECT_EQ(View.CallsStartingWith("Message "), QStringList({Case.Message})) << Case.Name;
    EXPECT_EQ(View.Status, "previous status") << Case.Name;
    EXPECT_EQ(W.LeftLines(), QStringList({"kept", "left"})) << Case.Name;
    EXPECT_EQ(W.RightLines(), QStringList({"kept", "right"})) << Case.Name;
  }

  // A server that is there but silent is reported, as is any failure of the
  // explicit document command.
  View.Calls.clear();
  Server.AnswerFor = [](const QByteArray&) { return TStandInTika::Silence(); };
  W.SetTikaServer({Server.Url(), ShortTimeoutMs});
  W.CompareFilesAutomatically(Left, Other);
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Warning: Comparison failed.\nLeft: Error: Read timed out.\nRight: Error: Read timed "
                         "out."}));
  View.Calls.clear();
  W.SetTikaServer({Closed, ShortTimeoutMs});
  W.CompareComplexDocuments(Left, Same);
  ASSERT_TRUE(WaitForCommand());
  ASSERT_EQ(View.CallsStartingWith("Message ").size(), 1);
  EXPECT_TRUE(View.CallsStartingWith("Message ")[0].startsWith("Message Warning: Comparison failed."));
}

TEST_F(DocumentComparisonTest, UnreadableLeftSendsOnlyTheRight) {
  const QString Left = WriteFile("locked.pdf", "l");
  const testos::TLockedFile Locked(Left);
  if (!Locked.Failure().isEmpty()) GTEST_SKIP() << Locked.Failure().toStdString();
  Server.Answers = {TStandInTika::Text("right")};
  W.CompareComplexDocuments(Left, WriteFile("b.pdf", "b"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(Server.Requests.size(), 1);
  EXPECT_TRUE(View.CallsStartingWith("Message Warning: Comparison failed.\nLeft: Cannot open file").size() == 1);
}

TEST_F(DocumentComparisonTest, MissingPathsAreCheckedFirst) {
  const QString File = WriteFile("a.pdf", "a");
  const struct {
    QString Left, Right, Message;
  } Cases[] = {
      {"", File, "Message Warning: Please select both left and right files."},
      {Dir.filePath("missing.pdf"), File, "Message Error: Left file does not exist."},
      {File, DirPath(), "Message Error: Right file does not exist."},
  };
  for (const auto& Case : Cases) {
    View.Calls.clear();
    W.CompareComplexDocuments(Case.Left, Case.Right);
    EXPECT_EQ(View.Calls, QStringList({Case.Message}));
  }
  EXPECT_TRUE(Server.Requests.isEmpty());
}

}  // namespace
