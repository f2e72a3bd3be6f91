#pragma once
// The exchange with an Apache Tika server on the local machine: one HTTP PUT
// per document, its plain text back in UTF-8.

#include <QFile>
#include <QString>
#include <QUrl>

#include <memory>

// Where the server listens and how long each wait on its answer may take.
struct TTikaServer {
  QUrl Address = QUrl(QStringLiteral("http://127.0.0.1:9998/tika"));
  int ReadTimeoutMs = 30000;
};

// Opens Path for reading while other programs may go on reading and writing
// it. On failure gives no file and sets Error.
std::unique_ptr<QFile> OpenFileForUpload(const QString& Path, QString& Error);

// Sends the file to the server and gives its text: true exactly when the text
// is not empty, and then Error is empty. When false, Text is empty and Error
// says why ("HTTP error (%d): %s", "Error: " and the client's message, the
// open failure, or nothing when the server's text was empty). Never throws.
// Waits for the answer without handling user input.
bool ExtractTextWithTika(const QString& Path, QString& Text, QString& Error, const TTikaServer& Server = {});
