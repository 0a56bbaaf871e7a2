/*
 * Hands each caller the same heap-allocated Globals, which nothing deletes.
 */
#include "globals.h"

namespace zavazaz {

Globals& globals() {
  static Globals* const instance = new Globals();
  return *instance;
}

}  // namespace zavazaz
