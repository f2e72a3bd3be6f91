#pragma once
// Tells, before the application object exists, whether a graphical session
// can be reached, so that a start without one ends with one clear line
// instead of the platform plug-in's abort.

#include <QByteArray>
#include <QString>

struct TDisplayEnvironment {
  QByteArray KernelType;      // QSysInfo::kernelType(): "linux", "winnt", ...
  QByteArray QpaPlatform;     // QT_QPA_PLATFORM
  QByteArray Display;         // DISPLAY
  QByteArray WaylandDisplay;  // WAYLAND_DISPLAY
};

TDisplayEnvironment CurrentDisplayEnvironment();

// The line to print when the program cannot show its window, or an empty
// text when it can (or when the platform is not one that needs a display
// server, such as Windows or the offscreen platform).
QString NoDisplayMessage(const TDisplayEnvironment& Environment);
