// The events by which a search reports what it finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pavex::search {

// A field of the records a search raises SearchInfo for. `column` is its
// 0-based place among the fields of the statement, and `texts` names the
// texts of that set of fields: two fields with the same column and texts
// have the same name and description.
struct EventField {
  std::size_t column;
  std::uint64_t texts;
  const std::u16string& name;
  const std::u16string& description;
};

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
  // SearchInfoWithValue for a field that the caller names beside its texts,
  // so that an implementation can keep what it makes of the texts per field
  // and know it still holds without reading them again.
  virtual void SearchInfoOfField(bool newRecord, const EventField& field,
                                 std::u16string* FieldValue) {
    SearchInfoWithValue(newRecord, field.name, field.description, FieldValue);
  }
};

}  // namespace pavex::search
