// The platform that the scripted host gives the component's windows: the
// person at the screen is the script, and what he would see is printed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/script/json_lines.h"
#include "pavex/ui/platform.h"

namespace pavex::host {

// A platform over the headless one (or over real windows, when given) with
// these changes:
//  - timeOfDay: the fixed clock once setClock was called (taken modulo a
//    day, as the system timer is), else the real time of day;
//  - wait: moves the fixed clock on at once; without one, real time passes
//    (it sleeps), so that the waiting means the same either way;
//  - screenSize: as set, 28800 x 16200 twips until then;
//  - messageBox prints ["ui-message", CAPTION, TEXT] and is dismissed;
//  - idle prints ["ui-idle", FORM] and presses the form's close box;
//  - dropped prints ["ui-dropped", WORDS...] with the words the message
//    was posted with (rememberInput).
// It does not install itself (Desktop::setPlatform).
class HostPlatform final : public ui::PlatformWrapper {
 public:
  // WINDOWS, when given, renders the forms and performs the queued input on
  // them (the "ui" lines then become a person's real input); it must
  // outlive this platform.
  explicit HostPlatform(LineSink& out, ui::Platform* windows = nullptr);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  // From now on the time of day stands at SECONDS and moves only by wait().
  void setClock(double seconds);
  void setScreenSize(ui::ScreenSize size) { screen_ = size; }

  // Keeps WORDS for the message about to be posted and returns the id to
  // post it with.
  [[nodiscard]] std::uint64_t rememberInput(std::vector<nlohmann::ordered_json> words);

  float timeOfDay() override;
  void wait(double seconds) override;
  ui::ScreenSize screenSize() override { return screen_; }
  void messageBox(ui::Form* owner, std::u16string_view caption, std::u16string_view text) override;
  void idle(ui::Form& form) override;
  void dropped(const ui::InputMessage& message) override;

 private:
  LineSink& out_;
  ui::HeadlessPlatform headless_;
  std::optional<double> clock_;  // seconds since the midnight of the fixed clock's day
  ui::ScreenSize screen_;
  std::map<std::uint64_t, std::vector<nlohmann::ordered_json>> posted_;  // by message id
  std::uint64_t nextId_ = 1;
};

}  // namespace pavex::host
