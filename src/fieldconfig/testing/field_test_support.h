// What the tests of the field configuration share: a real SQLite database
// in a temporary folder with the catalog and settings tables, recorders of
// the loading events and of the library's calls, a platform with a fixed
// clock that records message boxes, and a dialog with systems registered
// the way the component's registry does it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fieldconfig/field_load_events.h"
#include "fieldconfig/field_loader.h"
#include "fieldconfig/frm_set.h"
#include "pavex/ui/platform.h"
#include "zavazaz/zavazaz.h"

namespace pavex::fieldconfig::testing {

using Rows = std::vector<std::vector<std::string>>;

// The name of a table-driven case from its `name`: letters and digits kept,
// everything else '_'.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
    std::string name = row.param.name;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

// A connection to a fresh folder holding TESK_SYS (SMTN, SMCN) and
// TESK_DATA (XTJS with CL00 as its primary key).
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  std::int32_t hdbc() const { return hdbc_; }
  std::string target() const { return "sqlite:" + folder_; }

  // Runs a statement in a database; fails the test when it fails.
  void exec(const char* database, const std::string& sql);
  // Every row of a query in a database, values as UTF-8.
  Rows query(const char* database, const std::string& sql, int columns);

  // Catalog and settings rows. A null column name stands for SQL NULL.
  void addTable(const std::string& table, const char* st08 = "ID00", const char* st09 = "X09",
                const char* st10 = "X10", const char* st11 = "X11");
  void addColumn(const std::string& table, const std::string& column,
                 const std::string& description);
  void addStored(int cl00, const std::string& table, const std::string& column,
                 const std::string& description);
  // XTJS as "CL00 JS01 JS02 JS03" lines, ordered by CL00.
  std::vector<std::string> stored();

 private:
  std::string folder_;
  std::int32_t hdbc_ = 0;
};

// Every call of the database-access library as a line "operation [text] n".
class LibraryTrace {
 public:
  LibraryTrace();
  ~LibraryTrace();
  LibraryTrace(const LibraryTrace&) = delete;
  LibraryTrace& operator=(const LibraryTrace&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // The lines of one operation only.
  std::vector<std::string> only(const std::string& operation) const;
  void clear() { lines_.clear(); }

 private:
  static void record(void* context, std::int32_t hdbc, const char* operation,
                     const zvz_TraceArg* args, std::int32_t count);
  std::vector<std::string> lines_;
};

// The four loading events as lines "Event TABLE [description]"; `onEvent`
// (if set) runs inside every event, after its line is recorded.
class RecordingEvents : public FieldLoadEvents {
 public:
  void LoadingFields(const std::u16string& MainTableName,
                     const std::u16string& fldDescription) override;
  void LoadFinishFields(const std::u16string& MainTableName) override;
  void LoadFinishSelectedFields(const std::u16string& MainTableName) override;
  void LoadingSelectedFields(const std::u16string& MainTableName,
                             const std::u16string& fldDescription) override;

  std::vector<std::string> lines;
  std::function<void()> onEvent;

 private:
  void add(std::string line);
};

// A headless platform whose clock stands still (seconds since midnight)
// and that records every message box as "CAPTION|TEXT". A modal loop that
// runs out of input presses the form's close box.
class TestPlatform : public ui::PlatformWrapper {
 public:
  TestPlatform();
  ~TestPlatform() override;  // hands the desktop back to its own platform

  float timeOfDay() override { return seconds; }
  void messageBox(ui::Form* owner, std::u16string_view caption, std::u16string_view text) override;

  float seconds = 1000.0f;
  std::vector<std::string> messages;
  int idleCalls = 0;
  // Runs when a modal loop runs out of input, before the close box.
  std::function<void(ui::Form&)> onIdle;

 private:
  void idle(ui::Form& form) override;
  ui::HeadlessPlatform headless_;
};

// The dialog's owner as the component is: it answers LoadFields and
// LoadFieldsSet with the loads, and records them as "LoadFields KEY i".
class LoadingOwner : public FrmSetEvents {
 public:
  LoadingOwner(std::int32_t hdbc, FrmSet& frmSet, FieldLoadEvents& events)
      : context_{hdbc, frmSet, events} {}
  void LoadFields(const std::u16string& MainTableName, std::int16_t lstIndex) override;
  void LoadFieldsSet(const std::u16string& MainTableName, std::int16_t lstIndex) override;
  const FieldLoadContext& context() const { return context_; }

  std::vector<std::string> lines;

 private:
  FieldLoadContext context_;
};

// A loaded dialog on the test database with its owner, and the registry's
// way of adding and removing systems.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // Registers a system: a tab (Key, Caption), the pair at the lowest free
  // control index placed where the templates stand, and its entry in
  // collectionListView. Returns the control index.
  int addSystem(const std::u16string& key, const std::u16string& caption);
  void removeSystem(const std::u16string& key);

  ui::ListView& canChoose(int i) { return *dialog_->lstCanChoose(i); }
  ui::ListView& chose(int i) { return *dialog_->lstChose(i); }
  // A list as "KEY:TEXT:TAG" entries (TAG "-" for Empty), with "*" after a
  // selected item's entry.
  static std::vector<std::string> items(const ui::ListView& list);
  // Fills a list with items KEY (text = KEY) tagged Empty or by a number
  // ("A", "B=2": key B with Tag 2).
  static void fill(ui::ListView& list, const std::vector<std::string>& entries);

  TestPlatform platform_;
  TestDatabase db_;
  RecordingEvents events_;
  std::shared_ptr<FrmSet> dialog_;
  std::unique_ptr<LoadingOwner> owner_;
};

}  // namespace pavex::fieldconfig::testing
