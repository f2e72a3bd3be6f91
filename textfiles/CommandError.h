#pragma once
// The one error type that ends a command. It carries the text shown to the
// user; the shell's top level shows it in an error box.

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

class ECommandError : public std::exception {
 public:
  explicit ECommandError(QString Message) : FMessage(std::move(Message)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

 private:
  QString FMessage;
  QByteArray FUtf8;
};
