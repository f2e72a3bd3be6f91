#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

struct TQtLocale {
  const char* Code;
  const char* LocaleName;
};

// Portuguese falls back to Brazilian, the only Portuguese Qt ships.
constexpr TQtLocale QtLocales[] = {
    {"ar", "ar"}, {"cn", "zh_CN"}, {"cs", "cs"}, {"de", "de"}, {"el", "el"}, {"es", "es"},
    {"fr", "fr"}, {"hu", "hu"},    {"it", "it"}, {"jp", "ja"}, {"kr", "ko"}, {"nl", "nl"},
    {"pl", "pl"}, {"pt", "pt_BR"}, {"tr", "tr"},
};

std::unique_ptr<QTranslator> Installed;

}  // namespace

QString QtLocaleNameForLanguageCode(const QString& Code) {
  for (const TQtLocale& Entry : QtLocales)
    if (Code.compare(QLatin1String(Entry.Code), Qt::CaseInsensitive) == 0) return QLatin1String(Entry.LocaleName);
  return {};
}

bool InstallQtTranslations(const QString& Code) {
  // Removing or installing a translator sends the application a
  // language-change event; where neither happens, it is sent here.
  bool Announced = false;
  const auto AnnounceOnce = [&Announced] {
    if (Announced || !QCoreApplication::instance()) return;
    QEvent Changed(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &Changed);
  };
  if (Installed) {
    Announced = QCoreApplication::removeTranslator(Installed.get());
    Installed.reset();
  }
  const QString LocaleName = QtLocaleNameForLanguageCode(Code);
  if (LocaleName.isEmpty() || !QCoreApplication::instance()) {
    AnnounceOnce();
    return false;
  }
  // Qt's own folder on Linux; beside the program, where windeployqt puts
  // them, on Windows.
  const QStringList Folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
  auto Translator = std::make_unique<QTranslator>();
  for (const QString& Folder : Folders) {
    if (Translator->load(QStringLiteral("qtbase_") + LocaleName, Folder)) {
      QCoreApplication::installTranslator(Translator.get());
      Installed = std::move(Translator);
      return true;
    }
  }
  AnnounceOnce();
  return false;
}
