// Placeholder until the component client over the automation layer lands:
// every create fails, so that the scripted host builds and runs its other
// commands meanwhile.
#include "host/component_client.h"

namespace pavex::host {

std::unique_ptr<ComponentObject> createComponent(EventListener&, std::string* error) {
  *error = "the component is not part of this build yet";
  return nullptr;
}

}  // namespace pavex::host
