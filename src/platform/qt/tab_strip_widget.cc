#include "tab_strip_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

#include "pavex/ui/tab_strip.h"

namespace pavex::ui::qt {

TabStripWidget::TabStripWidget(QWidget* parent, InputSink& sink, InputAddress address,
                               const PixelScale& scale)
    : QWidget(parent), sink_(sink), address_(std::move(address)), scale_(scale) {
  setFocusPolicy(Qt::TabFocus);
}

void TabStripWidget::showContents(const Control& control) {
  const auto& strip = static_cast<const TabStrip&>(control);
  tabs_.clear();
  for (int p = 1; p <= strip.count(); ++p) {
    const Tab& tab = *strip.tab(p);
    // The model places tabs in the strip's container; the widget draws them
    // in its own coordinates.
    const Rect inStrip{tab.left() - strip.left(), tab.top() - strip.top(), tab.width(),
                       tab.height()};
    tabs_.push_back({QString::fromStdU16String(tab.caption()), scale_.rect(inStrip), tab.row(),
                     tab.selected()});
  }
  pageTop_ = scale_.y(TabStrip::kFirstRowOffset + strip.rowCount() * TabStrip::kRowHeight);
  update();
}

QRect TabStripWidget::tabRect(int position) const {
  if (position < 1 || position > static_cast<int>(tabs_.size())) return QRect();
  return tabs_[static_cast<std::size_t>(position - 1)].rect;
}

QStringList TabStripWidget::captions() const {
  QStringList out;
  for (const TabView& tab : tabs_) out.push_back(tab.caption);
  return out;
}

void TabStripWidget::paintTab(QPainter& painter, const TabView& tab, int rows) const {
  QStyleOptionTab option;
  option.initFrom(this);
  option.rect = tab.rect;
  option.text = tab.caption;
  option.shape = QTabBar::RoundedNorth;
  option.position = QStyleOptionTab::Middle;
  option.state &= ~QStyle::State_HasFocus;
  if (tab.selected) {
    option.state |= QStyle::State_Selected;
    if (hasFocus()) option.state |= QStyle::State_HasFocus;
  }
  // Only the tabs of the row next to the page touch it.
  if (tab.row != rows - 1) option.state &= ~QStyle::State_Selected;
  // The shape by the style; the caption centred in the model's width, which
  // leaves no room for the style's own margins.
  painter.save();  // the style may leave its clipping behind
  style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
  painter.restore();
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, tab.caption);
  if (tab.selected && tab.row != rows - 1) {
    painter.save();
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(tab.rect.bottomLeft() + QPoint(3, -1),
                     tab.rect.bottomRight() + QPoint(-3, -1));
    painter.restore();
  }
}

void TabStripWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame page;
  page.initFrom(this);
  page.rect = QRect(0, pageTop_, width(), height() - pageTop_);
  page.shape = QTabBar::RoundedNorth;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &page, &painter, this);
  const int rows = tabs_.empty() ? 0 : tabs_.back().row + 1;
  // The selected tab last, so that it stands in front of its neighbours.
  for (const TabView& tab : tabs_) {
    if (!tab.selected) paintTab(painter, tab, rows);
  }
  for (const TabView& tab : tabs_) {
    if (tab.selected) paintTab(painter, tab, rows);
  }
}

void TabStripWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (!tabs_[i].rect.contains(at)) continue;
    InputMessage m = address_.message(InputAction::kClick);
    m.position = static_cast<int>(i) + 1;
    sink_.send(std::move(m));
    return;
  }
}

}  // namespace pavex::ui::qt
