// SearchSystem: one phrase against every registered system, in tab order.
#include <memory>
#include <string>

#include "dbaccess/fetch_buffer.h"
#include "dbaccess/library.h"
#include "dbaccess/names.h"
#include "dbaccess/query_progress.h"
#include "dbaccess/sql_text.h"
#include "fieldconfig/field_loader.h"
#include "pavex/ui/desktop.h"
#include "search/query_builder.h"
#include "search/search_run.h"
#include "search/searched_system.h"
#include "search/stop_flag.h"

namespace pavex::search {
namespace {

using dbaccess::Library;

// Whether every name that would stand bare in the system's statement (the
// table, the chosen columns) is a plain identifier. A system with any other
// name is not queried: names come from the host and from the settings table,
// which every database user can write.
bool namesArePlain(const ui::ListView& chosenList) {
  if (!dbaccess::isPlainIdentifier(chosenList.tag())) return false;
  for (int i = 1; i <= chosenList.count(); ++i) {
    if (!dbaccess::isPlainIdentifier(chosenList.item(i)->key())) return false;
  }
  return true;
}

Status systemGone() {
  return Status::error(ErrorCode::kElementNotFound,
                       "the system being searched is no longer registered");
}

class SearchRun final : private dbaccess::QueryListener {
 public:
  SearchRun(const SearchRunContext& context, std::u16string phrase)
      : context_(context), phrase_(std::move(phrase)) {}

  void execute();

 private:
  Status openProgressWindow();
  Status searchEveryTab();
  // Searches the system of the tab at `position`; *next is the position of
  // the tab that follows it once it is done.
  Status searchTab(int position, int* next);
  Status fetchRows(SearchedSystem& system);
  // Processes pending messages, then advances the spinner unless the run is
  // to stop. Returns whether the run goes on.
  bool yieldToMessages();
  // While the run's query waits on the database: the same as before a value,
  // so that the window turns and a stop interrupts the query.
  bool queryGoesOn() override { return yieldToMessages(); }
  // Makes the library CALL with the run listening to its query. Only the
  // run's own query and moves are listened to: statements of the host's
  // handlers on the same connection are never interrupted.
  template <typename LibraryCall>
  std::int32_t watched(LibraryCall call) {
    const dbaccess::WatchedQuery watch(context_.hdbc, *this);
    return call();
  }
  // Fails once the system being searched has been removed (by a handler or a
  // message): its tab gone, or its chosen list no longer the one searched.
  // Its tab is looked for first where it was found last (tabPosition_).
  Status stillRegistered(const std::u16string& key);
  void end();
  void errorPath();
  // Selects "TESK_SYS" again, except under kind 2 and once cancelled.
  void backToSystemDatabase();
  void closeProgressWindow();

  const SearchRunContext& context_;
  const std::u16string phrase_;
  // The desktop of the run's thread, whose messages it processes before
  // every value, and the thread's stop flag, read as often: both kept.
  ui::Desktop& desktop_ = ui::Desktop::current();
  const bool& stopped_ = gblnSearchStopped();
  std::shared_ptr<progress::FrmState> window_;
  dbaccess::Statement statement_;
  std::shared_ptr<ui::ListView> chosenList_;
  int tabPosition_ = 0;  // of the system being searched, when last seen
  dbaccess::FetchBuffer buffer_;
};

void SearchRun::execute() {
  context_.results.clear();
  if (context_.frmSet.tabItem.count() == 0) return;
  gblnSearchStopped() = false;
  if (Status s = openProgressWindow(); !s.isOk()) return errorPath();
  if (context_.dbsKind != dbaccess::kDbsKindWithoutSelection) {
    Library::useDatabase(context_.hdbc, dbaccess::kDataDatabase);
  }
  if (!stopped_) {
    if (Status s = searchEveryTab(); !s.isOk()) return errorPath();
  }
  end();
}

Status SearchRun::openProgressWindow() {
  window_ = context_.host.openProgressWindow();
  if (!window_ || !window_->loaded()) {
    return Status::error(ErrorCode::kObjectNotLoaded, "no progress window");
  }
  ui::SetWindowPos(window_->hwnd(), ui::HWND_TOPMOST, 0, 0, 0, 0,
                   ui::SWP_NOSIZE | ui::SWP_NOMOVE | ui::SWP_NOACTIVATE | ui::SWP_SHOWWINDOW);
  ui::ShowWindow(window_->hwnd(), ui::SW_SHOW);
  return Status::ok();
}

bool SearchRun::yieldToMessages() {
  desktop_.processPendingMessages();
  if (stopped_) return false;
  if (progress::FrmState* window = context_.host.progressWindow()) window->RefreshImage();
  return true;
}

Status SearchRun::stillRegistered(const std::u16string& key) {
  // Keys are unique, so the tab at the old position is the one when its key is.
  const ui::Tab* tab = context_.frmSet.tabItem.tab(tabPosition_);
  if (!tab || tab->key() != key) tab = context_.frmSet.tabItem.findKey(key);
  if (!tab || !chosenList_->loaded()) return systemGone();
  tabPosition_ = tab->index();
  const int index = context_.frmSet.controlIndexAt(tab->index());
  if (index < 1 || context_.frmSet.lstChose(index) != chosenList_.get()) return systemGone();
  return Status::ok();
}

Status SearchRun::searchEveryTab() {
  // Tabs are visited by position, so that systems a handler adds are reached
  // and systems it removes are not.
  for (int position = 1; position <= context_.frmSet.tabItem.count();) {
    if (!yieldToMessages()) break;
    if (!context_.frmSet.tabItem.tab(position)) break;  // removed meanwhile
    int next = position + 1;
    if (Status s = searchTab(position, &next); !s.isOk()) return s;
    if (stopped_) break;
    position = next;
  }
  return Status::ok();
}

Status SearchRun::searchTab(int position, int* next) {
  fieldconfig::FrmSet& frmSet = context_.frmSet;
  const ui::Tab& tab = *frmSet.tabItem.tab(position);
  SearchedSystem system(tab.caption(), tab.key());
  tabPosition_ = position;
  const int index = frmSet.controlIndexAt(position);
  chosenList_ = index >= 1 ? frmSet.lstChose.share(index) : nullptr;
  if (!chosenList_) return systemGone();

  context_.host.StartSearchMainTable(system.caption(), system.key());
  if (Status s = stillRegistered(system.key()); !s.isOk()) return s;
  fieldconfig::LoadSelectedFields(
      fieldconfig::FieldLoadContext{context_.hdbc, frmSet, context_.host}, system.key(),
      static_cast<std::int16_t>(index), fieldconfig::kWithRecordId);
  if (Status s = stillRegistered(system.key()); !s.isOk()) return s;
  Library::useDatabase(context_.hdbc, dbaccess::kDataDatabase);

  if (chosenList_->count() > 0 && namesArePlain(*chosenList_)) {
    std::u16string sql;
    if (Status s = BuildSearchSql(phrase_, *chosenList_, context_.dbsKind, &sql); !s.isOk()) {
      return s;
    }
    system.takeColumns(*chosenList_);
    statement_.reset(watched([&] { return Library::execQuery(context_.hdbc, sql); }));
    if (statement_.isOpen()) {
      if (Status s = fetchRows(system); !s.isOk()) return s;
      statement_.reset();
    }
  }

  chosenList_.reset();
  const ui::Tab* now = frmSet.tabItem.findKey(system.key());
  *next = now ? now->index() + 1 : position;  // else the tabs after it moved up
  return Status::ok();
}

Status SearchRun::fetchRows(SearchedSystem& system) {
  const std::int32_t hstmt = statement_.handle();
  std::int32_t recordNumber = 0;
  for (std::int32_t current =
           watched([&] { return Library::moveToFirstRow(hstmt, context_.dbsKind); });
       current != 0; current = watched([&] { return Library::moveNext(hstmt); })) {
    ++recordNumber;
    bool newRecord = true;
    const int columns = system.columnCount();
    for (int i = 1; i <= columns; ++i) {
      if (!yieldToMessages()) return Status::ok();
      if (Status s = stillRegistered(system.key()); !s.isOk()) return s;
      buffer_.fetch(hstmt, i);
      const std::u16string& value = buffer_.value();
      if (value.empty()) continue;
      context_.results.append(system.fieldRecord(context_.results, i), recordNumber, value);
      context_.host.SearchInfo(newRecord, system.columnName(i), system.fieldDescription(i), value);
      newRecord = false;
    }
  }
  return Status::ok();
}

void SearchRun::backToSystemDatabase() {
  if (context_.host.cancelled() || context_.dbsKind == dbaccess::kDbsKindWithoutSelection) return;
  Library::useDatabase(context_.hdbc, dbaccess::kSystemDatabase);
}

void SearchRun::closeProgressWindow() {
  // The window this run opened; its unloading raises UnloadWindow, which sets
  // the stop flag. Closed even when the flag was set by another window (of a
  // run started from a handler, say), since nothing else would close it.
  if (window_ && window_->loaded()) (void)window_->unload();
}

void SearchRun::end() {
  backToSystemDatabase();
  closeProgressWindow();
}

void SearchRun::errorPath() {
  // A statement this run opened is freed on every path, cancelled or not.
  statement_.reset();
  chosenList_.reset();
  backToSystemDatabase();
  closeProgressWindow();
}

}  // namespace

void SearchSystem(const SearchRunContext& context, const std::u16string& txtSearchInfo) {
  SearchRun(context, txtSearchInfo).execute();
}

}  // namespace pavex::search
