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
  // SearchInfo with a value that the caller no longer needs: the callee may
  // take its storage (swap it with storage of its own) instead of copying
  // it, so that *FieldValue afterwards holds some other text. Raises
  // SearchInfo unless an implementation has a cheaper way.
  virtual void SearchInfoWithValue(bool newRecord, const std::u16string& FieldName,
                                   const std::u16string& fldDescription,
                                   std::u16string* FieldValue) {
    SearchInfo(newRecord, FieldName, fldDescription, *FieldValue);
  }
};

}  // namespace pavex::search
