/*
 * Stands in for the person at the screen: what the component shows is printed as lines, and its
 * questions about time are answered from the script's clock when one is set. Whatever is not
 * overridden goes to the wrapped platform. Input words are remembered under an id before posting,
 * so that a dropped message can be reported in the script's own terms.
 */
#include "host/script/host_platform.h"

#include <cmath>
#include <iostream>
#include <utility>

#include "pavex/text/text.h"
#include "pavex/ui/form.h"

namespace pavex::host {
namespace {

constexpr double kSecondsPerDay = 86400;

}  // namespace

// The wrapper keeps only the address of headless_, which it reaches after
// construction.
HostPlatform::HostPlatform(LineSink& out, ui::Platform* windows)
    : PlatformWrapper(windows != nullptr ? *windows : headless_), out_(out) {}

void HostPlatform::setClock(double seconds) { clock_ = seconds; }

std::uint64_t HostPlatform::rememberInput(std::vector<nlohmann::ordered_json> words) {
  const std::uint64_t id = nextId_++;
  posted_.emplace(id, std::move(words));
  return id;
}

float HostPlatform::timeOfDay() {
  if (!clock_) return target().timeOfDay();
  // fmod keeps the sign of its first operand, so a negative clock needs a day added: 90000 gives
  // 3600, and -10 gives 86390.
  double seconds = std::fmod(*clock_, kSecondsPerDay);
  if (seconds < 0) seconds += kSecondsPerDay;
  return static_cast<float>(seconds);
}

void HostPlatform::wait(double seconds) {
  if (clock_) {
    *clock_ += seconds;
  } else {
    target().wait(seconds);
  }
}

void HostPlatform::messageBox(ui::Form*, std::u16string_view caption, std::u16string_view text) {
  out_.write(
      nlohmann::ordered_json::array({"ui-message", text::toUtf8(caption), text::toUtf8(text)}));
}

void HostPlatform::idle(ui::Form& form) {
  // Written before the close is requested, so that lines printed by the closing come after it.
  out_.write(nlohmann::ordered_json::array({"ui-idle", text::toUtf8(form.name())}));
  form.requestClose();
}

void HostPlatform::dropped(const ui::InputMessage& message) {
  const auto posted = posted_.find(message.id);
  if (posted == posted_.end()) {
    out_.flush();
    std::cerr << "pavex host: an input message the script did not post was dropped\n";
    return;
  }
  nlohmann::ordered_json line = nlohmann::ordered_json::array({"ui-dropped"});
  // The words are moved out, so the entry is spent and erased; the same id dropped again would get
  // the diagnostic above.
  for (nlohmann::ordered_json& word : posted->second) line.push_back(std::move(word));
  posted_.erase(posted);
  out_.write(line);
}

}  // namespace pavex::host
