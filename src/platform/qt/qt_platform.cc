#include "pavex/ui_qt/qt_platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "input_injector.h"
#include "input_sink.h"
#include "pavex/ui/desktop.h"
#include "pixel_scale.h"
#include "renderer.h"

namespace pavex::ui::qt {
namespace {

// How long the message processing of a search may go without handling Qt's
// events: short enough for a person, long enough that the thousands of
// calls a search makes in between cost only a clock reading each.
constexpr std::chrono::milliseconds kEventRound{5};

}  // namespace

// The wrapper keeps only the address of headless_, which it reaches after
// construction.
QtPlatform::QtPlatform()
    : PlatformWrapper(headless_),
      sink_(std::make_unique<InputSink>()),
      renderer_(std::make_unique<Renderer>(*sink_)),
      injector_(std::make_unique<InputInjector>(*renderer_, *sink_)) {}

QtPlatform::~QtPlatform() = default;

void QtPlatform::updateWindows() { renderer_->update(); }

QWidget* QtPlatform::windowOf(const Form& form) {
  renderer_->update();
  return renderer_->windowOf(form);
}

QWidget* QtPlatform::widgetOf(const Control& control) {
  renderer_->update();
  ControlView* view = renderer_->viewOf(control);
  return view != nullptr ? view->widget() : nullptr;
}

ScreenSize QtPlatform::screenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return headless_.screenSize();
  const PixelScale scale = PixelScale::ofPrimaryScreen();
  const QSize size = screen->size();
  return ScreenSize{scale.twipsX(size.width()), scale.twipsY(size.height())};
}

void QtPlatform::messageBox(Form* owner, std::u16string_view caption, std::u16string_view text) {
  renderer_->update();
  QWidget* parent = owner != nullptr ? renderer_->windowOf(*owner) : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(caption.data(), caption.size()),
                  QString::fromUtf16(text.data(), text.size()), QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void QtPlatform::idle(Form& form) {
  renderer_->update();
  if (!form.loaded() || !form.visible()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtPlatform::processNativeEvents() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRound_ < kEventRound) return;
  lastRound_ = now;
  renderer_->update();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtPlatform::formChanged(Form& form) { renderer_->formChanged(form); }

void QtPlatform::controlChanged(Control& control) { renderer_->controlChanged(control); }

void QtPlatform::takeInput(const InputMessage& message) {
  if (message.source == InputSource::kWindowSystem || message.action == InputAction::kWait) {
    (void)Desktop::current().deliver(message);
    return;
  }
  injector_->perform(message);
}

}  // namespace pavex::ui::qt
