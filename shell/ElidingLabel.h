#pragma once
// A one-line label that shows what fits of its text: the cut part becomes an
// ellipsis, and the whole text stays its tool tip and accessible name. Its
// size hint asks for the whole text; it can shrink to nothing.

#include <QLabel>

// Set to true on every eliding label, for the tests that look for cut text.
inline constexpr char ElidingLabelProperty[] = "VelmarchElides";

class TElidingLabel : public QLabel {
 public:
  TElidingLabel(Qt::TextElideMode Mode, QWidget* Parent = nullptr);

  // What is painted: the text, or its elided form when it does not fit.
  QString ShownText() const;
  // The width the whole text needs.
  int NeededWidth() const;

  // The whole text as the tool tip where part of it is cut; run after
  // setText() (resizing runs it too).
  void UpdateToolTip();

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  Qt::TextElideMode FMode;
};
