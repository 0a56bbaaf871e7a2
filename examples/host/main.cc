// A host application that embeds Pavex: it connects to a database through
// the database-access library, creates the search component, subscribes to
// its events, registers business systems and runs one search, printing every
// event as it arrives.
//
//   pavex init-db --demo DIR        (a database with four demo systems)
//   pavex-example-host DIR [PHRASE]
//
// The component is created bound early, through the class factory that the
// component library exports (DllGetClassObject): this needs no registration.
// A host that knows the component only by its programmatic identifier creates
// it with
//   pavex::automation::createInstance(pavex::kProgId_TeskCLS_VornSearch,
//                                     pavex::IID__TeskCLS_VornSearch, ...)
// after `pavex register` has recorded the library in the registration store,
// and then calls it through IDispatch (pavex::automation::invokeByName).
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "pavex/automation/class_factory.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/late_binding.h"
#include "pavex/automation/variant.h"
#include "pavex/pavex.h"
#include "zavazaz/zavazaz.h"


namespace {

using pavex::HRESULT;
using pavex::automation::ComPtr;
using pavex::automation::Variant;

// The component speaks UTF-16; the command line and the terminal UTF-8.
std::string toUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    if (pair) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLeadMarks[length] | (c >> (6 * (length - 1))));
    for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  }
  return out;
}

// The length of the UTF-8 sequence that LEAD begins; 0 when it begins none.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// A malformed sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view text) {
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // no overlong forms
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = sequenceLength(lead);
    bool valid = length > 0 && i + length <= text.size();
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    valid = valid && (length == 1 || c >= kSmallest[length]) && c <= 0x10FFFF &&
            (c < 0xD800 || c >= 0xE000);
    if (!valid) {
      out += u'\uFFFD';
      ++i;
    } else if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      i += length;
    } else {
      out += static_cast<char16_t>(c);
      i += length;
    }
  }
  return out;
}

std::string text(const Variant& value) {
  return value.vt() == pavex::automation::VT_BSTR ? toUtf8(value.bstr()) : std::string();
}

// What the host keeps of a search: the events arrive in this order.
struct Tally {
  int systems = 0;
  int records = 0;
  int values = 0;
};

// Prints one event of __TeskCLS_VornSearch; its arguments come in declared
// order.
void printEvent(pavex::DISPID event, std::span<const Variant> args, Tally* tally) {
  switch (event) {
    case pavex::DISPID_StartSearchMainTable:  // SystemDescript, MainTableName
      ++tally->systems;
      std::printf("system %s (%s)\n", text(args[0]).c_str(), text(args[1]).c_str());
      break;
    case pavex::DISPID_SearchInfo:  // newRecord, FieldName, fldDescription, FieldValue
      if (args[0].boolVal() != pavex::automation::VARIANT_FALSE) {
        ++tally->records;
        std::printf("  record\n");
      }
      ++tally->values;
      std::printf("    %s (%s): %s\n", text(args[2]).c_str(), text(args[1]).c_str(),
                  text(args[3]).c_str());
      break;
    case pavex::DISPID_LoadingSelectedFields:  // MainTableName, fldDescription
      std::printf("  searching %s\n", text(args[1]).c_str());
      break;
    default:  // the other loading events tell nothing new here
      break;
  }
}

int fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "pavex-example-host: %s failed: %s\n", what,
               pavex::automation::hresultMessage(hr).c_str());
  return 1;
}

// Everything the host does with one connection; the component and the
// subscription end before the caller closes the connection.
int search(std::int32_t hdbc, std::u16string_view phrase) {
  // Create the component, bound early to _TeskCLS_VornSearch.
  ComPtr<pavex::automation::IClassFactory> factory;
  HRESULT hr = DllGetClassObject(pavex::CLSID_TeskCLS_VornSearch,
                                 pavex::automation::IID_IClassFactory, factory.putVoid());
  if (pavex::automation::FAILED(hr)) return fail("DllGetClassObject", hr);
  ComPtr<pavex::_TeskCLS_VornSearch> component;
  hr = factory->CreateInstance(nullptr, pavex::IID__TeskCLS_VornSearch, component.putVoid());
  if (pavex::automation::FAILED(hr)) return fail("CreateInstance", hr);

  // Subscribe to its events through its connection point.
  Tally tally;
  ComPtr<pavex::automation::IConnectionPointContainer> container;
  ComPtr<pavex::automation::IConnectionPoint> point;
  hr = component.as(&container);
  if (pavex::automation::SUCCEEDED(hr)) {
    hr = container->FindConnectionPoint(pavex::DIID___TeskCLS_VornSearch, point.put());
  }
  if (pavex::automation::FAILED(hr)) return fail("FindConnectionPoint", hr);
  ComPtr<pavex::automation::IDispatch> sink = pavex::automation::makeEventSink(
      pavex::DIID___TeskCLS_VornSearch,
      [&tally](pavex::DISPID event, std::span<const Variant> args) {
        printEvent(event, args, &tally);
      });
  if (!sink) return fail("makeEventSink", pavex::automation::E_OUTOFMEMORY);
  std::uint32_t cookie = 0;
  hr = point->Advise(sink.get(), &cookie);
  if (pavex::automation::FAILED(hr)) return fail("Advise", hr);

  // Give it the connection, register two systems, search them.
  int status = 0;
  std::int32_t added = -1;
  if (hr = component->Init(hdbc); pavex::automation::FAILED(hr)) {
    status = fail("Init", hr);
  } else if (hr = component->AddChooseItem(u"CONTRACT", u"合同管理", &added);
             pavex::automation::FAILED(hr) || added != 0) {
    status = fail("AddChooseItem CONTRACT", hr);
  } else if (hr = component->AddChooseItem(u"MEETING", u"会议管理", &added);
             pavex::automation::FAILED(hr) || added != 0) {
    status = fail("AddChooseItem MEETING", hr);
  } else if (hr = component->SearchSystem(phrase); pavex::automation::FAILED(hr)) {
    status = fail("SearchSystem", hr);
  } else {
    std::printf("%d values in %d records of %d systems\n", tally.values, tally.records,
                tally.systems);
  }
  (void)point->Unadvise(cookie);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr,
                 "usage: pavex-example-host DIR [PHRASE]\n"
                 "  DIR: a database folder made by `pavex init-db --demo DIR`\n");
    return 2;
  }
  const std::string target = std::string("sqlite:") + argv[1];
  const std::int32_t hdbc = zvz_Connect(target.c_str());
  if (hdbc <= 0) {
    std::fprintf(stderr, "pavex-example-host: cannot open %s: %s\n", target.c_str(),
                 zvz_LastError(0));
    return 1;
  }
  const int status = search(hdbc, fromUtf8(argc == 3 ? argv[2] : "北京 采购"));
  zvz_Disconnect(hdbc);
  return status;
}
