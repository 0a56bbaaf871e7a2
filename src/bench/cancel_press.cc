/*
 * Times a cancel click with two hooks: the trace hook stores when the search statement started,
 * and processNativeEvents() compares that time with the delay and queues the click once.
 */
#include "bench/cancel_press.h"

#include <string_view>

#include "pavex/ui/desktop.h"
#include "zavazaz/zavazaz.h"

namespace pavex::bench {
namespace {

void noteSearchStatement(void* context, int32_t, const char* operation, const zvz_TraceArg* args,
                         int32_t count) {
  auto* started = static_cast<std::optional<Clock::time_point>*>(context);
  if (started->has_value() || std::string_view(operation) != "ExecSQL" || count < 1) return;
  // The match is exact in case and spaces: " Where " counts, " WHERE " does not.
  if (std::string_view(args[0].text).find(" Where ") != std::string_view::npos) {
    *started = Clock::now();
  }
}

}  // namespace

CancelPress::CancelPress(Clock::duration delay)
    : ui::PlatformWrapper(ui::Desktop::current().platform()), delay_(delay) {
  zvz_SetTrace(&noteSearchStatement, &started_);
  ui::Desktop::current().setPlatform(this);
}

CancelPress::~CancelPress() {
  // Hooks are removed in reverse order of the constructor; the trace must go because it points at
  // started_.
  ui::Desktop::current().setPlatform(&target());
  zvz_SetTrace(nullptr, nullptr);
}

void CancelPress::processNativeEvents() {
  ui::PlatformWrapper::processNativeEvents();
  if (pressed_ || !started_) return;
  const Clock::time_point now = Clock::now();
  if (now - *started_ < delay_) return;
  pressed_ = now;
  ui::Desktop::current().post(
      {.action = ui::InputAction::kClick, .form = u"frmState", .control = u"Command1"});
}

}  // namespace pavex::bench
