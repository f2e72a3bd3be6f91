#pragma once
// The notice under the path row that files of the comparison shown changed
// on disk: what changed, "Reload" (or "Refresh" for folders) and "Ignore".
// It is not modal: the window stays usable while it shows. Its buttons take
// the keyboard focus (F6 reaches them, Esc on them ignores the notice), and
// assistive technology hears it as an alert when it appears or changes.

#include "WorkspaceView.h"

#include <QFrame>

#include <functional>

class QPushButton;
class TElidingLabel;

class TDiskNoticeBar : public QFrame {
  Q_OBJECT
 public:
  explicit TDiskNoticeBar(QWidget* Parent = nullptr);

  // Shows Notice (hidden when it names nothing); an alert is raised when
  // the text is new.
  void ShowNotice(const TDiskChangeNotice& Notice);
  const TDiskChangeNotice& Notice() const { return FNotice; }
  // The texts again in the current language.
  void Retranslate();
  // Puts the focus on the first button that can be pressed.
  void FocusButtons();

  // Run by the buttons (and Esc on them: Ignore).
  std::function<void()> Action;
  std::function<void()> Ignore;

  TElidingLabel* lblDiskNotice = nullptr;
  QPushButton* btnDiskNoticeAction = nullptr;
  QPushButton* btnDiskNoticeIgnore = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Announce();

  TDiskChangeNotice FNotice;
};

// Makes Qt give every TDiskNoticeBar the role of an alert; safe to call often.
void InstallDiskNoticeAccessibility();
