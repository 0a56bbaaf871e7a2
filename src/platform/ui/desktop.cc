// The desktop of a user-interface thread: its open windows, its modal loops
// and its message queue.
#include "pavex/ui/desktop.h"

#include <algorithm>

namespace pavex::ui {
namespace {

// Stateless, so one serves every thread.
Platform& headlessPlatform() {
  static HeadlessPlatform platform;
  return platform;
}

}  // namespace

Desktop& Desktop::current() {
  static thread_local Desktop desktop;
  return desktop;
}

Desktop::Desktop() : platform_(&headlessPlatform()) {}

void Desktop::setPlatform(Platform* platform) {
  platform_ = platform != nullptr ? platform : &headlessPlatform();
  nativeEvents_ = platform_ != &headlessPlatform();
}

void Desktop::post(InputMessage message) { queue_.push_back(std::move(message)); }

void Desktop::processQueue() {
  platform_->processNativeEvents();
  // Messages are numbered by the order they are taken in, so this call ends
  // at the last one queued now, even when a handler processes messages too.
  const std::uint64_t end = taken_ + queue_.size();
  while (taken_ < end && dispatchOne()) {
  }
}

bool Desktop::dispatchOne() {
  if (queue_.empty()) return false;
  const InputMessage message = std::move(queue_.front());
  queue_.pop_front();
  ++taken_;
  platform_->takeInput(message);
  return true;
}

std::vector<std::shared_ptr<Form>> Desktop::openForms() const { return forms_; }

Form* Desktop::formByHandle(std::int32_t hwnd) const {
  if (hwnd == 0) return nullptr;
  for (const auto& f : forms_) {
    if (f->hwnd() == hwnd) return f.get();
  }
  return nullptr;
}

Form* Desktop::modalForm() const {
  for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
    if ((*it)->loaded() && (*it)->visible()) return *it;
  }
  return nullptr;
}

void Desktop::formLoaded(std::shared_ptr<Form> form) {
  form->hwnd_ = nextHandle_++;
  forms_.push_back(std::move(form));
}

void Desktop::formUnloaded(Form& form) {
  form.hwnd_ = 0;
  std::erase_if(forms_, [&form](const std::shared_ptr<Form>& f) { return f.get() == &form; });
}

void Desktop::formShown(Form& form) { form.shownAt_ = ++showCounter_; }

void Desktop::pushModal(Form& form) { modalStack_.push_back(&form); }

void Desktop::popModal(Form& form) {
  auto it = std::find(modalStack_.rbegin(), modalStack_.rend(), &form);
  if (it != modalStack_.rend()) modalStack_.erase(std::next(it).base());
}

}  // namespace pavex::ui
