/*
 * Feeds HitPrinter hand-made event sequences and compares the text and totals that come out. The
 * fixture writes to string streams, so a test can look at the output between two events. Progress
 * is set to kNever, and its stream must stay empty.
 */
#include "host/tools/hit_printer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pavex::host {
namespace {

using json = nlohmann::ordered_json;

class HitPrinterTest : public ::testing::Test {
 protected:
  HitPrinterTest()
      : progress_(progressOut_, ProgressMode::kNever, ProgressLine::Clock::now()),
        printer_(out_, progress_) {}

  // Raises two events the printer does not handle as well, so starting a system also covers that
  // they are ignored.
  void Start(const char* description, const char* table) {
    printer_.event("StartSearchMainTable", {description, table});
    printer_.event("LoadingSelectedFields", {table, "合同名称"});
    printer_.event("LoadFinishSelectedFields", {table});
  }
  void Hit(bool newRecord, const char* field, const char* description, const char* value) {
    printer_.event("SearchInfo", {newRecord, field, description, value});
  }

  std::ostringstream out_;
  std::ostringstream progressOut_;
  ProgressLine progress_;
  HitPrinter printer_;
};

TEST_F(HitPrinterTest, PrintsEachSystemWhenTheNextStarts) {
  Start("合同管理", "CONTRACT");
  Hit(true, "CT01", "合同名称", "北京采购合同");
  Hit(false, "CT00", "IDNO", "3");
  EXPECT_EQ(out_.str(), "");  // the system is still being searched
  Start("会议管理", "MEETING");
  // The widest description takes 8 columns and two spaces follow it, so "IDNO" with its 4 columns
  // is followed by 6 spaces.
  const std::string first =
      "合同管理（CONTRACT）：1 条记录，2 个值\n"
      "  记录  字段      值\n"
      "     1  合同名称  北京采购合同\n"
      "        IDNO      3\n";
  EXPECT_EQ(out_.str(), first);
  Start("客户管理", "CUSTOMER");
  Hit(true, "CU01", "客户名称", "北京华信");
  Hit(true, "CU01", "客户名称", "北京远景");
  printer_.finishSystem();
  EXPECT_EQ(out_.str(), first +
                            "\n会议管理（MEETING）：0 条记录，0 个值\n"
                            "\n客户管理（CUSTOMER）：2 条记录，2 个值\n"
                            "  记录  字段      值\n"
                            "     1  客户名称  北京华信\n"
                            "     2  客户名称  北京远景\n");
  // The system without hits counts too. Records are 1 + 0 + 2, values 2 + 0 + 2.
  EXPECT_EQ(printer_.totals().systems, 3);
  EXPECT_EQ(printer_.totals().records, 3);
  EXPECT_EQ(printer_.totals().values, 4);
  EXPECT_EQ(printer_.lastSystem(), "客户管理（CUSTOMER）");
  EXPECT_EQ(progressOut_.str(), "");
}

TEST_F(HitPrinterTest, FinishingTwiceOrWithoutSystemPrintsNothingMore) {
  printer_.finishSystem();
  EXPECT_EQ(out_.str(), "");
  Start("合同管理", "CONTRACT");
  printer_.finishSystem();
  printer_.finishSystem();
  EXPECT_EQ(out_.str(), "合同管理（CONTRACT）：0 条记录，0 个值\n");
  EXPECT_EQ(printer_.totals().systems, 1);
}

TEST_F(HitPrinterTest, HitsBeforeAnySystemOrOfOddShapeDoNoHarm) {
  // Dropped, like the empty event after it, because no system is open yet.
  Hit(true, "CT01", "合同名称", "x");
  printer_.event("SearchInfo", {});
  Start("合同管理", "CONTRACT");
  // A number in place of newRecord reads as false and the missing texts as "", yet the hit still
  // makes one record with one value.
  printer_.event("SearchInfo", {json(1), json(2)});  // wrong kinds: an empty hit
  printer_.finishSystem();
  EXPECT_EQ(printer_.totals().records, 1);
  EXPECT_EQ(printer_.totals().values, 1);
}

TEST_F(HitPrinterTest, HookRunsAfterEverySearchEvent) {
  std::vector<int> valuesSeen;
  printer_.setAfterEvent([&] { valuesSeen.push_back(static_cast<int>(out_.str().size())); });
  Start("合同管理", "CONTRACT");  // three events, one of them a search event
  Hit(true, "CT01", "合同名称", "x");
  Start("会议管理", "MEETING");
  // The two starts and the hit; the field-load events return before the hook.
  EXPECT_EQ(valuesSeen.size(), 3u);
  EXPECT_EQ(valuesSeen[0], 0);
  EXPECT_GT(valuesSeen[2], 0);  // after the first system was printed
}

}  // namespace
}  // namespace pavex::host
