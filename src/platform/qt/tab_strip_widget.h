// The widget of a tab strip, drawn in the rows that the model computed
// (Qt's own tab bar keeps its tabs in one row).
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "control_view.h"
#include "input_sink.h"
#include "pixel_scale.h"

namespace pavex::ui::qt {

// Each tab stands where the model put it; the page area lies under the
// last row. A press on a tab sends kClick with the tab's position.
class TabStripWidget final : public QWidget, public ControlView {
 public:
  TabStripWidget(QWidget* parent, InputSink& sink, InputAddress address, const PixelScale& scale);
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;

  // Tab POSITION's rectangle in the widget; empty when there is no such tab.
  QRect tabRect(int position) const;
  // The captions drawn, in tab order.
  QStringList captions() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct TabView {
    QString caption;
    QRect rect;
    int row = 0;
    bool selected = false;
  };
  void paintTab(QPainter& painter, const TabView& tab, int rows) const;

  InputSink& sink_;
  InputAddress address_;
  PixelScale scale_;
  std::vector<TabView> tabs_;
  int pageTop_ = 0;  // pixels from the widget's top
};

}  // namespace pavex::ui::qt
