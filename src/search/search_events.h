// The events by which a search reports what it finds.
#pragma once

#include <string>

namespace pavex::search {

// Implemented by the component, which raises them on its host. Each runs to
// its end before the search goes on; the host may call anything from inside.
class SearchEvents {
 public:
  virtual ~SearchEvents() = default;
  virtual void StartSearchMainTable(const std::u16string& SystemDescript,
                                    const std::u16string& MainTableName) = 0;
  virtual void SearchInfo(bool newRecord, const std::u16string& FieldName,
                          const std::u16string& fldDescription,
                          const std::u16string& FieldValue) = 0;
};

}  // namespace pavex::search
