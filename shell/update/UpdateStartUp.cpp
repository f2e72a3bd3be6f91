#include "UpdateStartUp.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

bool RunUpdateCheck(const TUpdateCheckSettings& Check, const TUpdateDownloadSettings& Download) {
  TNewVersionOffer Offer;
  if (!CheckForNewVersion(Check, Offer)) return true;
  TfrmNewVersion frmNewVersion(Offer, Download);
  frmNewVersion.exec();
  return frmNewVersion.Tag != 0;
}

bool RunUpdateCheck() {
  const TUpdateCheckSettings Check = ProgramUpdateCheckSettings();
  if (Check.Server.isEmpty()) return true;
  return RunUpdateCheck(Check, ProgramDownloadSettings(Check.Server));
}

void StartUpdateCheck(QWidget* Window, const TUpdateCheckSettings& Check, const TUpdateDownloadSettings& Download,
                      std::function<void()> EndProgram) {
  CheckForNewVersionLater(Check, Window, [Window, Download, EndProgram = std::move(EndProgram)](
                                             std::optional<TNewVersionOffer> Offer) {
    if (!Offer) return;
    auto* frmNewVersion = new TfrmNewVersion(*Offer, Download, Window);
    QObject::connect(frmNewVersion, &QDialog::finished, Window, [frmNewVersion, EndProgram] {
      const bool GoOn = frmNewVersion->Tag != 0;
      frmNewVersion->deleteLater();
      if (!GoOn) EndProgram();
    });
    frmNewVersion->open();
  });
}

void StartUpdateCheck(QWidget* Window, std::function<void()> EndProgram) {
  const TUpdateCheckSettings Check = ProgramUpdateCheckSettings();
  if (Check.Server.isEmpty()) return;
  StartUpdateCheck(Window, Check, ProgramDownloadSettings(Check.Server), std::move(EndProgram));
}

namespace {

// Starts the check once the window's first exposure has been painted.
class TAfterFirstPaint : public QObject {
 public:
  TAfterFirstPaint(QWidget* Window, std::function<void()> EndProgram)
      : QObject(Window), FWindow(Window), FEndProgram(std::move(EndProgram)) {}
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Expose && !FStarted) {
      FStarted = true;
      // Queued: the exposure is painted first.
      QTimer::singleShot(0, this, [this] {
        StartUpdateCheck(FWindow, FEndProgram);
        deleteLater();
      });
    }
    return QObject::eventFilter(Object, Event);
  }

 private:
  QWidget* FWindow;
  std::function<void()> FEndProgram;
  bool FStarted = false;
};

}  // namespace

void StartUpdateCheckOncePainted(QWidget* Window, std::function<void()> EndProgram) {
  QWindow* Handle = Window->windowHandle();
  if (!Handle) {
    StartUpdateCheck(Window, std::move(EndProgram));
    return;
  }
  Handle->installEventFilter(new TAfterFirstPaint(Window, std::move(EndProgram)));
}
