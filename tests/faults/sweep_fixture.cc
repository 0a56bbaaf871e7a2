#include "sweep_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "host/stored_tables.h"
#include "zavazaz/zavazaz.h"

namespace pavex::faults {
namespace {

// The searched tables, their catalog rows and the stored picks. Every stored
// pick is a column of the catalog, so that a load takes each of them.
constexpr const char* kFixtureStatements[] = {
    "Insert Into TESK_SYS.SMTN Values ('HT', '合同', 'HT00', 'HT09', 'HT10', 'HT11')",
    "Insert Into TESK_SYS.SMTN Values ('WJ', '文件', 'WJ00', 'WJ09', 'WJ10', 'WJ11')",
    "Insert Into TESK_SYS.SMTN Values ('HY', '会议', 'HY00', 'HY09', 'HY10', 'HY11')",
    "Insert Into TESK_SYS.SMCN Values ('HT', 'HTMC', '合同名称'), ('HT', 'HTDW', '签约单位'), "
    "('HT', 'HTBZ', '备注')",
    "Insert Into TESK_SYS.SMCN Values ('WJ', 'WJBT', '标题'), ('WJ', 'WJZW', '正文'), "
    "('WJ', 'WJLY', '来源')",
    "Insert Into TESK_SYS.SMCN Values ('HY', 'HYZT', '主题'), ('HY', 'HYDD', '地点'), "
    "('HY', 'HYRY', '人员')",
    "Insert Into TESK_DATA.XTJS Values (1, 0, 'HT', 'HTMC', '合同名称'), "
    "(2, 0, 'HT', 'HTDW', '签约单位'), (5, 0, 'WJ', 'WJBT', '标题'), "
    "(7, 0, 'HY', 'HYZT', '主题'), (8, 0, 'HY', 'HYDD', '地点')",
    "Create Table TESK_DATA.HT (HT00 INTEGER, HTMC VARCHAR(64), HTDW VARCHAR(64), "
    "HTBZ VARCHAR(64))",
    "Insert Into TESK_DATA.HT Values (1, '北京办公楼租赁合同', '北京远航公司', '按季付款'), "
    "(2, '上海设备采购合同', '北京华信公司', ''), (3, '广州物流合同', '广州通达', '北京分部备案')",
    "Create Table TESK_DATA.WJ (WJ00 INTEGER, WJBT VARCHAR(64), WJZW VARCHAR(64), "
    "WJLY VARCHAR(64))",
    "Insert Into TESK_DATA.WJ Values (1, '关于北京会议的通知', '请各部门准时参加', '办公室'), "
    "(2, '年度总结', '北京分公司合同执行情况', '总部')",
    "Create Table TESK_DATA.HY (HY00 INTEGER, HYZT VARCHAR(64), HYDD VARCHAR(64), "
    "HYRY VARCHAR(64))",
    "Insert Into TESK_DATA.HY Values (1, '合同评审会', '北京总部三楼', '张三'), "
    "(2, '预算会', '上海', '李四'), (3, '北京项目启动会', '北京', NULL)",
};

std::string text(std::int32_t hstmt, int column) {
  std::string buffer(1024, ' ');
  (void)sysBufferTableGetData(hstmt, column, buffer.data());
  return buffer.c_str();
}

}  // namespace

SweepFixture::SweepFixture()
    : folder_(std::filesystem::temp_directory_path() /
              ("pavex-fault-fixture-" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(folder_);
  const std::int32_t hdbc = zvz_Connect(("sqlite:" + folder_.string()).c_str());
  EXPECT_GT(hdbc, 0) << zvz_LastError(0);
  for (const host::TableDefinition& table : host::StoredTables()) {
    EXPECT_EQ(sysUseDataBase(hdbc, table.database.c_str()), 1);
    EXPECT_EQ(odbc_ExecSQL(hdbc, table.createStatement.c_str()), 1) << zvz_LastError(hdbc);
  }
  for (const char* sql : kFixtureStatements) {
    EXPECT_EQ(odbc_ExecSQL(hdbc, sql), 1) << sql << ": " << zvz_LastError(hdbc);
  }
  zvz_Disconnect(hdbc);
}

SweepFixture::~SweepFixture() { std::filesystem::remove_all(folder_); }

std::string SweepFixture::copyTo(const std::filesystem::path& folder) const {
  std::filesystem::remove_all(folder);
  std::filesystem::copy(folder_, folder, std::filesystem::copy_options::recursive);
  return "sqlite:" + folder.string();
}

std::vector<SettingsRow> StoredSettings(const std::string& target) {
  std::vector<SettingsRow> rows;
  const std::int32_t hdbc = zvz_ConnectSide(target.c_str());
  EXPECT_GT(hdbc, 0) << zvz_LastError(0);
  const std::int32_t hstmt =
      ExecSQL(hdbc, "Select CL00, CLPS, JS01, JS02, JS03 From TESK_DATA.XTJS Order By CL00");
  EXPECT_GT(hstmt, 0) << zvz_LastError(hdbc);
  while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) {
    rows.push_back(
        {text(hstmt, 1), text(hstmt, 2), text(hstmt, 3), text(hstmt, 4), text(hstmt, 5)});
  }
  (void)odbc_FreeStmtHandle(hstmt);
  zvz_Disconnect(hdbc);
  return rows;
}

std::map<std::string, std::set<std::string>> CatalogColumns(const std::string& target) {
  std::map<std::string, std::set<std::string>> columns;
  const std::int32_t hdbc = zvz_ConnectSide(target.c_str());
  EXPECT_GT(hdbc, 0) << zvz_LastError(0);
  const std::int32_t hstmt = ExecSQL(hdbc, "Select SC01, SC02 From TESK_SYS.SMCN");
  EXPECT_GT(hstmt, 0) << zvz_LastError(hdbc);
  while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) columns[text(hstmt, 1)].insert(text(hstmt, 2));
  (void)odbc_FreeStmtHandle(hstmt);
  zvz_Disconnect(hdbc);
  return columns;
}

bool ConnectionWorks(std::int32_t hdbc) {
  const std::int32_t hstmt = ExecSQL(hdbc, "Select Count(*) From SMTN");
  const bool queried = hstmt > 0 && sysBufferTableMoveNext(hstmt) != 0 && text(hstmt, 1) == "3";
  (void)odbc_FreeStmtHandle(hstmt);
  const bool begun = odbc_BeginTrans(hdbc) == 1;
  const bool rolledBack = begun && odbc_RollbackTrans(hdbc) == 1;
  return queried && rolledBack;
}

}  // namespace pavex::faults
