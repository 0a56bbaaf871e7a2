/*
 * Writes the tables that the fault sweeps search, and puts them back for each run behind the
 * SweepDatabase interface. The SQLite class fills a folder once, and freshRun copies it over the
 * run folder, which stored() then reads, so freshRun has to come first. The server class keeps one
 * connection from construction to destruction and remakes only XTJS between runs. Both fill their
 * tables through writeFixture. Failed statements are recorded by EXPECT without stopping, so the
 * steps after them still run.
 */
#include "sweep_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "hostkit/stored_tables.h"
#include "zavazaz/zavazaz.h"

namespace pavex::faults {
namespace {

// The searched tables and the catalog. Every stored pick is a column of the
// catalog, so that a load takes each of them.
constexpr const char* kSearchedTables[] = {"HT", "WJ", "HY"};
// The statements run in this order, so each Create Table has to stay ahead of the Insert that
// fills it. The rows set picked columns against unpicked ones: 北京 stands in HTMC or HTDW for
// contracts 1 and 2, but for contract 3 only in HTBZ, which kStoredPicks leaves out. In the same
// way document 2 has it only in WJZW.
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
// The stored picks, which every run starts from.
constexpr char kStoredPicks[] =
    "Insert Into TESK_DATA.XTJS Values (1, 0, 'HT', 'HTMC', '合同名称'), "
    "(2, 0, 'HT', 'HTDW', '签约单位'), (5, 0, 'WJ', 'WJBT', '标题'), "
    "(7, 0, 'HY', 'HYZT', '主题'), (8, 0, 'HY', 'HYDD', '地点')";

void exec(std::int32_t hdbc, const std::string& sql) {
  EXPECT_EQ(odbc_ExecSQL(hdbc, sql.c_str()), 1) << sql << ": " << zvz_LastError(hdbc);
}

std::int32_t connectSide(const std::string& target) {
  const std::int32_t hdbc = zvz_ConnectSide(target.c_str());
  EXPECT_GT(hdbc, 0) << zvz_LastError(0);
  return hdbc;
}

// The create statement runs as it stands, in whatever database is current, so the switch to
// table.database must come before it. The connection stays on that database afterwards.
void createTable(std::int32_t hdbc, const host::TableDefinition& table) {
  exec(hdbc, "Drop Table If Exists " + table.database + "." + table.name);
  EXPECT_EQ(sysUseDataBase(hdbc, table.database.c_str()), 1) << zvz_LastError(hdbc);
  exec(hdbc, table.createStatement);
}

// The stored tables come first because the fixture statements insert into SMTN and SMCN without
// creating them. The searched tables are dropped because their plain Create Table would fail on
// one left by an earlier run.
void writeFixture(std::int32_t hdbc) {
  for (const host::TableDefinition& table : host::StoredTables()) createTable(hdbc, table);
  for (const char* table : kSearchedTables) {
    exec(hdbc, std::string("Drop Table If Exists TESK_DATA.") + table);
  }
  for (const char* sql : kFixtureStatements) exec(hdbc, sql);
  exec(hdbc, kStoredPicks);
}

void dropFixture(std::int32_t hdbc) {
  for (const host::TableDefinition& table : host::StoredTables()) {
    exec(hdbc, "Drop Table If Exists " + table.database + "." + table.name);
  }
  for (const char* table : kSearchedTables) {
    exec(hdbc, std::string("Drop Table If Exists TESK_DATA.") + table);
  }
}

std::string text(std::int32_t hstmt, int column) {
  std::string buffer(1024, ' ');
  (void)sysBufferTableGetData(hstmt, column, buffer.data());
  // Going through c_str() cuts the text at its first NUL, which drops the rest of the 1024 filler
  // blanks.
  return buffer.c_str();
}

using Rows = std::vector<std::vector<std::string>>;

// Every row of a query, `columns` values each.
Rows query(std::int32_t hdbc, const char* sql, int columns) {
  Rows rows;
  const std::int32_t hstmt = ExecSQL(hdbc, sql);
  EXPECT_GT(hstmt, 0) << sql << ": " << zvz_LastError(hdbc);
  // A failed query skips the loop and gives no rows, just like an empty result; only the recorded
  // failure tells them apart. Columns count from 1 here, but from 0 in the row returned.
  while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int column = 1; column <= columns; ++column) row.push_back(text(hstmt, column));
  }
  (void)odbc_FreeStmtHandle(hstmt);
  return rows;
}

// The same on a connection of its own.
Rows queryAside(const std::string& target, const char* sql, int columns) {
  const std::int32_t hdbc = connectSide(target);
  Rows rows = query(hdbc, sql, columns);
  zvz_Disconnect(hdbc);
  return rows;
}

// Each row needs at least five values, in the column order of kSettingsQuery.
std::vector<SettingsRow> settingsRows(const Rows& rows) {
  std::vector<SettingsRow> settings;
  for (const std::vector<std::string>& row : rows) {
    settings.push_back({row[0], row[1], row[2], row[3], row[4]});
  }
  return settings;
}

constexpr char kSettingsQuery[] =
    "Select CL00, CLPS, JS01, JS02, JS03 From TESK_DATA.XTJS Order By CL00";

}  // namespace

SqliteSweepDatabase::SqliteSweepDatabase(std::filesystem::path runFolder)
    : folder_(std::filesystem::temp_directory_path() /
              ("pavex-fault-fixture-" + std::to_string(::getpid()))),
      runFolder_(std::move(runFolder)) {
  // Clears what an earlier process with the same id may have left.
  std::filesystem::remove_all(folder_);
  const std::int32_t hdbc = zvz_Connect(target().c_str());
  EXPECT_GT(hdbc, 0) << zvz_LastError(0);
  writeFixture(hdbc);
  // Closed before any freshRun, so that the folder is copied with no connection of the fixture
  // still writing to it.
  zvz_Disconnect(hdbc);
}

SqliteSweepDatabase::~SqliteSweepDatabase() {
  std::filesystem::remove_all(folder_);
  std::filesystem::remove_all(runFolder_);
}

std::vector<SettingsRow> SqliteSweepDatabase::stored() {
  return settingsRows(queryAside("sqlite:" + runFolder_.string(), kSettingsQuery, 5));
}

std::string SqliteSweepDatabase::freshRun() {
  // Without this the copy would fail on files that already exist. On the first run there may be
  // nothing to remove, which is no error.
  std::filesystem::remove_all(runFolder_);
  std::filesystem::copy(folder_, runFolder_, std::filesystem::copy_options::recursive);
  return "sqlite:" + runFolder_.string();
}

// hdbc_ is opened from the member target_, as the parameter has been moved from by then; target_
// must therefore stay declared before hdbc_.
ServerSweepDatabase::ServerSweepDatabase(std::string target)
    : target_(std::move(target)), hdbc_(connectSide(target_)) {
  writeFixture(hdbc_);
}

ServerSweepDatabase::~ServerSweepDatabase() {
  dropFixture(hdbc_);
  zvz_Disconnect(hdbc_);
}

std::string ServerSweepDatabase::freshRun() {
  // Made anew rather than emptied: a server may store new rows where it
  // freed old ones, and the loads read the settings table in stored order.
  for (const host::TableDefinition& table : host::StoredTables()) {
    if (table.name == "XTJS") createTable(hdbc_, table);
  }
  exec(hdbc_, kStoredPicks);
  return target_;
}

std::vector<SettingsRow> ServerSweepDatabase::stored() {
  return settingsRows(query(hdbc_, kSettingsQuery, 5));
}

Columns CatalogColumns(const std::string& target) {
  Columns columns;
  for (const std::vector<std::string>& row :
       queryAside(target, "Select SC01, SC02 From TESK_SYS.SMCN", 2)) {
    // Groups the names by table and drops duplicates: HT gives HTBZ, HTDW and HTMC.
    columns[row[0]].insert(row[1]);
  }
  return columns;
}

bool ConnectionWorks(std::int32_t hdbc) {
  const std::int32_t hstmt = ExecSQL(hdbc, "Select Count(*) From SMTN");
  // The count is 3 because the fixture registers three systems in SMTN. A failed statement is
  // neither stepped nor read.
  const bool queried = hstmt > 0 && sysBufferTableMoveNext(hstmt) != 0 && text(hstmt, 1) == "3";
  (void)odbc_FreeStmtHandle(hstmt);
  // Tried even when the query failed, and rolled back at once so that no transaction stays open on
  // the caller's connection.
  const bool begun = odbc_BeginTrans(hdbc) == 1;
  const bool rolledBack = begun && odbc_RollbackTrans(hdbc) == 1;
  return queried && rolledBack;
}

}  // namespace pavex::faults
