/*
 * Drives the component the way an outside host would, and stands in for the user at its dialog.
 * The constructor goes from class factory to instance to connection point and advises a sink.
 * Later calls go through call(), whose depth counter lets the sink tell events raised during a
 * call from stray ones. While a call runs the modal dialog, ScriptedPlatform hands it one script
 * step per idle turn, so play() has to come before the call that opens the dialog.
 */
#include "hosted_component.h"

#include <gtest/gtest.h>

#include "pavex/automation/class_factory.h"
#include "pavex/automation/late_binding.h"
#include "pavex/automation/variant.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"

extern "C" pavex::automation::HRESULT DllGetClassObject(const pavex::GUID& clsid,
                                                        const pavex::GUID& iid, void** out);

namespace pavex::faults {
namespace {

using automation::ComPtr;
using automation::Variant;

// Other types become "?", so an argument still keeps its place in the event line: DISPID 3 with
// the string "HT" and a true boolean gives "3 HT -1".
std::string argumentText(const Variant& value) {
  switch (value.vt()) {
    case automation::VT_BSTR:
      return text::toUtf8(value.bstr());
    case automation::VT_BOOL:
      return std::to_string(value.boolVal());
    default:
      return "?";
  }
}

}  // namespace

HostedComponent::HostedComponent() {
  ComPtr<automation::IClassFactory> factory;
  EXPECT_EQ(
      DllGetClassObject(CLSID_TeskCLS_VornSearch, automation::IID_IClassFactory, factory.putVoid()),
      automation::S_OK);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID__TeskCLS_VornSearch, instance_.putVoid()),
            automation::S_OK);
  ComPtr<automation::IConnectionPointContainer> container;
  EXPECT_EQ(
      instance_->QueryInterface(automation::IID_IConnectionPointContainer, container.putVoid()),
      automation::S_OK);
  EXPECT_EQ(container->FindConnectionPoint(DIID___TeskCLS_VornSearch, point_.put()),
            automation::S_OK);
  ComPtr<automation::IDispatch> sink = automation::makeEventSink(
      DIID___TeskCLS_VornSearch, [this](automation::DISPID id, std::span<const Variant> args) {
        // A stray event is counted here and still recorded below, so events() holds both kinds.
        if (callDepth_ == 0) ++strayEvents_;
        std::string line = std::to_string(id);
        for (const Variant& arg : args) line += " " + argumentText(arg);
        events_.push_back(std::move(line));
      });
  EXPECT_EQ(point_->Advise(sink.get(), &cookie_), automation::S_OK);
}

HostedComponent::~HostedComponent() {
  // Unadvising comes first because the sink captures this: nothing the instance raises while it
  // terminates may reach events_ any more. The explicit resets keep the teardown in the body,
  // where every member still exists.
  if (point_) (void)point_->Unadvise(cookie_);
  point_.reset();
  instance_.reset();
}

HRESULT HostedComponent::call(const std::function<HRESULT(_TeskCLS_VornSearch&)>& method) {
  // A counter rather than a flag, so that a nested call returning does not make the outer call's
  // later events look stray.
  ++callDepth_;
  const HRESULT hr = method(*instance_);
  --callDepth_;
  return hr;
}

nlohmann::json HostedComponent::inspect(std::string_view what) const {
  ComPtr<IVornSearchInspect> inspector;
  EXPECT_EQ(instance_->QueryInterface(IID_IVornSearchInspect, inspector.putVoid()),
            automation::S_OK);
  std::string json;
  EXPECT_EQ(inspector->Inspect(what, &json), automation::S_OK);
  // Text that is not valid JSON, an empty string included, makes parse throw rather than yield a
  // null value.
  return nlohmann::json::parse(json);
}

std::vector<SystemSearchOutcome> HostedComponent::lastSearchOutcome() const {
  ComPtr<IVornSearchOutcome> outcome;
  EXPECT_EQ(instance_->QueryInterface(IID_IVornSearchOutcome, outcome.putVoid()), automation::S_OK);
  std::vector<SystemSearchOutcome> systems;
  EXPECT_EQ(outcome->LastSearchOutcome(&systems), automation::S_OK);
  return systems;
}

ui::InputMessage ClickTab(int position) {
  return {.action = ui::InputAction::kClick,
          .form = u"frmSet",
          .control = u"tabItem",
          .position = position};
}

ui::InputMessage ClickItem(const char16_t* list, int position) {
  return {.action = ui::InputAction::kItemClick,
          .form = u"frmSet",
          .control = list,
          .position = position};
}

// The move buttons share one control name, so controlIndex picks the button and position keeps its
// default.
ui::InputMessage ClickMove(int controlIndex) {
  return {.action = ui::InputAction::kClick,
          .form = u"frmSet",
          .control = u"cmdMoveItem",
          .controlIndex = controlIndex};
}

ui::InputMessage ClickSave() {
  return {.action = ui::InputAction::kClick, .form = u"frmSet", .control = u"cmdSave"};
}

ScriptedPlatform::ScriptedPlatform() : PlatformWrapper(headless_) {
  ui::Desktop::current().setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform() { ui::Desktop::current().setPlatform(nullptr); }

void ScriptedPlatform::play(std::vector<ScriptStep> script) {
  script_ = std::move(script);
  next_ = 0;
  messages_.clear();
}

void ScriptedPlatform::messageBox(ui::Form*, std::u16string_view caption,
                                  std::u16string_view text) {
  messages_.push_back(text::toUtf8(caption) + "|" + text::toUtf8(text));
}

void ScriptedPlatform::idle(ui::Form& form) {
  if (next_ == script_.size()) return headless_.idle(form);  // presses the close box
  // next_ advances before the step runs, so an idle turn entered from within the step takes the
  // following one. The reference points into script_, so a step must not call play().
  ScriptStep& step = script_[next_++];
  if (auto* input = std::get_if<ui::InputMessage>(&step)) {
    ui::Desktop::current().post(*input);
  } else {
    std::get<std::function<void()>>(step)();
  }
}

}  // namespace pavex::faults
