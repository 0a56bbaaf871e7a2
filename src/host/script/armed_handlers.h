// The one-shot handlers that ["on", EVENT, N, COMMAND] arms: COMMAND runs
// at the N-th raising of EVENT counted from the arming.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pavex::host {

class ArmedHandlers {
 public:
  // Arms COMMAND for the COUNT-th raising of EVENT from now on.
  // REQUIRES: count >= 1.
  void arm(std::string event, int count, nlohmann::ordered_json command);

  // EVENT is raised: counts it for every handler armed for it, and takes
  // out and returns the commands due at this raising, in the order they
  // were armed. Handlers armed while these run count from the next raising.
  [[nodiscard]] std::vector<nlohmann::ordered_json> raise(std::string_view event);

  bool empty() const { return armed_.empty(); }

 private:
  struct Handler {
    std::string event;
    int remaining;  // raisings of `event` still to come, this one included
    nlohmann::ordered_json command;
  };

  std::vector<Handler> armed_;  // in the order armed
};

}  // namespace pavex::host
