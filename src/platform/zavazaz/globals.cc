#include "globals.h"

namespace zavazaz {

Globals& globals() {
  static Globals instance;
  return instance;
}

}  // namespace zavazaz
