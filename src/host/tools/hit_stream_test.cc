/*
 * Drives HitStream with raised events and compares the bytes it writes. The fixture puts a
 * SearchOutput over an in-memory file, and Written() flushes it and reads it all back, so a test
 * can see what is out between two events. Each stream test begins a pass before it raises events.
 * The last test uses SearchOutput alone, on a device that refuses writes.
 */
#include "host/tools/hit_stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

#include "host/client/testing/raise_event_test_util.h"

namespace pavex::host {
namespace {

using json = nlohmann::ordered_json;
using hitformats::HitFormat;

// A stream over an output whose bytes the test reads back.
class HitStreamTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: output_ takes fd_, and stream_ takes output_
  // and progress_, so that order must stay.
  explicit HitStreamTest(std::optional<HitFormat> format = std::nullopt)
      : fd_(memfd_create("hits", 0)),
        output_(fd_, OutputEncoding::kUtf8),
        progress_(progressOut_, ProgressMode::kNever, ProgressLine::Clock::now()),
        stream_(output_, format, progress_) {}
  ~HitStreamTest() override { close(fd_); }

  void Start(const char* description, const char* table,
             std::vector<const char*> fields = {"合同名称", "IDNO"}) {
    RaiseEvent(stream_, "StartSearchMainTable", {description, table});
    for (const char* field : fields) RaiseEvent(stream_, "LoadingSelectedFields", {table, field});
    RaiseEvent(stream_, "LoadFinishSelectedFields", {table});
  }
  void Hit(bool newRecord, const char* field, const char* description, const char* value) {
    RaiseEvent(stream_, "SearchInfo", {newRecord, field, description, value});
  }
  // Everything written so far.
  std::string Written() {
    EXPECT_TRUE(output_.flush());
    // lseek gives the size by moving to the end, where the next write belongs anyway; pread then
    // reads from 0 without moving the offset.
    std::string bytes(static_cast<size_t>(lseek(fd_, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  }

  const int fd_;
  SearchOutput output_;
  std::ostringstream progressOut_;
  ProgressLine progress_;
  HitStream stream_;
};

TEST_F(HitStreamTest, WritesEachRecordOnceItIsComplete) {
  stream_.beginPass(PassOutput::kWritten);
  Start("合同管理", "CONTRACT");
  Hit(true, "CT01", "合同名称", "北京采购合同");
  Hit(false, "CT00", "IDNO", "3");
  EXPECT_EQ(Written(), "");  // the record may still grow
  // The first value of this record completes the one before; its own text is held back until the
  // next system starts.
  Hit(true, "CT01", "合同名称", "北京维修合同");
  const std::string first =
      "合同管理（CONTRACT）\n"
      "  记录  字段      值\n"
      "     1  合同名称  北京采购合同\n"
      "        IDNO      3\n";
  EXPECT_EQ(Written(), first);
  // Gets no hits, so only its counts line is written, after a blank line.
  Start("会议管理", "MEETING");
  Start("客户管理", "CUSTOMER", {"客户名称"});
  Hit(true, "CU01", "客户名称", "北京华信");
  stream_.finishPass();
  stream_.finishPass();  // nothing more
  EXPECT_EQ(Written(), first +
                           "     2  合同名称  北京维修合同\n"
                           "合同管理（CONTRACT）：2 条记录，3 个值\n"
                           "\n会议管理（MEETING）：0 条记录，0 个值\n"
                           "\n客户管理（CUSTOMER）\n"
                           "  记录  字段      值\n"
                           "     1  客户名称  北京华信\n"
                           "客户管理（CUSTOMER）：1 条记录，1 个值\n");
  // Records are 2 + 0 + 1 and values 3 + 0 + 1.
  EXPECT_EQ(stream_.totals().systems, 3);
  EXPECT_EQ(stream_.totals().records, 3);
  EXPECT_EQ(stream_.totals().values, 4);
  EXPECT_EQ(progressOut_.str(), "");
}

TEST_F(HitStreamTest, StopsTakingValuesAfterTheLimit) {
  stream_.beginPass(PassOutput::kWritten);
  stream_.setLimit(2);
  Start("合同管理", "CONTRACT");
  Hit(true, "CT01", "合同名称", "一");
  Hit(true, "CT01", "合同名称", "二");
  Hit(false, "CT00", "IDNO", "2");
  // The limit is used up but not exceeded; only a third record sets the flag.
  EXPECT_FALSE(stream_.limitReached());
  Hit(true, "CT01", "合同名称", "三");
  EXPECT_TRUE(stream_.limitReached());
  Hit(false, "CT00", "IDNO", "3");
  // The limit holds for the whole pass, so the values of a new system are dropped too.
  Start("会议管理", "MEETING");
  Hit(true, "MT01", "会议名称", "四");
  stream_.finishPass();
  EXPECT_EQ(stream_.totals().records, 2);
  // One value in the first record and two in the second; the refused record adds none.
  EXPECT_EQ(stream_.totals().values, 3);
  const std::string written = Written();
  EXPECT_NE(written.find("合同管理（CONTRACT）：2 条记录，3 个值\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("三"), std::string::npos) << written;
  EXPECT_EQ(written.find("四"), std::string::npos) << written;
}

TEST_F(HitStreamTest, ACountedPassWritesNothingAndANarrowingKeepsItsLayout) {
  stream_.beginPass(PassOutput::kCounted);
  // The 7 Han characters take 14 columns and two spaces follow. The second pass must keep that
  // width, so "IDNO" with 4 columns is followed by 12 spaces.
  Start("合同管理", "CONTRACT", {"很长的字段说明", "IDNO"});
  Hit(true, "CT01", "很长的字段说明", "北京");
  stream_.finishPass();
  EXPECT_EQ(Written(), "");
  EXPECT_EQ(stream_.totals().records, 1);
  // A narrowing raises no field loads.
  stream_.beginPass(PassOutput::kWritten);
  RaiseEvent(stream_, "StartSearchMainTable", {"合同管理", "CONTRACT"});
  Hit(true, "CT00", "IDNO", "1");
  stream_.finishPass();
  EXPECT_EQ(Written(),
            "合同管理（CONTRACT）\n"
            "  记录  字段            值\n"
            "     1  IDNO            1\n"
            "合同管理（CONTRACT）：1 条记录，1 个值\n");
}

TEST_F(HitStreamTest, HitsBeforeAnySystemOrOfOddShapeDoNoHarm) {
  stream_.beginPass(PassOutput::kWritten);
  Hit(true, "CT01", "合同名称", "x");
  RaiseEvent(stream_, "SearchInfo", {});
  Start("合同管理", "CONTRACT");
  // The number reads as false for newRecord, but with no record open the value starts one anyway.
  RaiseEvent(stream_, "SearchInfo", {json(1), json(2)});  // wrong kinds: an empty hit
  stream_.finishPass();
  EXPECT_EQ(stream_.totals().records, 1);
  EXPECT_EQ(stream_.totals().values, 1);
}

TEST_F(HitStreamTest, HookRunsAfterEverySearchEvent) {
  stream_.beginPass(PassOutput::kWritten);
  int calls = 0;
  stream_.setAfterEvent([&] { ++calls; });
  Start("合同管理", "CONTRACT");  // one search event and three field-load events
  Hit(true, "CT01", "合同名称", "x");
  Start("会议管理", "MEETING");
  // Two starts and one hit; the field-load events return before the hook.
  EXPECT_EQ(calls, 3);
}

class HitStreamCsvTest : public HitStreamTest {
 protected:
  HitStreamCsvTest() : HitStreamTest(HitFormat::kCsv) {}
};

// This shape has neither titles nor counts lines, so each row repeats its system, and the record
// number starts at 1 again in the second system. Only the value with a comma is quoted.
TEST_F(HitStreamCsvTest, OneRowPerValueWithItsSystemAndRecord) {
  stream_.writeHeader();
  stream_.beginPass(PassOutput::kWritten);
  Start("合同管理", "CONTRACT");
  Hit(true, "CT01", "合同名称", "北京, 采购");
  Hit(false, "CT00", "IDNO", "3");
  Start("会议管理", "MEETING");
  Hit(true, "MT01", "会议名称", "例会");
  stream_.finishPass();
  EXPECT_EQ(Written(),
            "system,table,record,field,description,value\r\n"
            "合同管理,CONTRACT,1,CT01,合同名称,\"北京, 采购\"\r\n"
            "合同管理,CONTRACT,1,CT00,IDNO,3\r\n"
            "会议管理,MEETING,1,MT01,会议名称,例会\r\n");
}

// Writes to /dev/full fail with ENOSPC. The error must show at flush() and still be reported after
// a further append.
TEST(SearchOutputTest, AWriteErrorIsKeptAndReported) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  SearchOutput output(full, OutputEncoding::kUtf8);
  output.append("北京\n");
  EXPECT_FALSE(output.flush());
  EXPECT_EQ(output.writeError(), ENOSPC);
  output.append("more\n");
  EXPECT_FALSE(output.flush());
  close(full);
}

}  // namespace
}  // namespace pavex::host
