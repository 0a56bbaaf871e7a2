// One instance of the component with systems registered, called as a host
// calls it: bound early through _TeskCLS_VornSearch, or late through
// IDispatch by method name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/dispatch.h"

namespace pavex::bench {

class ComponentDriver {
 public:
  virtual ~ComponentDriver() = default;
  // The methods of the same names; false when the call fails, and for
  // SearchSystem also when a system's result is incomplete for another
  // reason than a stop.
  [[nodiscard]] virtual bool SearchSystem(const std::u16string& phrase) = 0;
  [[nodiscard]] virtual bool SearchInResult(const std::u16string& phrase) = 0;
};

enum class Binding {
  kEarly,  // _TeskCLS_VornSearch from the class factory, SINK advised
  kLate,   // IDispatch by name, with a late-bound sink that does nothing
};

// Creates an instance through the component library's class factory (the
// registration store is not touched), advises the sink, calls Init with
// HDBC and AddChooseItem for each of SYSTEMS. SINK is used with early
// binding only (nullptr: a sink that does nothing). nullptr with *error set
// when a step fails or a system finds no room.
std::unique_ptr<ComponentDriver> CreateComponent(Binding binding, std::int32_t hdbc,
                                                 const std::vector<BenchSystem>& systems,
                                                 automation::ComPtr<automation::IDispatch> sink,
                                                 std::string* error);

}  // namespace pavex::bench
