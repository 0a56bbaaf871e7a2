/*
 * Gives the dialog's tests a real dialog over a throwaway database, with no person or screen
 * needed. The fixture puts the database's connection into the dialog and makes the loading owner
 * its event handler, so that requests for fields are noted and then answered from the tables.
 * Library calls, events and message boxes are kept as lines of text that tests compare whole. The
 * trace is one setting for the whole library, so one recorder should live at a time, and the
 * database helpers' own calls land in it too.
 */
#include "fieldconfig/testing/field_test_support.h"

#include <stdlib.h>

#include <filesystem>

#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"

namespace pavex::fieldconfig::testing {
namespace {

using text::fromUtf8;
using text::toUtf8;

// A null pointer becomes the SQL word NULL, and apostrophes are doubled: IT'S gives 'IT''S'.
std::string sqlText(const char* value) {
  if (!value) return "NULL";
  std::string out = "'";
  for (const char* c = value; *c; ++c) out += *c == '\'' ? std::string("''") : std::string(1, *c);
  return out + "'";
}

std::string sqlText(const std::string& value) { return sqlText(value.c_str()); }

std::string tagText(const ui::Variant& tag) {
  return tag.isEmpty() ? std::string("-") : toUtf8(tag.toText());
}

}  // namespace

TestDatabase::TestDatabase() {
  // mkdtemp writes the final name over the X characters, so it needs a buffer of its own that can
  // be changed.
  std::string pattern = (std::filesystem::temp_directory_path() / "fieldconfig-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
  hdbc_ = zvz_Connect(target().c_str());
  EXPECT_GT(hdbc_, 0) << zvz_LastError(0);
  exec("TESK_SYS", "Create Table SMTN(ST01 Text, ST08 Text, ST09 Text, ST10 Text, ST11 Text)");
  exec("TESK_SYS", "Create Table SMCN(SC01 Text, SC02 Text, SC03 Text)");
  exec("TESK_DATA",
       "Create Table XTJS(CL00 Integer Primary Key, CLPS Integer, JS01 Text, JS02 Text, "
       "JS03 Text)");
  // exec() leaves its database selected, here TESK_DATA. Tests start in TESK_SYS, which a save
  // also selects again at its end.
  sysUseDataBase(hdbc_, "TESK_SYS");
}

TestDatabase::~TestDatabase() {
  zvz_Disconnect(hdbc_);
  std::error_code ignored;
  // The form with an error code does not throw, which a destructor must not do; the connection is
  // closed before its files go.
  std::filesystem::remove_all(folder_, ignored);
}

// A failed ASSERT leaves only this function, so the calling helper or test goes on with the
// failure noted.
void TestDatabase::exec(const char* database, const std::string& sql) {
  ASSERT_EQ(sysUseDataBase(hdbc_, database), 1) << database;
  ASSERT_EQ(odbc_ExecSQL(hdbc_, sql.c_str()), 1) << sql << ": " << zvz_LastError(hdbc_);
}

// ASSERT needs a function returning void, so failures are only noted here, and the loop itself
// guards against a statement that did not open. Columns count from 1, and a value must fit the
// buffer with its ending zero.
Rows TestDatabase::query(const char* database, const std::string& sql, int columns) {
  Rows rows;
  EXPECT_EQ(sysUseDataBase(hdbc_, database), 1) << database;
  const std::int32_t hstmt = ExecSQL(hdbc_, sql.c_str());
  EXPECT_GT(hstmt, 0) << sql << ": " << zvz_LastError(hdbc_);
  while (hstmt > 0 && sysBufferTableMoveNext(hstmt)) {
    std::vector<std::string> row;
    for (int c = 1; c <= columns; ++c) {
      std::string buffer(1024, ' ');
      sysBufferTableGetData(hstmt, c, buffer.data());
      row.emplace_back(buffer.c_str());
    }
    rows.push_back(std::move(row));
  }
  odbc_FreeStmtHandle(hstmt);
  return rows;
}

void TestDatabase::addTable(const std::string& table, const char* st08, const char* st09,
                            const char* st10, const char* st11) {
  exec("TESK_SYS", "Insert Into SMTN Values (" + sqlText(table) + ", " + sqlText(st08) + ", " +
                       sqlText(st09) + ", " + sqlText(st10) + ", " + sqlText(st11) + ")");
}

void TestDatabase::addColumn(const std::string& table, const std::string& column,
                             const std::string& description) {
  exec("TESK_SYS", "Insert Into SMCN Values (" + sqlText(table) + ", " + sqlText(column) + ", " +
                       sqlText(description) + ")");
}

void TestDatabase::addStored(int cl00, const std::string& table, const std::string& column,
                             const std::string& description) {
  exec("TESK_DATA", "Insert Into XTJS Values (" + std::to_string(cl00) + ", 0, " + sqlText(table) +
                        ", " + sqlText(column) + ", " + sqlText(description) + ")");
}

// Sorted by CL00, so the order of insertion does not show; a row reads "42 A P P". TESK_SYS is
// selected again, so that looking at the rows between two saves changes nothing for the dialog.
std::vector<std::string> TestDatabase::stored() {
  std::vector<std::string> lines;
  for (const auto& row :
       query("TESK_DATA", "Select CL00, JS01, JS02, JS03 From XTJS Order By CL00", 4)) {
    lines.push_back(row[0] + " " + row[1] + " " + row[2] + " " + row[3]);
  }
  sysUseDataBase(hdbc_, "TESK_SYS");
  return lines;
}

LibraryTrace::LibraryTrace() { zvz_SetTrace(&LibraryTrace::record, this); }

LibraryTrace::~LibraryTrace() { zvz_SetTrace(nullptr, nullptr); }

// Texts are put in brackets and numbers stand bare, as in "odbc_GetMaxNo [CL00] [XTJS]". The
// connection is ignored, so calls on a second one are recorded alike.
void LibraryTrace::record(void* context, std::int32_t, const char* operation,
                          const zvz_TraceArg* args, std::int32_t count) {
  std::string line = operation;
  for (std::int32_t i = 0; i < count; ++i) {
    line += args[i].text ? " [" + std::string(args[i].text) + "]"
                         : " " + std::to_string(args[i].number);
  }
  static_cast<LibraryTrace*>(context)->lines_.push_back(std::move(line));
}

std::vector<std::string> LibraryTrace::only(const std::string& operation) const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    // The space after the name keeps out operations whose longer names merely begin with it; a
    // call without arguments has to match whole.
    if (line == operation || line.rfind(operation + " ", 0) == 0) out.push_back(line);
  }
  return out;
}

void RecordingEvents::add(std::string line) {
  lines.push_back(std::move(line));
  if (onEvent) onEvent();
}

void RecordingEvents::LoadingFields(const std::u16string& MainTableName,
                                    const std::u16string& fldDescription) {
  add("LoadingFields " + toUtf8(MainTableName) + " " + toUtf8(fldDescription));
}

void RecordingEvents::LoadFinishFields(const std::u16string& MainTableName) {
  add("LoadFinishFields " + toUtf8(MainTableName));
}

void RecordingEvents::LoadFinishSelectedFields(const std::u16string& MainTableName) {
  add("LoadFinishSelectedFields " + toUtf8(MainTableName));
}

void RecordingEvents::LoadingSelectedFields(const std::u16string& MainTableName,
                                            const std::u16string& fldDescription) {
  add("LoadingSelectedFields " + toUtf8(MainTableName) + " " + toUtf8(fldDescription));
}

TestPlatform::TestPlatform() : ui::PlatformWrapper(headless_) {
  ui::Desktop::current().setPlatform(this);
}

TestPlatform::~TestPlatform() { ui::Desktop::current().setPlatform(nullptr); }

void TestPlatform::messageBox(ui::Form*, std::u16string_view caption, std::u16string_view text) {
  messages.push_back(toUtf8(caption) + "|" + toUtf8(text));
}

// The hook runs before the close, so a test can still act on or look at the open dialog.
void TestPlatform::idle(ui::Form& form) {
  ++idleCalls;
  if (onIdle) onIdle(form);
  (void)form.requestClose();
  if (form.visible()) form.hide();  // a dialog that refuses to close still ends its loop
}

void LoadingOwner::LoadFields(const std::u16string& MainTableName, std::int16_t lstIndex) {
  lines.push_back("LoadFields " + toUtf8(MainTableName) + " " + std::to_string(lstIndex));
  LoadTableFields(context_, MainTableName, lstIndex);
}

void LoadingOwner::LoadFieldsSet(const std::u16string& MainTableName, std::int16_t lstIndex) {
  lines.push_back("LoadFieldsSet " + toUtf8(MainTableName) + " " + std::to_string(lstIndex));
  LoadSelectedFields(context_, MainTableName, lstIndex, kWithoutRecordId);
}

DialogTest::DialogTest() : dialog_(std::make_shared<FrmSet>()) {
  owner_ = std::make_unique<LoadingOwner>(db_.hdbc(), *dialog_, events_);
  dialog_->setEvents(owner_.get());
  EXPECT_TRUE(dialog_->load().isOk());
  dialog_->setTag(u"");
  dialog_->plngHdbc = db_.hdbc();
}

DialogTest::~DialogTest() {
  // The events are detached first, so that unloading calls no handler of the owner. Without the
  // Tag "Unload" the dialog would only hide.
  dialog_->setEvents(nullptr);
  dialog_->setTag(u"Unload");
  (void)dialog_->unload();
}

int DialogTest::addSystem(const std::u16string& key, const std::u16string& caption) {
  FrmSet& f = *dialog_;
  EXPECT_TRUE(f.tabItem.add(key, caption).isOk());
  int i = 0;
  // Finds the lowest free control index, given ascending indices: 0, 1, 3 gives 2. The template
  // holds 0, so systems start at 1.
  for (int index : f.lstCanChoose.indices()) {
    if (index != i) break;
    ++i;
  }
  EXPECT_TRUE(f.lstCanChoose.load(i).isOk());
  EXPECT_TRUE(f.lstChose.load(i).isOk());
  f.lstCanChoose(i)->move(f.lstCanChoose(0)->rect());
  f.lstChose(i)->move(f.lstChose(0)->rect());
  // Appended as the tab was, so that a tab's position also finds its candidate list.
  f.collectionListView.push_back(f.lstCanChoose.share(i));
  return i;
}

void DialogTest::removeSystem(const std::u16string& key) {
  FrmSet& f = *dialog_;
  const ui::Tab* tab = f.tabItem.findKey(key);
  ASSERT_NE(tab, nullptr);
  const int position = tab->index();
  // The control index can differ from the position: once the first of systems 1, 2, 3 is gone,
  // position 1 holds index 2. Both are read before anything is unloaded.
  const int i = f.collectionListView[position - 1]->index();
  EXPECT_TRUE(f.lstChose.unload(i).isOk());
  EXPECT_TRUE(f.lstCanChoose.unload(i).isOk());
  f.collectionListView.erase(f.collectionListView.begin() + (position - 1));
  EXPECT_TRUE(f.tabItem.removeKey(key).isOk());
}

std::vector<std::string> DialogTest::items(const ui::ListView& list) {
  std::vector<std::string> out;
  for (int p = 1; p <= list.count(); ++p) {
    const ui::ListItem& item = *list.item(p);
    out.push_back(toUtf8(item.key()) + ":" + toUtf8(item.text()) + ":" + tagText(item.tag()) +
                  (item.selected() ? "*" : ""));
  }
  return out;
}

// "A=1" gives key and text A with the number 1 as Tag, a stored field; "X" keeps an Empty Tag. A
// refused key ends the filling.
void DialogTest::fill(ui::ListView& list, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    const std::string key = entry.substr(0, equals);
    ui::ListItem* item = nullptr;
    ASSERT_TRUE(list.add(fromUtf8(key), fromUtf8(key), &item).isOk());
    if (equals != std::string::npos) item->setTag(std::stoi(entry.substr(equals + 1)));
  }
}

}  // namespace pavex::fieldconfig::testing
