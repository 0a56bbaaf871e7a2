// Tests' form: a form whose controls a test adds, and whose events it records
// and may take over.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pavex/ui/form.h"

namespace pavex::ui::testing {

class TestForm : public Form {
 public:
  explicit TestForm(std::u16string name = u"frmTest") : Form(std::move(name)) {}

  using Form::addControl;
  using Form::addControlArray;

  // What ran, in order: "Load", "Activate", "Unload".
  std::vector<std::string> events;
  std::function<void()> whenLoaded;
  std::function<void()> whenActivated;
  // Sets cancel to refuse the unload.
  std::function<void(int& cancel)> whenUnloading;

 protected:
  void onLoad() override { run("Load", whenLoaded); }
  void onActivate() override { run("Activate", whenActivated); }
  void onUnload(int& cancel) override {
    events.push_back("Unload");
    if (whenUnloading) whenUnloading(cancel);
  }

 private:
  void run(const char* event, const std::function<void()>& handler) {
    events.push_back(event);
    if (handler) handler();
  }
};

}  // namespace pavex::ui::testing
