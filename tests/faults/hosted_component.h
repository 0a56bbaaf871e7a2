// The component as a host holds it: created through its class factory,
// bound early, its events recorded by a sink, its state looked at through
// IVornSearchInspect; and the person at the screen, played from a script.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pavex/automation/com_ptr.h"
#include "pavex/automation/connection_point.h"
#include "pavex/pavex.h"
#include "pavex/ui/input.h"
#include "pavex/ui/platform.h"

namespace pavex::faults {

class HostedComponent {
 public:
  // Creates an instance and advises a sink that records every event as a
  // line "DISPID arg arg ..." (UTF-8; booleans as -1 / 0).
  HostedComponent();
  // Unadvises and releases the instance (its Class_Terminate runs).
  ~HostedComponent();
  HostedComponent(const HostedComponent&) = delete;
  HostedComponent& operator=(const HostedComponent&) = delete;

  // Calls one method of the instance; events raised while it runs are the
  // call's, any other is counted in strayEvents().
  HRESULT call(const std::function<HRESULT(_TeskCLS_VornSearch&)>& method);

  // The state named by `what` ("instance", "frmSet", "results", "frmState").
  nlohmann::json inspect(std::string_view what) const;
  // The outcome of the last search (IVornSearchOutcome).
  std::vector<SystemSearchOutcome> lastSearchOutcome() const;

  std::vector<std::string>& events() { return events_; }
  int strayEvents() const { return strayEvents_; }

 private:
  automation::ComPtr<_TeskCLS_VornSearch> instance_;
  automation::ComPtr<automation::IConnectionPoint> point_;
  std::uint32_t cookie_ = 0;
  int callDepth_ = 0;
  std::vector<std::string> events_;
  int strayEvents_ = 0;
};

// One step of the person's script: an input to post, or something done at
// that moment (looking at the screen, say).
using ScriptStep = std::variant<ui::InputMessage, std::function<void()>>;

// The dialog's input as a host's person gives it.
ui::InputMessage ClickTab(int position);
ui::InputMessage ClickItem(const char16_t* list, int position);
// The move buttons by their control index: 0 ">", 1 "<", 2 ">>", 3 "<<".
ui::InputMessage ClickMove(int controlIndex);
ui::InputMessage ClickSave();

// A headless desktop with a person at it: every message box is recorded
// (and dismissed), and a modal loop with nothing queued takes the next step
// of the script; when the script is done, the person presses the close box.
class ScriptedPlatform : public ui::PlatformWrapper {
 public:
  // Becomes the platform of this thread's desktop until destroyed.
  ScriptedPlatform();
  ~ScriptedPlatform() override;

  void play(std::vector<ScriptStep> script);
  // "CAPTION|TEXT" of every message box since the last play().
  const std::vector<std::string>& messages() const { return messages_; }

  void messageBox(ui::Form* owner, std::u16string_view caption, std::u16string_view text) override;
  void idle(ui::Form& form) override;

 private:
  ui::HeadlessPlatform headless_;
  std::vector<ScriptStep> script_;
  std::size_t next_ = 0;
  std::vector<std::string> messages_;
};

}  // namespace pavex::faults
