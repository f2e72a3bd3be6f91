#pragma once
// The panel that covers the grid until the first comparison. Its top band
// matches the grid's header row, so the path row stands on the same band
// before and after the first comparison.

#include <QWidget>

class QLabel;

class TGettingStartedPanel : public QWidget {
 public:
  explicit TGettingStartedPanel(QWidget* Parent = nullptr);

  QLabel* Label() const { return FLabel; }
  void SetBandHeight(int Height);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void PlaceLabel();  // below the band, over the rest of the panel

  QLabel* FLabel = nullptr;
  int FBandHeight = 0;
};
