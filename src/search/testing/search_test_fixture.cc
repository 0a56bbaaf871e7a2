/*
 * Runs the search code against real SQLite files in a temporary folder and turns what it does into
 * plain strings that tests can compare. Two recorders work side by side: the host writes search
 * events to its lines, and a trace hook writes library calls to trace_. The base constructor
 * connects, empties the dialog's registry and creates the tables before it installs the hook; the
 * derived one then adds rows and systems. search() and narrow() share results_ and host_, so
 * narrowing works on the rows that the last search left. The destructor takes the hook away first
 * and deletes the folder last.
 */
#include "search/testing/search_test_fixture.h"

#include <stdlib.h>

#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"
#include "search/progress_window.h"
#include "zavazaz/zavazaz.h"

namespace pavex::search::testing {

std::string utf8(const std::u16string& text) { return text::toUtf8(text); }

void RecordingHost::record(std::string line) {
  lines.push_back(line);
  // The line is already stored when the handler runs, so a handler can look at lines or cancel the
  // search from inside the event.
  if (handler) handler(line);
}

void RecordingHost::cancelSearching() {
  // The flag that the run polls through cancelled() is set only if the window agreed to unload.
  if (UnloadProgressWindow(frmSt)) mblnCancelled = true;
}

std::shared_ptr<progress::FrmState> RecordingHost::openProgressWindow() {
  return OpenProgressWindow(&frmSt, this);
}

void RecordingHost::UnloadWindow() {
  // Pushed directly and not through record(), so the handler does not run for this line.
  lines.push_back("UnloadWindow");
  ProgressWindowUnloaded(&frmSt);
}

void RecordingHost::StartSearchMainTable(const std::u16string& SystemDescript,
                                         const std::u16string& MainTableName) {
  record("StartSearchMainTable " + utf8(SystemDescript) + " " + utf8(MainTableName));
}

void RecordingHost::SearchInfo(bool newRecord, const std::u16string& FieldName,
                               const std::u16string& fldDescription,
                               const std::u16string& FieldValue) {
  record(std::string("SearchInfo ") + (newRecord ? "true " : "false ") + utf8(FieldName) + " " +
         utf8(fldDescription) + " " + utf8(FieldValue));
}

void RecordingHost::LoadingFields(const std::u16string& MainTableName,
                                  const std::u16string& fldDescription) {
  record("LoadingFields " + utf8(MainTableName) + " " + utf8(fldDescription));
}

void RecordingHost::LoadFinishFields(const std::u16string& MainTableName) {
  record("LoadFinishFields " + utf8(MainTableName));
}

void RecordingHost::LoadFinishSelectedFields(const std::u16string& MainTableName) {
  record("LoadFinishSelectedFields " + utf8(MainTableName));
}

void RecordingHost::LoadingSelectedFields(const std::u16string& MainTableName,
                                          const std::u16string& fldDescription) {
  record("LoadingSelectedFields " + utf8(MainTableName) + " " + utf8(fldDescription));
}

namespace {

// CONTEXT is the vector given to zvz_SetTrace. Arguments with a null text are left out, so
// positions in texts count only the others: null, "A", "B" puts "A" at 0.
void traceCall(void* context, std::int32_t, const char* operation, const zvz_TraceArg* args,
               std::int32_t argCount) {
  TracedCall call{operation, {}};
  for (std::int32_t i = 0; i < argCount; ++i) {
    if (args[i].text) call.texts.emplace_back(args[i].text);
  }
  static_cast<std::vector<TracedCall>*>(context)->push_back(std::move(call));
}

}  // namespace

SearchFixture::SearchFixture() {
  // mkdtemp overwrites the six X in place, so it needs a writable string, which afterwards holds
  // the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "pavex-search-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  dir_ = pattern;
  hdbc_ = zvz_Connect(("sqlite:" + dir_.string()).c_str());
  // Googletest's fatal ASSERT macros cannot be used in a constructor, so a failed check here is
  // reported and construction goes on.
  EXPECT_GT(hdbc_, 0) << zvz_LastError(0);
  setKind(1);

  frmSet_ = std::make_shared<fieldconfig::FrmSet>();
  EXPECT_TRUE(frmSet_->load().isOk());
  frmSet_->plngHdbc = hdbc_;
  while (frmSet_->tabItem.count() > 0) EXPECT_TRUE(frmSet_->tabItem.remove(1).isOk());
  exec("TESK_SYS", {"CREATE TABLE SMTN(ST01 TEXT, ST08 TEXT, ST09 TEXT, ST10 TEXT, ST11 TEXT)",
                    "CREATE TABLE SMCN(SC01 TEXT, SC02 TEXT, SC03 TEXT)"});
  exec("TESK_DATA", {"CREATE TABLE XTJS(CL00 INTEGER PRIMARY KEY, CLPS INTEGER, JS01 TEXT, "
                     "JS02 TEXT, JS03 TEXT)"});
  // Installed after the tables exist, which keeps their creation out of the trace. The library now
  // holds a pointer to trace_, so the hook must go before this object does.
  zvz_SetTrace(traceCall, &trace_);
}

SearchFixture::~SearchFixture() {
  // From here on teardown calls are not recorded, and no pointer to trace_ outlives it.
  zvz_SetTrace(nullptr, nullptr);
  for (const std::shared_ptr<ui::Form>& form : ui::Desktop::current().openForms()) {
    if (form->name() == u"frmState") {
      // Detached from its events first, so that unloading a leftover window does not report back
      // to host_.
      static_cast<progress::FrmState&>(*form).setEvents(nullptr);
      (void)form->unload();
    }
  }
  frmSet_->setTag(u"Unload");
  (void)frmSet_->unload();
  // The dialog holds this handle in plngHdbc, so it is unloaded before the connection closes; the
  // database files are deleted only after that.
  zvz_Disconnect(hdbc_);
  // With an error code remove_all reports a failed deletion there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// Stops at the first failing statement, and then the later ones are not run and DATABASE stays
// selected. On success TESK_SYS is selected again.
void SearchFixture::exec(const char* database, std::initializer_list<std::string> statements) {
  ASSERT_EQ(sysUseDataBase(hdbc_, database), 1);
  for (const std::string& sql : statements) {
    ASSERT_EQ(odbc_ExecSQL(hdbc_, sql.c_str()), 1) << sql << ": " << zvz_LastError(hdbc_);
  }
  ASSERT_EQ(sysUseDataBase(hdbc_, "TESK_SYS"), 1);
}

void SearchFixture::addSystem(const std::u16string& key, const std::u16string& caption) {
  fieldconfig::FrmSet& f = *frmSet_;
  ASSERT_TRUE(f.tabItem.add(key, caption).isOk());
  // Finds the first gap, which relies on indices() being in ascending order: 0, 1, 3 gives 2, and
  // 0, 1 gives 2 as well.
  int index = 0;
  for (int used : f.lstCanChoose.indices()) {
    if (used != index) break;
    ++index;
  }
  ASSERT_TRUE(f.lstCanChoose.load(index).isOk());
  ASSERT_TRUE(f.lstChose.load(index).isOk());
  f.lstChose(index)->setTag(u"");
  f.lstCanChoose(index)->setTag(u"");
  // Entry n - 1 here belongs to the tab at position n; removeSystem depends on that pairing.
  f.collectionListView.push_back(f.lstCanChoose.share(index));
}

void SearchFixture::removeSystem(const std::u16string& key) {
  fieldconfig::FrmSet& f = *frmSet_;
  const ui::Tab* tab = f.tabItem.findKey(key);
  ASSERT_NE(tab, nullptr);
  // Position and list index are read before anything is removed. They can differ: with pairs 0 and
  // 1, removing the first system leaves the tab at position 1 with pair 1.
  const int position = tab->index();
  const int index = f.collectionListView[position - 1]->index();
  ASSERT_TRUE(f.lstChose.unload(index).isOk());
  ASSERT_TRUE(f.lstCanChoose.unload(index).isOk());
  f.collectionListView.erase(f.collectionListView.begin() + (position - 1));
  ASSERT_TRUE(f.tabItem.removeKey(key).isOk());
}

// The library's flag and the kind handed to SearchSystem are set together so that they cannot
// disagree.
void SearchFixture::setKind(std::int32_t kind) {
  kind_ = kind;
  zvz_SetDbsFlag(kind);
}

void SearchFixture::search(const std::u16string& phrase) {
  outcome_ = SearchSystem(SearchRunContext{hdbc_, kind_, *frmSet_, *results_, host_}, phrase);
}

Status SearchFixture::narrow(const std::u16string& phrase) {
  return SearchInResult(*results_, host_, phrase);
}

std::vector<TracedCall> SearchFixture::calls(const std::string& operation) const {
  std::vector<TracedCall> out;
  for (const TracedCall& call : trace_) {
    if (call.operation == operation) out.push_back(call);
  }
  return out;
}

std::vector<std::string> SearchFixture::selections() const {
  std::vector<std::string> out;
  // at(0) throws if a traced selection carried no text, rather than reading past the end.
  for (const TracedCall& call : calls("sysUseDataBase")) out.push_back(call.texts.at(0));
  return out;
}

std::vector<std::string> SearchFixture::rows() const {
  std::vector<std::string> out;
  // Rows are numbered from 1. An empty sub value keeps its separator: text "A", tag "B" and subs
  // "", "c" give "A|B||c".
  for (int p = 1; p <= results_->count(); ++p) {
    const ResultRow row = results_->row(p);
    std::string line = utf8(row.text) + "|" + utf8(row.tag);
    for (const std::u16string& sub : row.sub) line += "|" + utf8(sub);
    out.push_back(line);
  }
  return out;
}

bool SearchFixture::progressWindowOpen() {
  for (const std::shared_ptr<ui::Form>& form : ui::Desktop::current().openForms()) {
    if (form->name() == u"frmState" && form->loaded()) return true;
  }
  return false;
}

TwoSystemsFixture::TwoSystemsFixture() {
  // Puts the match at characters 1101 and 1102 of its value.
  const std::string longBlanks(1100, ' ');
  exec("TESK_SYS", {"INSERT INTO SMTN VALUES('CONTRACT', 'CT00', 'X9', 'X10', 'X11'), "
                    "('DOC', 'DC00', 'X9', 'X10', 'X11')"});
  // 'party' differs from the column PARTY only in case, which SQLite ignores in column names. D2
  // and D3 tell a literal percent sign from a wildcard: LIKE '%50%%' matches both, the plain text
  // "50%" only D2.
  exec("TESK_DATA",
       {"INSERT INTO XTJS VALUES(1, 0, 'CONTRACT', 'TITLE', '标题'), "
        "(2, 0, 'CONTRACT', 'party', '对方'), (3, 0, 'DOC', 'NAME', '名称')",
        "CREATE TABLE CONTRACT(CT00 TEXT, TITLE TEXT, PARTY TEXT)",
        // A match cut off by the fetch buffer leaves a record without values.
        "INSERT INTO CONTRACT VALUES('C1', '合作协议', '甲方'), ('C2', '采购', '无关'), "
        "(NULL, '" +
            longBlanks + "合作', NULL), ('C4', '   ', '合作伙伴')",
        "CREATE TABLE DOC(DC00 TEXT, NAME TEXT)",
        "INSERT INTO DOC VALUES('D1', '合作备忘录'), ('D2', '50%折扣'), ('D3', '500台')"});
  addSystem(u"CONTRACT", u"合同");
  addSystem(u"DOC", u"文档");
  // The hook was already installed when the rows above were inserted, so their calls are dropped
  // here.
  trace_.clear();
}

}  // namespace pavex::search::testing
