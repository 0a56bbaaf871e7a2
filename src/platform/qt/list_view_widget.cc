/*
 * Shows a list view's model and reports presses, double clicks and F2 as messages, leaving the
 * rows unchanged until showContents runs again. Model positions count from 1 and Qt rows from 0,
 * so each crossing adds or subtracts one. The mouse handlers don't call the base class, whose own
 * handling would change the selection.
 */
#include "list_view_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "pavex/ui/list_view.h"

namespace pavex::ui::qt {

ListViewWidget::ListViewWidget(QWidget* parent, InputSink& sink, InputAddress address,
                               const PixelScale& scale)
    : QTreeWidget(parent), sink_(sink), address_(std::move(address)), scale_(scale) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
}

void ListViewWidget::showColumns(const ListView& list) {
  const auto& columns = list.columnHeaders();
  // A list without column headers still needs one column to show its items' text.
  const int count = std::max<int>(1, static_cast<int>(columns.size()));
  setColumnCount(count);
  QStringList labels;
  for (const ColumnHeader& column : columns)
    labels.push_back(QString::fromStdU16String(column.text));
  setHeaderLabels(labels);
  // A single column gets its width from fitOnlyColumn instead.
  if (columns.size() > 1) {
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      setColumnWidth(c, scale_.x(columns[static_cast<std::size_t>(c)].width));
    }
  }
  setHeaderHidden(list.hideColumnHeaders());
}

void ListViewWidget::showContents(const Control& control) {
  const auto& list = static_cast<const ListView&>(control);
  setSelectionMode(list.multiSelect() ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
  showColumns(list);
  while (topLevelItemCount() > list.count()) delete takeTopLevelItem(topLevelItemCount() - 1);
  while (topLevelItemCount() < list.count()) addTopLevelItem(new QTreeWidgetItem());
  // Rows are reused by place, not by identity: item 1 fills row 0, and text and selection are both
  // rewritten on every call.
  for (int p = 1; p <= list.count(); ++p) {
    const ListItem& item = *list.item(p);
    QTreeWidgetItem& row = *topLevelItem(p - 1);
    row.setText(0, QString::fromStdU16String(item.text()));
    for (int c = 1; c < columnCount(); ++c)
      row.setText(c, QString::fromStdU16String(item.subItem(c)));
    row.setSelected(item.selected());
  }
  const ListItem* focused = list.selectedItem();
  const QModelIndex current =
      focused != nullptr ? indexFromItem(topLevelItem(focused->index() - 1)) : QModelIndex();
  // NoUpdate moves the current item alone; the selection set in the loop above stays as it is.
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  fitOnlyColumn();
}

void ListViewWidget::fitOnlyColumn() {
  if (columnCount() != 1) return;
  // With a viewport of 200 pixels, a widest item of 150 gives 200 and one of 260 gives 260, which
  // scrolls sideways.
  const int wanted = std::max(viewport()->width(), sizeHintForColumn(0));
  // Setting the width only on a change keeps a resize that it may itself cause from repeating.
  if (columnWidth(0) != wanted) setColumnWidth(0, wanted);
}

void ListViewWidget::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  fitOnlyColumn();
}

QRect ListViewWidget::itemRect(int position) {
  QTreeWidgetItem* row = position >= 1 ? topLevelItem(position - 1) : nullptr;
  if (row == nullptr) return QRect();
  // Scrolling comes first, since visualItemRect gives the place at the current scroll offset.
  scrollToItem(row);
  return visualItemRect(row);
}

bool ListViewWidget::focusItem(int position) {
  QTreeWidgetItem* row = position >= 1 ? topLevelItem(position - 1) : nullptr;
  if (row == nullptr) return false;
  selectionModel()->setCurrentIndex(indexFromItem(row), QItemSelectionModel::NoUpdate);
  return true;
}

// Any button takes the focus, but only a left press on an item sends input; a press on empty space
// leaves the selection alone.
void ListViewWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  InputMessage m = address_.message(InputAction::kItemClick);
  m.position = index.row() + 1;
  m.modifier =
      (event->modifiers() & Qt::ControlModifier) ? KeyModifier::kControl : KeyModifier::kNone;
  sink_.send(std::move(m));
}

// Accepted without the base class, so releasing or dragging cannot select rows.
void ListViewWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ListViewWidget::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void ListViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  sink_.send(address_.message(InputAction::kDoubleClick));
}

void ListViewWidget::keyPressEvent(QKeyEvent* event) {
  // Without a current item F2 has no position to send, so it is passed on like other keys.
  if (event->key() != Qt::Key_F2 || !currentIndex().isValid()) {
    event->ignore();  // for the window: focus moves, mnemonics
    return;
  }
  InputMessage m = address_.message(InputAction::kEditLabel);
  m.position = currentIndex().row() + 1;
  sink_.send(std::move(m));
}

// Refuses requests made from code too, which NoEditTriggers does not stop.
bool ListViewWidget::edit(const QModelIndex&, EditTrigger, QEvent*) { return false; }

}  // namespace pavex::ui::qt
