/*
 * Plays a queued message as Qt events on the widget that shows its target. It works in two steps:
 * eventsFor resolves the target and builds a closure, then the sink runs that closure, so that the
 * first input the widget's handlers send takes the message's place. An empty closure means nothing
 * on the screen can take the message.
 */
#include "input_injector.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "control_widgets.h"
#include "list_view_widget.h"
#include "pavex/ui/desktop.h"
#include "tab_strip_widget.h"

namespace pavex::ui::qt {
namespace {

// HELD is the button state after the event, as Qt defines it: the left button for a press, none
// for its release. The button that caused the event is the left one in both.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held,
                    modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

// A press and a release of the left button; the widget may go away between
// the two (a press on a tab can unload things).
std::function<void()> Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  return [target = QPointer<QWidget>(widget), at, modifiers] {
    if (target) SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    if (target) SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
  };
}

// The rectangles are in viewport coordinates, so mouse events go to the viewport, which passes
// them to the list's handlers; the F2 key goes to the list itself.
std::function<void()> ListEvents(ListViewWidget& list, const InputMessage& message) {
  QWidget* viewport = list.viewport();
  switch (message.action) {
    case InputAction::kItemClick: {
      // itemRect also scrolls the item into view, so its centre is a point the press can hit.
      const QRect item = list.itemRect(message.position);
      if (item.isEmpty()) return {};
      const Qt::KeyboardModifiers modifiers =
          message.modifier == KeyModifier::kControl ? Qt::ControlModifier : Qt::NoModifier;
      return Click(viewport, item.center(), modifiers);
    }
    case InputAction::kDoubleClick:
      return [target = QPointer<QWidget>(viewport)] {
        if (!target) return;
        const QPoint at = target->rect().center();
        SendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
      };
    case InputAction::kEditLabel:
      if (list.itemRect(message.position).isEmpty()) return {};
      return [target = QPointer<ListViewWidget>(&list), position = message.position] {
        // Focus moves first because the list's key handler takes the position from its current
        // item, not from the event.
        if (!target || !target->focusItem(position)) return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
      };
    default:
      return {};
  }
}

}  // namespace

void InputInjector::perform(const InputMessage& message) {
  // The update comes before the lookup, so that widgets and rectangles are those of the model as
  // it is now.
  renderer_.update();
  const std::function<void()> events = eventsFor(message);
  // Both failures end in dropped: no events to send, or events that made no widget send input.
  if (!events || !sink_.perform(message, events)) Desktop::current().platform().dropped(message);
}

std::function<void()> InputInjector::eventsFor(const InputMessage& message) {
  const Desktop::InputTarget target = Desktop::current().inputTarget(message);
  if (target.form == nullptr) return {};
  if (message.action == InputAction::kClose) {
    QWidget* window = renderer_.windowOf(*target.form);
    if (window == nullptr || !window->isVisible()) return {};
    // The closure holds a QPointer, which turns null if the window is deleted before the event is
    // sent.
    return [target = QPointer<QWidget>(window)] {
      QCloseEvent close;
      if (target) QCoreApplication::sendEvent(target, &close);
    };
  }
  if (!target.control) return {};
  ControlView* view = renderer_.viewOf(*target.control);
  if (view == nullptr || !view->widget()->isVisible()) return {};
  if (auto* list = dynamic_cast<ListViewWidget*>(view)) return ListEvents(*list, message);
  if (message.action != InputAction::kClick) return {};
  if (auto* strip = dynamic_cast<TabStripWidget*>(view)) {
    const QRect tab = strip->tabRect(message.position);
    if (tab.isEmpty()) return {};
    return Click(strip, tab.center(), Qt::NoModifier);
  }
  if (auto* button = dynamic_cast<ButtonWidget*>(view)) {
    return Click(button, button->rect().center(), Qt::NoModifier);
  }
  return {};
}

}  // namespace pavex::ui::qt
