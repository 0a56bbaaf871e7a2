/*
 * Checks CatalogSystems on a demo database that is created anew for each test. The tests change
 * the catalog or the picks with SQL and then compare the whole result as one string, so that
 * order, spelling and descriptions all count.
 */
#include "host/tools/catalog_systems.h"

#include <gtest/gtest.h>

#include "host/tools/init_db.h"
#include "host/tools/testing/db_tools_test_support.h"
#include "hostkit/db_connection.h"

namespace pavex::host {
namespace {

std::string Listed(const std::vector<SystemChoice>& systems) {
  std::string text;
  for (const SystemChoice& system : systems) text += system.table + "=" + system.description + ";";
  return text;
}

class CatalogSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string message;
    ASSERT_EQ(InitDatabase(folder_.target(), InitContents::kDemo, &message), InitOutcome::kCreated)
        << message;
    db_ = DbConnection::open(folder_.target(), DbAccess::kReadWrite, &message);
    ASSERT_TRUE(db_) << message;
  }

  std::string Read() {
    std::vector<SystemChoice> systems;
    std::string error;
    EXPECT_TRUE(CatalogSystems(*db_, &systems, &error)) << error;
    return Listed(systems);
  }

  // Selects the database on each call, as the tests also switch to TESK_DATA on the same
  // connection.
  bool Sys(const std::string& sql) { return db_->use("TESK_SYS") && db_->execute(sql); }

  // Declared before the connection and so destroyed after it: the database is closed while its
  // folder object still exists.
  testing::TempFolder folder_;
  std::unique_ptr<DbConnection> db_;
};

TEST_F(CatalogSystemsTest, DemoSystemsInTableOrder) {
  EXPECT_EQ(Read(), "CONTRACT=合同管理;CUSTOMER=客户管理;DOCUMENT=公文管理;MEETING=会议管理;");
}

TEST_F(CatalogSystemsTest, TablesWithoutPicksAreLeftOut) {
  // Covers both ways of having no picks: NOTICE never had any, and MEETING loses its own while its
  // catalog row stays.
  ASSERT_TRUE(Sys("Insert Into SMTN Values ('NOTICE', '通知公告', 'NT00', 'A', 'B', 'C')"));
  ASSERT_TRUE(db_->use("TESK_DATA") && db_->execute("Delete From XTJS Where JS01 = 'MEETING'"));
  EXPECT_EQ(Read(), "CONTRACT=合同管理;CUSTOMER=客户管理;DOCUMENT=公文管理;");
}

TEST_F(CatalogSystemsTest, PicksMatchWhateverTheCaseAndMissingDescriptionsUseTheName) {
  // The description is two blanks, which trim to nothing, so the name stands in for it. The pick
  // is written 'notice', yet the result shows the catalog's 'Notice'.
  ASSERT_TRUE(Sys("Insert Into SMTN Values ('Notice', '  ', 'NT00', 'A', 'B', 'C')"));
  ASSERT_TRUE(db_->use("TESK_DATA") &&
              db_->execute("Insert Into XTJS Values (100, 0, 'notice', 'NT01', '标题')"));
  EXPECT_EQ(
      Read(),
      "CONTRACT=合同管理;CUSTOMER=客户管理;DOCUMENT=公文管理;MEETING=会议管理;Notice=Notice;");
}

TEST_F(CatalogSystemsTest, MissingCatalogIsAnError) {
  // The picks are read first and still succeed, so the error must name the database of the second
  // read.
  ASSERT_TRUE(Sys("Drop Table SMTN"));
  std::vector<SystemChoice> systems;
  std::string error;
  EXPECT_FALSE(CatalogSystems(*db_, &systems, &error));
  EXPECT_NE(error.find("cannot read TESK_SYS"), std::string::npos) << error;
}

}  // namespace
}  // namespace pavex::host
