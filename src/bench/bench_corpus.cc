/*
 * Generates a record's text from nothing but its system and record number, so records can be made
 * again in any order. One seeded sequence of draws first decides which words are planted and
 * where, then supplies each column's filler words, NULL draw and insertion point. The order and
 * number of draws shape the data: adding, dropping or moving one changes the values that follow.
 */
#include "bench/bench_corpus.h"

#include <span>
#include <vector>

namespace pavex::bench {
namespace {

// None of these holds a character of the planted words.
constexpr const char* kChineseWords[] = {
    "项目", "采购", "会议", "报告", "客户", "北京", "上海", "财务", "审批", "设备", "维修",
    "人员", "培训", "计划", "预算", "质量", "安全", "检查", "销售", "市场", "技术", "服务",
    "管理", "文件", "档案", "通知", "部门", "工程", "材料", "物流", "仓库", "运输", "发票",
    "付款", "结算", "协议", "办公", "系统", "数据", "网络", "软件", "硬件", "研发", "生产",
    "订单", "供应", "资产", "租赁", "保险", "法律", "咨询", "广东", "深圳", "杭州", "南京",
    "成都", "武汉", "西安", "天津", "年度", "季度", "第三", "批次", "编号", "总部", "分公司"};
// Joined tells the two lists apart by a word's first byte, so each entry here must start with an
// ASCII character.
constexpr const char* kAsciiWords[] = {"alpha", "beta", "order", "item", "report", "zone",
                                       "north", "east", "plan",  "node", "unit",   "batch",
                                       "ref",   "code", "sys",   "data", "2024",   "A17",
                                       "No.5",  "v2.1", "ISO",   "HR",   "PO-88",  "Q3"};

// splitmix64: a fixed sequence of choices for one record.
class Choices {
 public:
  explicit Choices(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must be positive, since 0 would divide by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  template <typename T, std::size_t N>
  const T& pick(const T (&words)[N]) {
    return words[below(static_cast<int>(N))];
  }

 private:
  std::uint64_t state_;
};

// The system fills the upper 32 bits and the number the lower, so different records get different
// seeds: system 2, number 5 gives 0x200000005.
std::uint64_t RecordSeed(int system, int number) {
  return (static_cast<std::uint64_t>(system) << 32) ^ static_cast<std::uint32_t>(number);
}

Choices RecordChoices(int system, int number) { return Choices(RecordSeed(system, number)); }

// The rare word's column in a record, or -1 for none. It is drawn from a
// sequence of its own, so that every other value stays as it was before
// the word was added.
int RareColumn(int system, int number) {
  constexpr std::uint64_t kRareSequence = 0x52617265ull << 40;
  Choices choices(RecordSeed(system, number) ^ kRareSequence);
  if (choices.below(1000) != 0) return -1;
  return choices.below(kTextColumns);
}

// Where a record's planted words go: a column each, or -1 for none.
struct Plan {
  int selective = -1;
  int broad = -1;
  int narrow = -1;
};

// Takes all six draws whatever the outcome, so the filler text does not depend on what is planted.
// Draws of 0, 1 and 3, then columns 4, 2 and 7, plant the selective word in column 4 and nothing
// else.
Plan PlanOf(Choices& choices) {
  Plan plan;
  const int selective = choices.below(100), broad = choices.below(2), narrow = choices.below(5);
  const int a = choices.below(kTextColumns), b = choices.below(kTextColumns),
            c = choices.below(kTextColumns);
  if (selective == 0) plan.selective = a;
  if (broad == 0) plan.broad = b;
  if (narrow == 0) plan.narrow = c;
  return plan;
}

// Two to eight words; Chinese words run together, an ASCII word stands
// between blanks.
std::vector<std::string> Words(Choices& choices) {
  const int count = 2 + choices.below(7);
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    words.emplace_back(choices.below(4) == 0 ? choices.pick(kAsciiWords)
                                             : choices.pick(kChineseWords));
  }
  return words;
}

// The words 项目, order, 采购 become "项目 order 采购", while 项目, 采购 become "项目采购".
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  bool lastAscii = false;
  for (const std::string& word : words) {
    // Where char is signed, a Chinese word's first byte would be negative without the cast and
    // pass for ASCII.
    const bool ascii = static_cast<unsigned char>(word[0]) < 0x80;
    if (!text.empty() && (ascii || lastAscii)) text += ' ';
    text += word;
    lastAscii = ascii;
  }
  return text;
}

}  // namespace

void MakeRecord(int system, int number, BenchRecord* record) {
  Choices choices = RecordChoices(system, number);
  const Plan plan = PlanOf(choices);
  const int rare = RareColumn(system, number);
  for (int column = 0; column < kTextColumns; ++column) {
    std::vector<std::string> words = Words(choices);
    const bool null = choices.below(20) == 0;
    // The range includes the word count itself, which puts the planted words at the very end.
    const int at = choices.below(static_cast<int>(words.size()) + 1);
    std::vector<std::string> planted;
    if (plan.selective == column) planted.emplace_back(kSelectiveWord);
    if (plan.broad == column) planted.emplace_back(kBroadWord);
    if (plan.narrow == column) planted.emplace_back(kNarrowWord);
    if (rare == column) planted.emplace_back(kRareWord);
    words.insert(words.begin() + at, planted.begin(), planted.end());
    // A planted word overrides the NULL draw; otherwise PlantedIn would report a word that the
    // record does not hold.
    if (null && planted.empty()) {
      (*record)[column].reset();
    } else {
      (*record)[column] = Joined(words);
    }
  }
}

// Has to start as MakeRecord does, with the same seed and PlanOf as the first user of the
// sequence.
PlantedWords PlantedIn(int system, int number) {
  Choices choices = RecordChoices(system, number);
  const Plan plan = PlanOf(choices);
  return {plan.selective >= 0, plan.broad >= 0, plan.narrow >= 0, RareColumn(system, number) >= 0};
}

}  // namespace pavex::bench
