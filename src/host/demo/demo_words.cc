/*
 * Supplies the words and value makers from which the demo records are put together. Every random
 * decision goes through a Choices object, whose state moves on with each draw, so the caller's
 * seed and the sequence of calls determine the results. The makers return finished text in fixed
 * layouts, and the record functions rely on these when they cut out a year or an hour. Roughened
 * is applied last to a finished value and turns some into NULL, empty, blank or padded ones.
 */
#include "host/demo/demo_words.h"

#include <cassert>
#include <cstdio>

namespace pavex::host::demo {
namespace {

constexpr const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                     "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
constexpr const char* kGivenNames[] = {"伟",   "芳",   "娜",   "敏",   "静",   "丽",   "强",
                                       "磊",   "军",   "洋",   "勇",   "艳",   "杰",   "涛",
                                       "明",   "超",   "秀英", "建华", "志强", "海燕", "文博",
                                       "晓东", "雪梅", "国庆", "思远", "佳怡", "子涵", "宏伟"};

// A trade name with the mail domain a company of that name would use.
struct Brand {
  const char* name;
  const char* domain;
};
// Each name stays beside its mail domain, so that a company and its mail address match.
constexpr Brand kBrands[] = {{"华信", "huaxin"},     {"中联", "zhonglian"}, {"恒通", "hengtong"},
                             {"金桥", "jinqiao"},    {"远景", "yuanjing"},  {"东方", "dongfang"},
                             {"新星", "xinxing"},    {"天元", "tianyuan"},  {"博达", "boda"},
                             {"同创", "tongchuang"}, {"瑞丰", "ruifeng"},   {"安泰", "antai"},
                             {"鼎盛", "dingsheng"},  {"宏图", "hongtu"},    {"卓越", "zhuoyue"}};
constexpr const char* kTrades[] = {"科技",     "信息技术", "建设工程", "物流",     "贸易",
                                   "咨询",     "软件",     "电子",     "医疗器械", "文化传媒",
                                   "办公设备", "环保科技", "物业管理", "印务"};
constexpr const char* kCompanyForms[] = {"有限公司", "有限公司", "股份有限公司", "有限责任公司"};
// Foreign companies write their names with blanks, and one with an apostrophe.
constexpr Brand kForeignCompanies[] = {{"Siemens 中国有限公司", "siemens"},
                                       {"O'Brien & Partners 北京代表处", "obrien"},
                                       {"Bosch 博世（中国）投资有限公司", "bosch"},
                                       {"Dell 戴尔（中国）有限公司", "dell"}};

// 北京 has two rows with different districts, so it comes up twice as often as any other city. Each
// row needs all three districts, as callers pick one by an index from 0 to 2.
constexpr City kCities[] = {
    {"北京", {"朝阳区", "海淀区", "东城区"}, "010"},
    {"北京", {"西城区", "丰台区", "昌平区"}, "010"},
    {"上海", {"浦东新区", "徐汇区", "静安区"}, "021"},
    {"广州", {"天河区", "越秀区", "海珠区"}, "020"},
    {"深圳", {"南山区", "福田区", "龙岗区"}, "0755"},
    {"杭州", {"西湖区", "滨江区", "余杭区"}, "0571"},
    {"南京", {"鼓楼区", "玄武区", "建邺区"}, "025"},
    {"成都", {"武侯区", "锦江区", "高新区"}, "028"},
    {"武汉", {"江汉区", "洪山区", "武昌区"}, "027"},
    {"西安", {"雁塔区", "碑林区", "未央区"}, "029"},
    {"天津", {"和平区", "河西区", "滨海新区"}, "022"},
};

constexpr const char* kDepartments[] = {"办公室",     "财务部", "人力资源部", "信息中心",
                                        "采购部",     "法务部", "市场部",     "行政部",
                                        "技术研发部", "审计部", "安全保卫部", "客户服务部"};
constexpr const char* kProjects[] = {"智慧园区",   "数据中心扩容", "办公楼改造",   "协同办公平台",
                                     "档案数字化", "视频会议系统", "网络安全加固", "客户关系管理"};

}  // namespace

// Returns a number from 0 to n - 1. A call advances the state once whatever n is, so changing a
// range does not shift the later draws.
int Choices::below(int n) {
  assert(n > 0);
  // The state itself moves by a fixed odd step, and only the copy in z is scrambled. Unsigned
  // overflow wraps around, which the arithmetic relies on.
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<int>(z % static_cast<std::uint64_t>(n));
}

std::span<const char* const> Departments() { return kDepartments; }
std::span<const char* const> Projects() { return kProjects; }

// The reference is to a constant table, so it stays valid for the whole run.
const City& PickCity(Choices& choices) {
  return kCities[static_cast<size_t>(choices.below(static_cast<int>(std::size(kCities))))];
}

std::string PersonName(Choices& choices) {
  return std::string(choices.pick(kSurnames)) + choices.pick(kGivenNames);
}

// For callers that do not need to know the city: it is drawn here and shows only in the name.
std::string CompanyName(Choices& choices, std::string* mailDomain) {
  return CompanyName(choices, PickCity(choices), mailDomain);
}

// mailDomain may be null when no address is wanted. 北京, 华信, 科技 and 有限公司 give 北京华信科技有限公司 with
// huaxin.com.cn; about 6 names in 100 are foreign, which leave out the city and end in .com.
std::string CompanyName(Choices& choices, const City& city, std::string* mailDomain) {
  if (choices.percent(6)) {
    const Brand& foreign = kForeignCompanies[static_cast<size_t>(
        choices.below(static_cast<int>(std::size(kForeignCompanies))))];
    if (mailDomain) *mailDomain = std::string(foreign.domain) + ".com";
    return foreign.name;
  }
  const Brand& brand =
      kBrands[static_cast<size_t>(choices.below(static_cast<int>(std::size(kBrands))))];
  if (mailDomain) *mailDomain = std::string(brand.domain) + ".com.cn";
  return std::string(city.name) + brand.name + choices.pick(kTrades) + choices.pick(kCompanyForms);
}

std::string Date(Choices& choices) {
  char text[16];
  // Days stop at 28 so that the date exists in every month. The zero padding keeps each part at a
  // fixed position, which YearOf and LaterTheSameDay need.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", choices.between(2022, 2025),
                choices.between(1, 12), choices.between(1, 28));
  return text;
}

std::string DateTime(Choices& choices) {
  char time[8];
  // Minutes are 00, 15, 30 or 45. The time is drawn before the date although it is written after
  // it, so swapping the two steps would change the data.
  std::snprintf(time, sizeof time, " %02d:%02d", choices.between(8, 17), choices.below(4) * 15);
  return Date(choices) + time;
}

std::string YearOf(const std::string& date) { return date.substr(0, 4); }

std::string Amount(Choices& choices, int lowYuan, int highYuan) {
  const std::string digits = std::to_string(choices.between(lowYuan, highYuan));
  // Thousands grouped by commas, written front to back.
  std::string amount;
  // A comma goes in wherever a multiple of three digits is left: 1234567 gets one before the 2 and
  // one before the 5, giving 1,234,567. The test at > 0 keeps 123456 from starting with a comma.
  for (size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) amount += ',';
    amount += digits[at];
  }
  amount += choices.percent(70) ? ".00" : ".50";
  amount += "元";
  return amount;
}

// A repeated department is skipped and not drawn again, so the list can be shorter than count,
// down to a single name.
std::string DepartmentList(Choices& choices) {
  const int count = choices.between(2, 3);
  std::string list;
  std::string taken;
  for (int i = 0; i < count; ++i) {
    const std::string department = choices.pick(kDepartments);
    if (taken.find(department) != std::string::npos) continue;
    if (!list.empty()) list += "、";
    list += department;
    // The bar keeps the end of one name and the start of the next from reading as a third. The
    // search is by substring, so a department whose name lies within another's would be taken for
    // a repeat.
    taken += department + "|";
  }
  return list;
}

// One roll decides everything. With emptyPercent 4, rolls 0 and 3 give NULL, 1 gives an empty
// text, 2 gives three blanks, 4 to 11 give a padded value, and the remaining 88 leave it
// unchanged.
DemoValue Roughened(Choices& choices, std::string value, int emptyPercent) {
  const int roll = choices.below(100);
  if (roll < emptyPercent) {
    switch (roll % 3) {
      case 0:
        return std::nullopt;
      case 1:
        return std::string();
      default:
        return std::string("   ");
    }
  }
  // The padding is uneven, one blank before and two after, and its share stays at 8 in 100 while
  // emptyPercent is at most 92.
  if (roll < emptyPercent + 8) return " " + value + "  ";
  return value;
}

}  // namespace pavex::host::demo
