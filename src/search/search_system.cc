// SearchSystem: one phrase against every registered system, in tab order.
#include <cstdint>
#include <memory>
#include <string>

#include "dbaccess/fetch_buffer.h"
#include "dbaccess/library.h"
#include "dbaccess/names.h"
#include "dbaccess/query_progress.h"
#include "dbaccess/sql_text.h"
#include "fieldconfig/field_loader.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"
#include "search/query_builder.h"
#include "search/search_outcome.h"
#include "search/search_run.h"
#include "search/searched_system.h"
#include "search/stop_flag.h"

namespace pavex::search {
namespace {

using dbaccess::Library;

// The first name that would stand bare in the system's statement (the
// table, the chosen columns) and is not a plain identifier, or nullptr. A
// system with such a name is not queried: names come from the host and from
// the settings table, which every database user can write.
const std::u16string* unsafeName(const ui::ListView& chosenList) {
  if (!dbaccess::isPlainIdentifier(chosenList.tag())) return &chosenList.tag();
  for (int i = 1; i <= chosenList.count(); ++i) {
    const std::u16string& key = chosenList.item(i)->key();
    if (!dbaccess::isPlainIdentifier(key)) return &key;
  }
  return nullptr;
}

// How the failure of a library call that gave 0 shows in the outcome: a lost
// connection as such, any other as `otherwise`.
SystemEnd endOf(const dbaccess::Failure& failure, SystemEnd otherwise) {
  return failure.kind == dbaccess::CallFailure::kConnectionLost ? SystemEnd::kConnectionLost
                                                                : otherwise;
}

Status systemGone() {
  return Status::error(ErrorCode::kElementNotFound,
                       "the system being searched is no longer registered");
}

class SearchRun final : private dbaccess::QueryListener {
 public:
  SearchRun(const SearchRunContext& context, std::u16string phrase)
      : context_(context), phrase_(std::move(phrase)) {}

  SearchOutcome execute();

 private:
  Status openProgressWindow();
  Status searchEveryTab();
  // Searches the system of the tab at `position`; *next is the position of
  // the tab that follows it once it is done.
  Status searchTab(int position, int* next);
  Status fetchRows(SearchedSystem& system);
  // Notes in the outcome why the last library call gave 0, if it failed.
  void noteFailure(SystemEnd otherwise, const char16_t* what);
  void noteStopped();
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
  Status stillRegistered(const std::u16string& key) {
    // A system's registration changes only with its tab and its pair of
    // lists: while the form's tabs and controls are as they were when it was
    // last found, it still is registered (its list, too, is still loaded).
    if (foundAt_ == context_.frmSet.contentChanges()) return Status::ok();
    return findRegistration(key);
  }
  Status findRegistration(const std::u16string& key);
  void end();
  void errorPath(const Status& failure);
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
  // The form's content changes when the system being searched was last
  // found registered; kNotFound before it is looked for.
  static constexpr std::uint64_t kNotFound = ~std::uint64_t{0};
  std::uint64_t foundAt_ = kNotFound;
  dbaccess::FetchBuffer buffer_;
  SearchOutcome outcome_;
};

SearchOutcome SearchRun::execute() {
  context_.results.clear();
  if (context_.frmSet.tabItem.count() == 0) return std::move(outcome_);
  gblnSearchStopped() = false;
  if (Status s = openProgressWindow(); !s.isOk()) {
    errorPath(s);
    return std::move(outcome_);
  }
  if (context_.dbsKind != dbaccess::kDbsKindWithoutSelection) {
    Library::useDatabase(context_.hdbc, dbaccess::kDataDatabase);
  }
  if (!stopped_) {
    if (Status s = searchEveryTab(); !s.isOk()) {
      errorPath(s);
      return std::move(outcome_);
    }
  }
  end();
  return std::move(outcome_);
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

Status SearchRun::findRegistration(const std::u16string& key) {
  const std::uint64_t now = context_.frmSet.contentChanges();
  foundAt_ = kNotFound;
  // Keys are unique, so the tab at the old position is the one when its key is.
  const ui::Tab* tab = context_.frmSet.tabItem.tab(tabPosition_);
  if (!tab || tab->key() != key) tab = context_.frmSet.tabItem.findKey(key);
  if (!tab || !chosenList_->loaded()) return systemGone();
  tabPosition_ = tab->index();
  const int index = context_.frmSet.controlIndexAt(tab->index());
  if (index < 1 || context_.frmSet.lstChose(index) != chosenList_.get()) return systemGone();
  foundAt_ = now;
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
  outcome_.begin(tab.caption(), tab.key());
  tabPosition_ = position;
  foundAt_ = kNotFound;
  const int index = frmSet.controlIndexAt(position);
  chosenList_ = index >= 1 ? frmSet.lstChose.share(index) : nullptr;
  if (!chosenList_) return systemGone();

  context_.host.StartSearchMainTable(system.caption(), system.key());
  if (Status s = stillRegistered(system.key()); !s.isOk()) return s;
  const dbaccess::Failure load = fieldconfig::LoadSelectedFields(
      fieldconfig::FieldLoadContext{context_.hdbc, frmSet, context_.host}, system.key(),
      static_cast<std::int16_t>(index), fieldconfig::kWithRecordId);
  if (load.failed()) {
    outcome_.note(endOf(load, SystemEnd::kFieldsUnreadable),
                  u"its chosen fields cannot be read: " + load.reason);
  }
  if (Status s = stillRegistered(system.key()); !s.isOk()) return s;
  Library::useDatabase(context_.hdbc, dbaccess::kDataDatabase);

  const std::u16string* unsafe = chosenList_->count() > 0 ? unsafeName(*chosenList_) : nullptr;
  if (unsafe) {
    outcome_.note(SystemEnd::kUnsafeName,
                  u"not searched: the name \"" + *unsafe + u"\" is not a plain identifier");
  } else if (chosenList_->count() > 0) {
    std::u16string sql;
    if (Status s = BuildSearchSql(phrase_, *chosenList_, context_.dbsKind, &sql); !s.isOk()) {
      outcome_.note(SystemEnd::kStatementFailed,
                    u"its statement cannot be built: " + text::fromUtf8(s.message()));
      return s;
    }
    system.takeColumns(*chosenList_);
    statement_.reset(watched([&] { return Library::execQuery(context_.hdbc, sql); }));
    if (statement_.isOpen()) {
      if (Status s = fetchRows(system); !s.isOk()) return s;
      statement_.reset();
    } else {
      noteFailure(SystemEnd::kStatementFailed, u"the database refused its statement: ");
    }
  }

  outcome_.finish();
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
    buffer_.startRow();
    const int columns = system.columnCount();
    for (int i = 1; i <= columns; ++i) {
      if (!yieldToMessages()) {
        noteStopped();
        return Status::ok();
      }
      if (Status s = stillRegistered(system.key()); !s.isOk()) return s;
      if (buffer_.fetchOfRow(hstmt, i) == 0) {
        noteFailure(SystemEnd::kFetchFailed, u"a value could not be read: ");
      }
      std::u16string* value = buffer_.valueToHandOn();
      if (value->empty()) continue;
      context_.results.append(system.fieldRecord(context_.results, i), recordNumber, *value);
      // The list holds its copy: the event may take the buffer's text.
      context_.host.SearchInfoOfField(newRecord, system.eventField(i), value);
      newRecord = false;
    }
  }
  // The move that gave 0 passed the last row, or failed.
  noteFailure(SystemEnd::kFetchFailed, u"reading its rows failed: ");
  return Status::ok();
}

void SearchRun::noteFailure(SystemEnd otherwise, const char16_t* what) {
  const dbaccess::Failure failure = Library::lastFailure(context_.hdbc);
  if (!failure.failed()) return;
  // A stop interrupts the query: that failure is the stop.
  if (stopped_) return noteStopped();
  outcome_.note(endOf(failure, otherwise), what + failure.reason);
}

void SearchRun::noteStopped() {
  outcome_.note(SystemEnd::kStopped, u"the search was stopped while it searched this system");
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
  // Read before the progress window closes, which sets the stop flag.
  if (stopped_) {
    outcome_.finishWithUnreached(context_.frmSet.tabItem, SystemEnd::kStopped,
                                 u"the search was stopped before it reached this system");
  } else {
    outcome_.finishWithUnreached(context_.frmSet.tabItem, SystemEnd::kNotSearched,
                                 u"registered while the search ran, after its place was passed");
  }
  backToSystemDatabase();
  closeProgressWindow();
}

void SearchRun::errorPath(const Status& failure) {
  // A statement this run opened is freed on every path, cancelled or not.
  statement_.reset();
  chosenList_.reset();
  const std::vector<SystemOutcome>& met = outcome_.systems();
  outcome_.note(SystemEnd::kNotSearched, text::fromUtf8(failure.message()));
  outcome_.finishWithUnreached(
      context_.frmSet.tabItem, SystemEnd::kNotSearched,
      met.empty() ? u"the search could not start: " + text::fromUtf8(failure.message())
                  : u"the search ended at the system " + met.back().caption + u" before this one");
  backToSystemDatabase();
  closeProgressWindow();
}

}  // namespace

SearchOutcome SearchSystem(const SearchRunContext& context, const std::u16string& txtSearchInfo) {
  return SearchRun(context, txtSearchInfo).execute();
}

}  // namespace pavex::search
