// The word lists and the seeded choices from which the demo records are
// made: names of people, companies, places, Departments, dates and amounts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/demo/demo_data.h"

namespace pavex::host::demo {

// A fixed sequence of choices (splitmix64): the same seed gives the same
// records on every machine and with every standard library.
class Choices {
 public:
  explicit Choices(std::uint64_t seed) : state_(seed) {}

  // A number in [0, n); REQUIRES: n > 0.
  int below(int n);
  // A number in [low, high].
  int between(int low, int high) { return low + below(high - low + 1); }
  // True in PERCENT of a hundred calls, on average.
  bool percent(int percent) { return below(100) < percent; }
  const char* pick(std::span<const char* const> words) {
    return words[static_cast<size_t>(below(static_cast<int>(words.size())))];
  }

 private:
  std::uint64_t state_;
};

// Word lists that several systems draw on.
std::span<const char* const> Departments();
std::span<const char* const> Projects();

// A city with the districts and the telephone area code that go with it.
struct City {
  const char* name;
  const char* districts[3];
  const char* areaCode;
};
const City& PickCity(Choices& choices);

std::string PersonName(Choices& choices);
// A company name, such as 北京华信科技有限公司; now and then a foreign one
// with blanks or an apostrophe inside. *mailDomain gets a matching domain.
std::string CompanyName(Choices& choices, std::string* mailDomain = nullptr);
std::string CompanyName(Choices& choices, const City& city, std::string* mailDomain);
// 2022-01-01 to 2025-12-28: "2024-03-15".
std::string Date(Choices& choices);
// The date and a time of office hours: "2024-03-15 09:30".
std::string DateTime(Choices& choices);
// The year of DATE ("2024-03-15" -> "2024").
std::string YearOf(const std::string& date);
// Yuan with thousands separators and two decimals: "1,250,000.00元".
std::string Amount(Choices& choices, int lowYuan, int highYuan);
// Two or three different Departments joined by "、".
std::string DepartmentList(Choices& choices);

// VALUE as a free-text column holds it in real data: now and then NULL, empty,
// blanks only, or with blanks around it. EMPTY_PERCENT is the share of
// records without a real value.
DemoValue Roughened(Choices& choices, std::string value, int emptyPercent);

}  // namespace pavex::host::demo
