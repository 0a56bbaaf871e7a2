/*
 * Splits the armed list at each raising into commands now due and handlers still waiting. Both
 * keep the arming order, and a handler leaves the list as its command is handed out.
 */
#include "host/script/armed_handlers.h"

#include <cassert>
#include <utility>

namespace pavex::host {

void ArmedHandlers::arm(std::string event, int count, nlohmann::ordered_json command) {
  assert(count >= 1);
  armed_.push_back(Handler{std::move(event), count, std::move(command)});
}

std::vector<nlohmann::ordered_json> ArmedHandlers::raise(std::string_view event) {
  if (armed_.empty()) return {};  // as most events find it
  std::vector<nlohmann::ordered_json> due;
  std::vector<Handler> waiting;
  for (Handler& handler : armed_) {
    // The name is compared first, so other events leave the count alone.
    if (handler.event == event && --handler.remaining == 0) {
      due.push_back(std::move(handler.command));
    } else {
      waiting.push_back(std::move(handler));
    }
  }
  armed_ = std::move(waiting);
  return due;
}

}  // namespace pavex::host
