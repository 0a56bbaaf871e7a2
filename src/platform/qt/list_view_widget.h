// The widget of a list view: a flat list in report style whose items,
// selection and focused item are the model's.
#pragma once

#include <QTreeWidget>

#include "control_view.h"
#include "input_sink.h"
#include "pavex/ui/list_view.h"
#include "pixel_scale.h"

namespace pavex::ui::qt {

// Qt's own selection handling is switched off: a press on an item sends
// kItemClick (with Ctrl held: toggling), a double click kDoubleClick, F2
// kEditLabel for the focused item, and the model's answer comes back as
// the items' selection. No label editor ever opens. A list of one column
// gives it the width of the list, or of its widest item when that is wider,
// so that it scrolls sideways only when an item does not fit.
class ListViewWidget final : public QTreeWidget, public ControlView {
 public:
  ListViewWidget(QWidget* parent, InputSink& sink, InputAddress address, const PixelScale& scale);
  QWidget* widget() override { return this; }
  void showContents(const Control& control) override;

  // For performing queued input: item POSITION's rectangle in the viewport,
  // scrolled into view; empty when there is no such item.
  QRect itemRect(int position);
  // Gives item POSITION the focus without selecting it, as a person moves
  // the focus before pressing F2. False when there is no such item.
  bool focusItem(int position);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showColumns(const ListView& list);
  void fitOnlyColumn();
  InputSink& sink_;
  InputAddress address_;
  PixelScale scale_;
};

}  // namespace pavex::ui::qt
