#include "Application.h"

#include "AppInfo.h"
#include "CommandError.h"
#include "PoolWork.h"
#include "Translate.h"


#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle());
  // Window titles carry the title themselves; nothing is appended to them.
  setApplicationDisplayName(QString());
  // VELMARCH_POOL_THREADS=1 runs the program on a one-thread pool.
  LimitSharedPoolThreads();
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    // Exceptions must not travel through Qt's event loop, so they are stopped here, around the
    // delivery of each event.
    return QApplication::notify(Receiver, Event);
  } catch (const ECommandError& Error) {
    ShowErrorBox(Error.Message());
  } catch (const std::exception& Error) {
    ShowErrorBox(QString::fromLocal8Bit(Error.what()));
  }
  // Reached only after an exception; the event counts as not handled.
  return false;
}
