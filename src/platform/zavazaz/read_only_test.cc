// Connections that only read: nothing in the folder changes, also on a
// folder that cannot be written.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "testing/test_support.h"

namespace zavazaz::testing {
namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot TakeSnapshot(const std::string& folder) {
  Snapshot files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

int32_t ConnectReadOnly(const std::string& target) {
  return zvz_ConnectMode(target.c_str(), ZVZ_MODE_READ_ONLY);
}

// Databases as a read-write connection leaves them (WAL mode, closed), with a
// row in each.
void MakeDatabases(const TempFolder& folder) {
  const int32_t hdbc = zvz_Connect(folder.target().c_str());
  ASSERT_GT(hdbc, 0) << zvz_LastError(0);
  for (const char* database : {"TESK_SYS", "TESK_DATA"}) {
    ASSERT_EQ(sysUseDataBase(hdbc, database), 1);
    ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table T(A)"), 1) << zvz_LastError(hdbc);
    const std::string insert = std::string("Insert Into T Values ('") + database + "')";
    ASSERT_EQ(odbc_ExecSQL(hdbc, insert.c_str()), 1) << zvz_LastError(hdbc);
  }
  zvz_Disconnect(hdbc);
}

// Reads T of both databases on HDBC; "" when something failed.
std::string ReadBoth(int32_t hdbc) {
  std::string seen;
  for (const char* database : {"TESK_SYS", "TESK_DATA"}) {
    if (sysUseDataBase(hdbc, database) != 1) return "";
    const int32_t hstmt = ExecSQL(hdbc, "Select A From T");
    if (hstmt <= 0 || !sysBufferTableMoveNext(hstmt)) return "";
    seen += fetch(hstmt, 1) + ";";
    odbc_FreeStmtHandle(hstmt);
  }
  return seen;
}

TEST(ReadOnlyTest, ReadsAndRefusesEveryWriteAndChangesNoFile) {
  TempFolder folder;
  MakeDatabases(folder);
  const Snapshot before = TakeSnapshot(folder.path());
  const int32_t hdbc = ConnectReadOnly(folder.target());
  ASSERT_GT(hdbc, 0) << zvz_LastError(0);
  EXPECT_EQ(ReadBoth(hdbc), "TESK_SYS;TESK_DATA;");
  for (const char* write : {"Insert Into T Values ('x')", "Create Table U(A)", "Delete From T",
                            "PRAGMA journal_mode=DELETE"}) {
    EXPECT_EQ(odbc_ExecSQL(hdbc, write), 0) << write;
  }
  EXPECT_EQ(odbc_BeginTrans(hdbc), 1);  // a transaction of reads is fine
  EXPECT_EQ(odbc_ExecSQL(hdbc, "Insert Into T Values ('x')"), 0);
  EXPECT_EQ(odbc_RollbackTrans(hdbc), 1);
  zvz_Disconnect(hdbc);
  Snapshot after = TakeSnapshot(folder.path());
  // SQLite's shared index of a WAL database, which any reader may make.
  for (const char* index :
       {"TESK_SYS.db-shm", "TESK_SYS.db-wal", "TESK_DATA.db-shm", "TESK_DATA.db-wal"}) {
    if (after.count(index) && !before.count(index)) after.erase(index);
  }
  EXPECT_EQ(after, before);
}

struct RefusedCase {
  const char* name;
  std::vector<const char*> files;  // made in the folder; an empty list: no folder
  const char* named;               // what the error names
};

TEST(ReadOnlyTest, CreatesNothingAndNamesWhatIsMissing) {
  const RefusedCase cases[] = {
      {"no folder", {}, "db/nested"},
      {"empty folder", {"NOTES.txt"}, "TESK_SYS.db"},
      {"no data database", {"TESK_SYS.db"}, "TESK_DATA.db"},
      {"no system database", {"TESK_DATA.db"}, "TESK_SYS.db"},
  };
  for (const RefusedCase& c : cases) {
    TempFolder folder;
    std::string path = folder.path() + "/db";
    if (c.files.empty()) {
      path += "/nested";
    } else {
      fs::create_directory(path);
      for (const char* file : c.files) std::ofstream(path + "/" + file);
    }
    const Snapshot before = c.files.empty() ? Snapshot() : TakeSnapshot(path);
    EXPECT_EQ(ConnectReadOnly("sqlite:" + path), 0) << c.name;
    EXPECT_NE(std::string(zvz_LastError(0)).find(c.named), std::string::npos)
        << c.name << ": " << zvz_LastError(0);
    if (c.files.empty()) {
      EXPECT_FALSE(fs::exists(path)) << c.name;
    } else {
      EXPECT_EQ(TakeSnapshot(path), before) << c.name;
    }
  }
}

TEST(ReadOnlyTest, AnEmptyFileStaysEmpty) {
  TempFolder folder;
  std::ofstream(folder.path() + "/TESK_SYS.db");
  std::ofstream(folder.path() + "/TESK_DATA.db");
  const int32_t hdbc = ConnectReadOnly(folder.target());
  ASSERT_GT(hdbc, 0) << zvz_LastError(0);
  EXPECT_EQ(ExecSQL(hdbc, "Select A From T"), 0);
  zvz_Disconnect(hdbc);
  EXPECT_EQ(fs::file_size(folder.path() + "/TESK_SYS.db"), 0u);
  EXPECT_EQ(fs::file_size(folder.path() + "/TESK_DATA.db"), 0u);
}

// The file at fault is the one named, in either mode, whichever it is.
TEST(ReadOnlyTest, ADamagedDatabaseIsNamed) {
  for (const char* damaged : {"TESK_SYS.db", "TESK_DATA.db"}) {
    for (const int32_t mode : {ZVZ_MODE_READ_WRITE, ZVZ_MODE_READ_ONLY}) {
      TempFolder folder;
      MakeDatabases(folder);
      std::ofstream(folder.path() + "/" + damaged, std::ios::trunc)
          << "this is not a database, not at all, not even a little bit";
      EXPECT_EQ(zvz_ConnectMode(folder.target().c_str(), mode), 0) << damaged;
      const std::string error = zvz_LastError(0);
      EXPECT_NE(error.find(folder.path() + "/" + damaged), std::string::npos)
          << damaged << " mode " << mode << ": " << error;
    }
  }
}

TEST(ReadOnlyTest, AnUnknownModeIsRefused) {
  TempFolder folder;
  EXPECT_EQ(zvz_ConnectMode(folder.target().c_str(), 7), 0);
  EXPECT_NE(std::string(zvz_LastError(0)).find("mode"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// A folder of WAL databases that cannot be written (read-only media, another
// user's folder): read in a child process that cannot write it, as an
// ordinary user when the test runs as root.
TEST(ReadOnlyTest, ReadsAFolderThatCannotBeWritten) {
  TempFolder folder;
  MakeDatabases(folder);
  const Snapshot before = TakeSnapshot(folder.path());
  for (const auto& [name, bytes] : before) {
    ASSERT_EQ(chmod((folder.path() + "/" + name).c_str(), 0444), 0);
  }
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    const int32_t hdbc = ConnectReadOnly(folder.target());
    if (hdbc <= 0) _exit(4);
    const bool read = ReadBoth(hdbc) == "TESK_SYS;TESK_DATA;";
    const bool refused = odbc_ExecSQL(hdbc, "Insert Into T Values ('x')") == 0;
    zvz_Disconnect(hdbc);
    _exit(read && refused ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no ordinary user, 4: no connection, 5: no read";
  EXPECT_EQ(TakeSnapshot(folder.path()), before);
}

}  // namespace
}  // namespace zavazaz::testing
