// The events by which the field loads tell the host about every field.
#pragma once

#include <string>

namespace pavex::fieldconfig {

// Implemented by the component, which raises them on its host. Each runs to
// its end before the load goes on; the host may call anything from inside.
class FieldLoadEvents {
 public:
  virtual ~FieldLoadEvents() = default;
  virtual void LoadingFields(const std::u16string& MainTableName,
                             const std::u16string& fldDescription) = 0;
  virtual void LoadFinishFields(const std::u16string& MainTableName) = 0;
  virtual void LoadFinishSelectedFields(const std::u16string& MainTableName) = 0;
  virtual void LoadingSelectedFields(const std::u16string& MainTableName,
                                     const std::u16string& fldDescription) = 0;
};

}  // namespace pavex::fieldconfig
