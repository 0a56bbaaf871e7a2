/*
 * Builds four demo tables from recipes, each holding a table's columns, picks, record count, seed
 * and a function that makes one record. DemoSystems moves the descriptive parts into a DemoSystem,
 * starts a generator from the seed and calls the record function once per record, putting the
 * record number in front. Values belong to columns by position alone, so a record function has to
 * follow its recipe's column order. The draws of one table come from one running generator:
 * adding, removing or moving a draw changes what follows in that table, but not in the others.
 */
#include "host/demo/demo_data.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "host/demo/demo_words.h"

namespace pavex::host {
namespace {

using demo::Choices;

// What a system's records are made of: the values of one record, in column
// order after the record identifier.
using RecordMaker = std::function<std::vector<DemoValue>(Choices&)>;

// The columns and the list that makeRecord returns must change together: a new column needs its
// value at the same place. CONTRACT has 15 columns and 14 made values, as the identifier is added
// later.
struct SystemRecipe {
  const char* table;
  const char* description;
  std::vector<DemoColumn> columns;
  std::array<std::string, 3> specialColumns;
  std::vector<std::string> picks;
  // Raising the count only appends records, since the earlier ones come from the same draws as
  // before.
  int recordCount;
  // Each table has its own seed, so a change to the records of one leaves the others as they were.
  std::uint64_t seed;
  RecordMaker makeRecord;
};

constexpr const char* kStatusWords[] = {"生效", "履行中", "已归档", "已终止"};
constexpr const char* kRemarks[] = {"按合同约定分三期付款", "已归档",
                                    "待法务审核",           "对方要求延期 30 天",
                                    "含两年免费维保",       "需报集团审批",
                                    "履约保证金已退还",     "附件：技术协议 1 份",
                                    "北京总部统一采购",     "价格已按 2024 年标准调整"};

// Keeps a subject beside its contract type so that one draw gives both and they agree: 办公楼租赁 comes
// with 租赁合同, not with 采购合同.
struct Subject {
  const char* name;
  const char* contractType;
};
constexpr Subject kContractSubjects[] = {
    {"办公设备采购", "采购合同"}, {"服务器采购", "采购合同"},   {"网络设备采购", "采购合同"},
    {"印刷品采购", "采购合同"},   {"软件开发", "技术开发合同"}, {"系统运维服务", "服务合同"},
    {"物业管理服务", "服务合同"}, {"办公楼租赁", "租赁合同"},   {"车辆租赁", "租赁合同"},
    {"技术咨询", "咨询合同"},     {"广告宣传", "服务合同"},     {"员工培训服务", "服务合同"}};

std::vector<DemoValue> ContractRecord(Choices& c) {
  const Subject& subject = kContractSubjects[static_cast<size_t>(
      c.below(static_cast<int>(std::size(kContractSubjects))))];
  const std::string signedOn = demo::Date(c);
  const std::string partyB = demo::CompanyName(c);
  std::string title;
  // For 服务器采购 signed in 2024 the first form gives 2024年度服务器采购合同, and the last gives
  // 服务器采购合同（2024-17） when 17 is drawn. The first form draws nothing further, while the others draw
  // once more.
  switch (c.below(3)) {
    case 0:
      title = demo::YearOf(signedOn) + "年度" + subject.name + "合同";
      break;
    case 1:
      title = std::string(c.pick(demo::Projects())) + "项目" + subject.name + "合同";
      break;
    default:
      title = std::string(subject.name) + "合同（" + demo::YearOf(signedOn) + "-" +
              std::to_string(c.between(1, 99)) + "）";
  }
  // One city serves both the branch named as party A and the place of signing, so the two match.
  // Party B has its own city, drawn inside CompanyName.
  const demo::City& place = demo::PickCity(c);
  std::string partyA = std::string("中联集团") + place.name + "分公司";
  // The end date moves only the year: 2024-05-12 plus 2 gives 2026-05-12. Date stops at day 28, so
  // no 29 February can land in a year that lacks one. A braced list is evaluated from left to
  // right, so the order of the entries is also the order of their draws.
  return {title,
          subject.contractType,
          partyA,
          partyB,
          demo::Roughened(c, demo::Amount(c, 8000, 3000000), 4),
          signedOn,
          std::to_string(std::stoi(demo::YearOf(signedOn)) + c.between(1, 3)) + signedOn.substr(4),
          c.pick(demo::Departments()),
          demo::PersonName(c),
          place.name,
          demo::Roughened(c, c.pick(kRemarks), 35),
          demo::PersonName(c),
          demo::DateTime(c),
          c.pick(kStatusWords)};
}

constexpr const char* kDocumentTopics[] = {
    "开展安全生产大检查", "加强合同管理",         "召开年中工作会议",   "做好节假日值班安排",
    "调整采购审批流程",   "印发《会议管理办法》", "开展客户满意度调查", "推进协同办公平台建设",
    "规范公务用车管理",   "做好档案移交工作",     "组织年度预算编制",   "开展办公设备集中采购"};
constexpr const char* kDocumentKinds[] = {"通知", "报告", "请示", "批复", "函", "意见", "纪要"};
constexpr const char* kDocumentPrefixes[] = {"中联办", "中联发", "中联财", "中联人", "中联采"};
constexpr const char* kAddressees[] = {"各分公司、各部门", "集团领导", "北京分公司",
                                       "上海分公司",       "财务部",   "全体员工"};
// A repeated entry carries more weight: 公开 fills two of the four places. The lists for urgency and
// document status lean the same way.
constexpr const char* kSecrecy[] = {"公开", "公开", "内部", "秘密"};
constexpr const char* kUrgency[] = {"平件", "平件", "加急", "特急"};
constexpr const char* kKeywords[] = {"合同", "管理", "会议", "采购", "安全", "预算",
                                     "档案", "值班", "通知", "客户", "审批", "制度"};
constexpr const char* kDocumentStatus[] = {"已发布", "已发布", "审核中", "草稿"};

// Topic, kind and date are drawn once and reused, so the title, the summary, the keywords and the
// year in the document number fit together.
std::vector<DemoValue> DocumentRecord(Choices& c) {
  const std::string topic = c.pick(kDocumentTopics);
  const std::string kind = c.pick(kDocumentKinds);
  const std::string written = demo::Date(c);
  // The year is that of the writing date: 中联发, 2024-05-12 and 15 give 中联发〔2024〕15号.
  const std::string number = std::string(c.pick(kDocumentPrefixes)) + "〔" + demo::YearOf(written) +
                             "〕" + std::to_string(c.between(1, 120)) + "号";
  // Subject words are written with blanks between them.
  std::string keywords = c.pick(kKeywords);
  // The two picks are independent, so a word can come twice, as in 合同 合同 通知.
  keywords += std::string(" ") + c.pick(kKeywords) + " " + kind;
  return {"关于" + topic + "的" + kind,
          demo::Roughened(c, number, 3),
          kind,
          std::string("集团") + c.pick(demo::Departments()),
          c.pick(kAddressees),
          c.pick(kSecrecy),
          c.pick(kUrgency),
          written,
          demo::PersonName(c),
          demo::Roughened(c, keywords, 10),
          demo::Roughened(c, "为" + topic + "，现将有关事项说明如下。", 20),
          demo::PersonName(c),
          demo::DateTime(c),
          c.pick(kDocumentStatus)};
}

// "2024-05-12 09:30" and 2 -> "2024-05-12 11:30".
std::string LaterTheSameDay(const std::string& dateTime, int hours) {
  // The text must have the fixed layout of DateTime, where the two hour digits start at position
  // 11. There is no carry into the next day, so the sum has to stay below 24.
  const int hour = std::stoi(dateTime.substr(11, 2)) + hours;
  // The zero is put back by hand because the number has lost it: 08:15 plus 1 gives 9, written as
  // 09:15. The first 11 characters include the blank after the date.
  return dateTime.substr(0, 11) + (hour < 10 ? "0" : "") + std::to_string(hour) +
         dateTime.substr(13);
}

constexpr const char* kMeetingKinds[] = {"办公会", "专题会", "评审会", "培训会", "座谈会"};
constexpr const char* kAgenda[] = {"年度采购计划", "合同管理制度修订", "预算执行情况",
                                   "客户投诉处理", "安全生产工作",     "信息化建设方案",
                                   "人员招聘计划", "北京总部搬迁安排", "下季度重点工作"};
constexpr const char* kMeetingStatus[] = {"已召开", "已召开", "待召开", "已取消"};

std::vector<DemoValue> MeetingRecord(Choices& c) {
  const std::string kind = c.pick(kMeetingKinds);
  const std::string start = demo::DateTime(c);
  std::string name;
  switch (c.below(3)) {
    case 0:
      name = demo::YearOf(start) + "年第" + std::to_string(c.between(1, 24)) + "次总经理" + kind;
      break;
    case 1:
      name = std::string(c.pick(kAgenda)) + kind;
      break;
    default:
      name = std::string(c.pick(demo::Projects())) + "项目" + kind;
  }
  const demo::City& city = demo::PickCity(c);
  std::string place;
  // The default form takes two of the four outcomes, so about half the meetings get a numbered
  // room. An online meeting leaves the drawn city unused.
  switch (c.below(4)) {
    case 0:
      place = "线上视频会议";
      break;
    case 1:
      place = std::string(city.name) + "分公司大会议室";
      break;
    default:
      place = std::string(city.name) + "总部" + std::to_string(c.between(2, 12)) + "楼第" +
              std::to_string(c.between(1, 6)) + "会议室";
  }
  const std::string agenda = std::string("审议") + c.pick(kAgenda) + "；讨论" + c.pick(kAgenda);
  // DateTime starts no later than hour 17, so adding at most 3 hours ends by hour 20 and keeps
  // LaterTheSameDay within the day.
  return {name,
          kind,
          place,
          start,
          LaterTheSameDay(start, c.between(1, 3)),
          demo::PersonName(c),
          demo::DepartmentList(c),
          demo::PersonName(c),
          demo::Roughened(c, agenda, 5),
          demo::Roughened(c,
                          "会议同意" + std::string(c.pick(kAgenda)) + "，由" +
                              c.pick(demo::Departments()) + "牵头落实。",
                          30),
          demo::Roughened(c, c.pick(kRemarks), 60),
          demo::PersonName(c),
          demo::DateTime(c),
          c.pick(kMeetingStatus)};
}

constexpr const char* kCustomerKinds[] = {"企业", "企业", "政府机关", "事业单位", "个人"};
constexpr const char* kIndustries[] = {"制造业", "金融业",   "信息技术", "建筑业",
                                       "教育",   "医疗卫生", "批发零售", "交通物流"};
constexpr const char* kRoads[] = {"中山路", "人民路",   "建设路", "解放路",
                                  "长安街", "科技园路", "金融街", "滨江大道"};
constexpr const char* kCreditGrades[] = {"AAA", "AA", "AA", "A", "B"};
constexpr const char* kCustomerRemarks[] = {"重点客户",   "年底续签合同",   "已签订框架采购协议",
                                            "需定期回访", "会议纪要已发送", "北京地区大客户"};
constexpr const char* kCustomerStatus[] = {"正常", "正常", "正常", "冻结", "注销"};

std::vector<DemoValue> CustomerRecord(Choices& c) {
  const demo::City& city = demo::PickCity(c);
  std::string domain;
  // The city is drawn first and handed in, so that a Chinese company name, the district, the area
  // code and the address agree. The call also fills domain, which the mail address below needs; a
  // foreign name ignores the city.
  const std::string name = demo::CompanyName(c, city, &domain);
  const std::string district = city.districts[c.below(3)];
  // Both halves have four digits without a leading zero, so the number has eight digits: 010, 6234
  // and 5678 give 010-62345678.
  const std::string phone = std::string(city.areaCode) + "-" +
                            std::to_string(c.between(5000, 8999)) +
                            std::to_string(c.between(1000, 9999));
  return {name,
          c.pick(kCustomerKinds),
          c.pick(kIndustries),
          city.name,
          demo::Roughened(c,
                          std::string(city.name) + "市" + district + c.pick(kRoads) +
                              std::to_string(c.between(1, 399)) + "号",
                          4),
          demo::PersonName(c),
          demo::Roughened(c, phone, 8),
          demo::Roughened(c, "service" + std::to_string(c.between(1, 99)) + "@" + domain, 15),
          demo::PersonName(c),
          c.pick(kCreditGrades),
          demo::Amount(c, 20000, 5000000),
          demo::Roughened(c, c.pick(kCustomerRemarks), 45),
          demo::PersonName(c),
          demo::DateTime(c),
          c.pick(kCustomerStatus)};
}

// The special columns are the last three of each table, and the record functions fill them without
// Roughened, so they are never NULL. The picks include columns that do pass through Roughened,
// such as CT11 and MT09, which puts missing and padded values into the picked fields.
std::vector<SystemRecipe> Recipes() {
  return {
      {"CONTRACT",
       "合同管理",
       {{"CT00", "合同编号"},
        {"CT01", "合同名称"},
        {"CT02", "合同类型"},
        {"CT03", "甲方"},
        {"CT04", "乙方"},
        {"CT05", "合同金额"},
        {"CT06", "签订日期"},
        {"CT07", "到期日期"},
        {"CT08", "承办部门"},
        {"CT09", "经办人"},
        {"CT10", "签订地点"},
        {"CT11", "备注"},
        {"CT12", "创建人"},
        {"CT13", "创建时间"},
        {"CT14", "状态"}},
       {"CT12", "CT13", "CT14"},
       {"CT01", "CT03", "CT04", "CT10", "CT11"},
       360,
       0x436F6E7472616374ULL,
       ContractRecord},
      {"DOCUMENT",
       "公文管理",
       {{"DC00", "公文编号"},
        {"DC01", "文件标题"},
        {"DC02", "文号"},
        {"DC03", "文种"},
        {"DC04", "发文单位"},
        {"DC05", "主送单位"},
        {"DC06", "密级"},
        {"DC07", "紧急程度"},
        {"DC08", "成文日期"},
        {"DC09", "拟稿人"},
        {"DC10", "主题词"},
        {"DC11", "正文摘要"},
        {"DC12", "创建人"},
        {"DC13", "创建时间"},
        {"DC14", "状态"}},
       {"DC12", "DC13", "DC14"},
       {"DC01", "DC02", "DC04", "DC10"},
       300,
       0x446F63756D656E74ULL,
       DocumentRecord},
      {"MEETING",
       "会议管理",
       {{"MT00", "会议编号"},
        {"MT01", "会议名称"},
        {"MT02", "会议类型"},
        {"MT03", "会议地点"},
        {"MT04", "开始时间"},
        {"MT05", "结束时间"},
        {"MT06", "主持人"},
        {"MT07", "参会部门"},
        {"MT08", "记录人"},
        {"MT09", "会议议题"},
        {"MT10", "会议纪要"},
        {"MT11", "备注"},
        {"MT12", "创建人"},
        {"MT13", "创建时间"},
        {"MT14", "状态"}},
       {"MT12", "MT13", "MT14"},
       {"MT01", "MT03", "MT09"},
       240,
       0x4D656574696E67ULL,
       MeetingRecord},
      {"CUSTOMER",
       "客户管理",
       {{"CU00", "客户编号"},
        {"CU01", "客户名称"},
        {"CU02", "客户类型"},
        {"CU03", "所属行业"},
        {"CU04", "所在城市"},
        {"CU05", "详细地址"},
        {"CU06", "联系人"},
        {"CU07", "联系电话"},
        {"CU08", "电子邮箱"},
        {"CU09", "客户经理"},
        {"CU10", "信用等级"},
        {"CU11", "年采购额"},
        {"CU12", "备注"},
        {"CU13", "创建人"},
        {"CU14", "创建时间"},
        {"CU15", "状态"}},
       {"CU13", "CU14", "CU15"},
       {"CU01", "CU04", "CU05", "CU06", "CU12"},
       200,
       0x437573746F6D6572ULL,
       CustomerRecord},
  };
}

}  // namespace

// Compares names exactly, case included. The reference points into this system's columns and lasts
// only as long as they stay unchanged.
const std::string& DemoSystem::descriptionOf(const std::string& column) const {
  const auto found = std::find_if(columns.begin(), columns.end(),
                                  [&](const DemoColumn& c) { return c.name == column; });
  // The check disappears when NDEBUG is defined, so callers must keep to the precondition
  // themselves.
  assert(found != columns.end());
  return found->description;
}

std::vector<DemoSystem> DemoSystems() {
  std::vector<DemoSystem> systems;
  // The temporary vector lives until the loop ends, and the reference is not const, so the parts
  // of a recipe can be moved out instead of copied.
  for (SystemRecipe& recipe : Recipes()) {
    // This reference holds only until the next emplace_back, which may move the vector's elements;
    // it is used within this pass alone.
    DemoSystem& system = systems.emplace_back();
    system.table = recipe.table;
    system.description = recipe.description;
    system.columns = std::move(recipe.columns);
    system.specialColumns = std::move(recipe.specialColumns);
    system.picks = std::move(recipe.picks);
    // Made once per table, outside the record loop: a generator restarted for each record would
    // make them all alike.
    Choices choices(recipe.seed);
    for (int id = 1; id <= recipe.recordCount; ++id) {
      std::vector<DemoValue> record{std::to_string(id)};
      for (DemoValue& value : recipe.makeRecord(choices)) record.push_back(std::move(value));
      // Catches a record function that is out of step with its columns in number, though not in
      // order. It counts system.columns because recipe.columns has been moved from.
      assert(record.size() == system.columns.size());
      system.records.push_back(std::move(record));
    }
  }
  return systems;
}

// Names go into the statement unquoted, so they have to be plain SQL identifiers. Only the
// identifier is NOT NULL; the other columns must accept the NULLs that Roughened makes.
TableDefinition DemoTableDefinition(const DemoSystem& system) {
  std::string create =
      "Create Table " + system.table + " (" + system.idColumn() + " INTEGER PRIMARY KEY NOT NULL";
  // Starts at 1 because the identifier column is already written in the head of the statement.
  for (size_t i = 1; i < system.columns.size(); ++i) {
    create += ", " + system.columns[i].name + " VARCHAR(255)";
  }
  create += ")";
  return {kDataDatabase, system.table, create};
}

}  // namespace pavex::host
