/*
 * Implements sinks that receive the component's search events through IDispatch::Invoke(), with no
 * type information and no names to look up. The shared base answers for the event interface, and
 * the subclasses differ in Invoke(): one ignores the event, one stores a time, one rebuilds the
 * rows. The list sink depends on the order of events, as a system must be started before its
 * values are kept.
 */
#include "bench/event_sinks.h"

#include <map>
#include <optional>
#include <string>

#include "pavex/automation/com_object.h"
#include "pavex/automation/variant.h"
#include "pavex/pavex.h"

namespace pavex::bench {
namespace {

using automation::DISPPARAMS;
using automation::EXCEPINFO;
using automation::HRESULT;
using automation::ITypeInfo;
using automation::Variant;

// IDispatch without a type description; Invoke is the sink's own.
class Sink : public automation::ComObject<automation::IDispatch> {
 public:
  HRESULT GetTypeInfoCount(unsigned* count) override {
    if (count) *count = 0;
    return automation::S_OK;
  }
  HRESULT GetTypeInfo(unsigned, ITypeInfo** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    return automation::DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(const std::u16string_view*, unsigned, DISPID*) override {
    return automation::E_NOTIMPL;
  }

 protected:
  // The event interface is a dispinterface, called through IDispatch alone, so the IDispatch
  // pointer serves for its IID too.
  void* findInterface(const IID& iid) override {
    if (iid == DIID___TeskCLS_VornSearch) return static_cast<automation::IDispatch*>(this);
    return ComObject::findInterface(iid);
  }
};

class NullSink final : public Sink {
 public:
  HRESULT Invoke(DISPID, std::uint16_t, const DISPPARAMS*, Variant*, EXCEPINFO*,
                 unsigned*) override {
    return automation::S_OK;
  }
};

class FirstValueSink final : public Sink {
 public:
  explicit FirstValueSink(std::optional<std::chrono::steady_clock::time_point>* first)
      : first_(first) {}

  HRESULT Invoke(DISPID event, std::uint16_t, const DISPPARAMS*, Variant*, EXCEPINFO*,
                 unsigned*) override {
    if (event == DISPID_SearchInfo && !*first_) *first_ = std::chrono::steady_clock::now();
    return automation::S_OK;
  }

 private:
  std::optional<std::chrono::steady_clock::time_point>* first_;
};

class ResultListSink final : public Sink {
 public:
  explicit ResultListSink(search::ResultList* list) : list_(list) {}

  HRESULT Invoke(DISPID event, std::uint16_t, const DISPPARAMS* params, Variant*, EXCEPINFO*,
                 unsigned*) override {
    // rgvarg holds the arguments last declared first.
    const Variant* args = params->rgvarg;
    // With two arguments args[1] is the first declared and args[0] the second. Events with another
    // count fall through and still return S_OK.
    if (event == DISPID_StartSearchMainTable && params->cArgs == 2) {
      system_ = list_->addSystem(args[1].bstr(), args[0].bstr());
      // The field ids belong to the previous system, and records are counted from the start for
      // each system.
      fields_.clear();
      record_ = 0;
    } else if (event == DISPID_SearchInfo && params->cArgs == 4 && system_) {
      const std::u16string& column = args[2].bstr();
      auto field = fields_.find(column);
      // A column joins the list with its first value; later values reuse the id stored under its
      // name.
      if (field == fields_.end()) {
        field = fields_.emplace(column, list_->addField(*system_, args[1].bstr(), column)).first;
      }
      // The flag is raised before the append, so values flagged true, false, true go to records 1,
      // 1 and 2.
      if (args[3].boolVal() != automation::VARIANT_FALSE) ++record_;
      list_->append(field->second, record_, args[0].bstr());
    }
    return automation::S_OK;
  }

 private:
  search::ResultList* list_;
  std::optional<search::ResultList::SystemId> system_;
  std::map<std::u16string, search::ResultList::FieldId> fields_;
  std::int32_t record_ = 0;
};

}  // namespace

automation::ComPtr<automation::IDispatch> MakeNullSink() {
  return automation::makeObject<NullSink>();
}

automation::ComPtr<automation::IDispatch> MakeFirstValueSink(
    std::optional<std::chrono::steady_clock::time_point>* first) {
  return automation::makeObject<FirstValueSink>(first);
}

automation::ComPtr<automation::IDispatch> MakeResultListSink(search::ResultList* list) {
  return automation::makeObject<ResultListSink>(list);
}

}  // namespace pavex::bench
