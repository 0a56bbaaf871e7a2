// Test support: raises an event on a receiver as the component would, from
// arguments written as JSON (texts become UTF-16 held for the call).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/client/component_client.h"
#include "pavex/text/text.h"

namespace pavex::host {

// Texts, booleans and whole numbers are taken; anything else is null.
inline void RaiseEvent(EventReceiver& receiver, std::string_view name,
                       const std::vector<nlohmann::ordered_json>& args) {
  std::vector<std::u16string> texts;
  texts.reserve(args.size());  // the views into them stay valid
  std::vector<EventArgument> raised(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].is_string()) {
      texts.push_back(text::fromUtf8(args[i].get<std::string>()));
      raised[i].kind = EventArgument::Kind::kText;
      raised[i].text = texts.back();
    } else if (args[i].is_boolean()) {
      raised[i].kind = EventArgument::Kind::kBoolean;
      raised[i].boolean = args[i].get<bool>();
    } else if (args[i].is_number_integer()) {
      raised[i].kind = EventArgument::Kind::kInteger;
      raised[i].integer = args[i].get<std::int32_t>();
    }
  }
  receiver.receive(name, raised);
}

}  // namespace pavex::host
