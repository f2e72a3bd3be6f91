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

  // What is painted: the text, or where it does not fit the short text
  // (when there is one) or the text, elided as far as needed.
  QString ShownText() const;
  // The width the whole text needs, and the short text (the text without one).
  int NeededWidth() const;
  int ShortNeededWidth() const;

  // A shorter form of the text for where the whole text does not fit; set
  // it after setText(), empty for none.
  void SetShortText(const QString& Text);

  // The whole text as the tool tip where part of it is cut; run after
  // setText() (resizing runs it too).
  void UpdateToolTip();

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  int WidthOf(const QString& Text) const;
  Qt::TextElideMode FMode;
  QString FShortText;
};
