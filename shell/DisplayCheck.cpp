#include "DisplayCheck.h"

#include <QByteArrayList>
#include <QSysInfo>
#include <QtGlobal>

TDisplayEnvironment CurrentDisplayEnvironment() {
  TDisplayEnvironment Environment;
  Environment.KernelType = QSysInfo::kernelType().toLatin1();
  Environment.QpaPlatform = qgetenv("QT_QPA_PLATFORM");
  Environment.Display = qgetenv("DISPLAY");
  Environment.WaylandDisplay = qgetenv("WAYLAND_DISPLAY");
  return Environment;
}

QString NoDisplayMessage(const TDisplayEnvironment& Environment) {
  // Windows and macOS always have their own window system.
  if (Environment.KernelType == "winnt" || Environment.KernelType == "darwin") return QString();
  // "xcb:option=value" names the platform before the colon.
  const QByteArray Platform = Environment.QpaPlatform.split(':').first().trimmed();
  if (!Platform.isEmpty() && Platform != "xcb") return QString();
  if (!Environment.Display.isEmpty() || !Environment.WaylandDisplay.isEmpty()) return QString();
  return QStringLiteral(
      "velmarch: no display found (DISPLAY is not set); start it from a desktop session, "
      "or run it under xvfb-run");
}
