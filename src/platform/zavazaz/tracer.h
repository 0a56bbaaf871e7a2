// The trace hook of zvz_SetTrace: sees each component operation before it runs.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "zavazaz/zavazaz.h"

namespace zavazaz {

class Tracer {
 public:
  void set(zvz_TraceFn fn, void* context) {
    fn_ = fn;
    context_ = context;
  }

  bool active() const { return fn_ != nullptr; }

  void trace(int32_t hdbc, const char* operation, std::initializer_list<zvz_TraceArg> args) const {
    if (fn_ == nullptr) return;
    fn_(context_, hdbc, operation, args.size() ? args.begin() : nullptr,
        static_cast<int32_t>(args.size()));
  }

 private:
  zvz_TraceFn fn_ = nullptr;
  void* context_ = nullptr;
};

// A NULL text is traced as "": the hook tells texts from numbers by NULL.
inline zvz_TraceArg textArg(const char* text) { return zvz_TraceArg{text ? text : "", 0}; }
inline zvz_TraceArg numberArg(int32_t number) { return zvz_TraceArg{nullptr, number}; }

}  // namespace zavazaz
