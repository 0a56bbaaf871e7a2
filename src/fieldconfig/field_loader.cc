// The field loads: candidates from the catalog, chosen fields from the
// settings table, and the record-identifier column.
//
// A load ends at its first run-time error (a key that a list already holds,
// a list that is not there) and goes to its leaving step; the host's event
// handlers may do anything, so after every event the load makes sure its
// lists are still loaded and otherwise ends the same way.
//
// A load that the library fails (a statement refused, a row or a value that
// cannot be read) runs on as if the call had given nothing, and at its end
// leaves the pair as never loaded: a half-read catalog or set of stored picks
// would otherwise be taken for the whole by every later load, which matches
// the stored picks against the candidates and so would drop the missing ones
// for good, and the dialog would offer stored fields as not chosen.
#include "fieldconfig/field_loader.h"

#include "dbaccess/fetch_buffer.h"
#include "dbaccess/library.h"
#include "dbaccess/names.h"
#include "dbaccess/sql_text.h"
#include "pavex/text/text.h"

namespace pavex::fieldconfig {
namespace {

using dbaccess::FetchBuffer;
using dbaccess::Library;
using dbaccess::Statement;

// The table name as it stands inside an SQL string literal.
std::u16string literal(const std::u16string& strMainTableName) {
  return dbaccess::doubleApostrophes(text::toUpper(strMainTableName));
}

std::u16string catalogStatement(const std::u16string& table) {
  return u"Select SC02, SC03 From SMCN, SMTN "
         u"Where SC02 <> ST10 And SC02 <> ST11 And SC02 <> ST08 And SC02 <> ST09 And "
         u"SC01 = ST01 And Upper(SC01) = '" +
         literal(table) + u"'";
}

std::u16string settingsStatement(const std::u16string& table) {
  return u"Select JS02, JS03 From XTJS Where Upper(JS01) = '" + literal(table) + u"'";
}

std::u16string recordIdStatement(const std::u16string& table) {
  return u"Select ST08 From SMTN Where ST01='" + literal(table) + u"'";
}

bool selectsDatabases(std::int32_t kind) { return kind != dbaccess::kDbsKindWithoutSelection; }

Status listNotLoaded() {
  return Status::error(ErrorCode::kObjectNotLoaded, "the system's field list is not loaded");
}

std::shared_ptr<ui::ListView> element(const ui::ControlArray<ui::ListView>& array,
                                      std::int16_t index) {
  return index >= 0 ? array.share(index) : nullptr;
}

// After an event: the lists may have been unloaded by the host meanwhile.
Status stillLoaded(const FieldLoadContext& context, const ui::ListView& list) {
  return list.loaded() && !context.frmSet.unloaded() ? Status::ok() : listNotLoaded();
}

enum class ItemTag { kEmpty, kPosition };

Status addItem(ui::ListView& list, const std::u16string& key, const std::u16string& text,
               ItemTag tag) {
  ui::ListItem* item = nullptr;
  if (Status s = list.add(key, text, &item); !s.isOk()) return s;
  item->setTag(tag == ItemTag::kPosition ? ui::Variant(static_cast<std::int32_t>(item->index()))
                                         : ui::Variant());
  return Status::ok();
}

// Whether a chosen field goes back to the candidates when the chosen list is
// reloaded: its last two characters compare above "00" (record-number
// columns end in "00" and never become candidates).
bool isGivenBack(std::u16string_view key) {
  const std::u16string_view tail = key.size() > 2 ? key.substr(key.size() - 2) : key;
  return tail > std::u16string_view(u"00");
}

// Notes whether any library call of a load failed. A call that gives 0 has
// failed when the connection reports a reason; a move past the last row
// gives 0 with none.
class FailureNote {
 public:
  explicit FailureNote(std::int32_t hdbc) : hdbc_(hdbc) {}
  // Notes the result of the call just made; returns it.
  std::int32_t operator()(std::int32_t result) {
    if (result == 0 && !first_.failed()) first_ = Library::lastFailure(hdbc_);
    return result;
  }
  bool failed() const { return first_.failed(); }
  // The first failure noted.
  const dbaccess::Failure& first() const { return first_; }

 private:
  std::int32_t hdbc_;
  dbaccess::Failure first_;
};

// The lists of the pair a load works on, as they were when it began: a
// host's handler may replace them meanwhile, and then the new ones are not
// the load's to touch.
class LoadedLists {
 public:
  LoadedLists(const FieldLoadContext& context, std::int16_t index)
      : canChoose_(element(context.frmSet.lstCanChoose, index)),
        chose_(element(context.frmSet.lstChose, index)) {}

  // After a load the library failed (see the top of this file): the pair
  // as never loaded, both lists empty and the candidate list untagged, so
  // that the next load reads everything afresh. Lists no longer loaded are
  // left alone.
  void forgetIfFailed(const FailureNote& note) const {
    if (!note.failed() || !canChoose_ || !chose_) return;
    if (!canChoose_->loaded() || !chose_->loaded()) return;
    chose_->clear();
    canChoose_->clear();
    canChoose_->setTag(u"");
  }

 private:
  std::shared_ptr<ui::ListView> canChoose_;
  std::shared_ptr<ui::ListView> chose_;
};

bool takeCandidate(ui::ListView& canChoose, const std::u16string& strFieldName) {
  const bool wasEmpty = canChoose.count() == 0;
  for (int p = 1; p <= canChoose.count(); ++p) {
    if (canChoose.item(p)->key() == strFieldName) {
      [[maybe_unused]] const Status s = canChoose.remove(p);
      return true;
    }
  }
  return wasEmpty;
}

// One run of LoadSelectedFields with its working storage.
class SelectedFieldsLoad {
 public:
  SelectedFieldsLoad(const FieldLoadContext& context, std::u16string table, std::int16_t index,
                     FailureNote& note)
      : context_(context), table_(std::move(table)), index_(index), note_(note) {}

  Status run(std::int16_t blnWithRecordId) {
    canChoose_ = element(context_.frmSet.lstCanChoose, index_);
    chose_ = element(context_.frmSet.lstChose, index_);
    if (!canChoose_ || !chose_) return listNotLoaded();
    if (Status s = giveBackChosen(); !s.isOk()) return s;

    kind_ = Library::dbsFlag();
    chose_->clear();
    chose_->setTag(table_);
    if (selectsDatabases(kind_)) (void)Library::useDatabase(hdbc(), dbaccess::kDataDatabase);
    if (Status s = readSettings(); !s.isOk()) return s;
    if (blnWithRecordId == kWithRecordId) {
      if (Status s = appendRecordId(); !s.isOk()) return s;
    }
    context_.events.LoadFinishSelectedFields(table_);
    return Status::ok();
  }

  // The leaving step, also after an error.
  void leave() {
    if (!held_.isOpen()) return;
    held_.reset();
    if (selectsDatabases(kind_)) (void)Library::useDatabase(hdbc(), dbaccess::kSystemDatabase);
  }

 private:
  std::int32_t hdbc() const { return context_.hdbc; }

  bool ready() const {
    return stillLoaded(context_, *canChoose_).isOk() && stillLoaded(context_, *chose_).isOk();
  }

  Status giveBackChosen() {
    for (int p = 1; p <= chose_->count(); ++p) {
      const ui::ListItem& item = *chose_->item(p);
      if (!isGivenBack(item.key())) continue;
      if (Status s = addItem(*canChoose_, item.key(), item.text(), ItemTag::kEmpty); !s.isOk()) {
        return s;
      }
    }
    return Status::ok();
  }

  // A field that XTJS holds more than once (stored by saves of an older
  // settings table, one without its unique key) is chosen at its first row;
  // the rows after it are dropped, so that the load reads on to the fields
  // stored behind them.
  bool isStoredAgain(const std::u16string& key) const { return chose_->findKey(key) != nullptr; }

  Status readSettings() {
    held_.reset(note_(Library::execQuery(hdbc(), settingsStatement(table_))));
    if (!held_.isOpen()) return Status::ok();
    for (std::int32_t row = note_(Library::moveToFirstRow(held_.handle(), kind_)); row != 0;
         row = note_(Library::moveNext(held_.handle()))) {
      (void)note_(column_.fetch(held_.handle(), 1));
      (void)note_(description_.fetch(held_.handle(), 2));
      const std::u16string key = text::toUpper(column_.value());
      if (key.empty() || isStoredAgain(key) || !takeCandidate(*canChoose_, key)) continue;
      const std::u16string text = description_.value();
      context_.events.LoadingSelectedFields(table_, text);
      if (!ready()) return listNotLoaded();
      if (Status s = addItem(*chose_, key, text, ItemTag::kPosition); !s.isOk()) return s;
    }
    return Status::ok();
  }

  Status appendRecordId() {
    held_.reset();
    if (selectsDatabases(kind_)) (void)Library::useDatabase(hdbc(), dbaccess::kSystemDatabase);
    held_.reset(note_(Library::execQuery(hdbc(), recordIdStatement(table_))));
    if (!held_.isOpen() || note_(Library::moveToFirstRow(held_.handle(), kind_)) == 0) {
      return Status::ok();
    }
    (void)note_(column_.fetch(held_.handle(), 1));
    const std::u16string key = text::toUpper(column_.value());
    if (key.empty()) return Status::ok();
    context_.events.LoadingSelectedFields(table_, key);
    if (!ready()) return listNotLoaded();
    return addItem(*chose_, key, u"IDNO", ItemTag::kPosition);
  }

  const FieldLoadContext& context_;
  const std::u16string table_;
  const std::int16_t index_;
  FailureNote& note_;
  std::shared_ptr<ui::ListView> canChoose_;
  std::shared_ptr<ui::ListView> chose_;
  std::int32_t kind_ = 0;
  Statement held_;
  FetchBuffer column_;
  FetchBuffer description_;
};

// LoadSelectedFields, noting its failures in `note` and leaving the pair as
// it is: the caller forgets it.
void loadSelectedFields(const FieldLoadContext& context, const std::u16string& table,
                        std::int16_t index, std::int16_t blnWithRecordId, FailureNote& note) {
  SelectedFieldsLoad load(context, table, index, note);
  (void)load.run(blnWithRecordId);
  load.leave();
}

Status loadTableFields(const FieldLoadContext& context, const std::u16string& table,
                       std::int16_t index, Statement& catalog, FailureNote& note) {
  const std::int32_t kind = Library::dbsFlag();
  if (selectsDatabases(kind)) (void)Library::useDatabase(context.hdbc, dbaccess::kSystemDatabase);
  const std::shared_ptr<ui::ListView> canChoose = element(context.frmSet.lstCanChoose, index);
  if (!canChoose) return listNotLoaded();
  canChoose->setTag(table);
  canChoose->clear();

  catalog.reset(note(Library::execQuery(context.hdbc, catalogStatement(table))));
  if (catalog.isOpen()) {
    FetchBuffer column;
    FetchBuffer description;
    for (std::int32_t row = note(Library::moveToFirstRow(catalog.handle(), kind)); row != 0;
         row = note(Library::moveNext(catalog.handle()))) {
      (void)note(column.fetch(catalog.handle(), 1));
      (void)note(description.fetch(catalog.handle(), 2));
      const std::u16string text = description.value();
      if (text.empty()) continue;
      context.events.LoadingFields(table, text);
      if (Status s = stillLoaded(context, *canChoose); !s.isOk()) return s;
      const std::u16string key = text::toUpper(column.value());
      if (Status s = addItem(*canChoose, key, text, ItemTag::kEmpty); !s.isOk()) return s;
    }
    context.events.LoadFinishFields(table);
    if (Status s = stillLoaded(context, *canChoose); !s.isOk()) return s;
  }

  const std::shared_ptr<ui::ListView> chose = element(context.frmSet.lstChose, index);
  if (!chose) return listNotLoaded();
  chose->clear();
  loadSelectedFields(context, table, index, kWithoutRecordId, note);
  return Status::ok();
}

}  // namespace

void LoadTableFields(const FieldLoadContext& context, const std::u16string& strMainTableName,
                     std::int16_t lstIndex) {
  // Copied: the name may live in a tab that a host's handler removes.
  const std::u16string table = strMainTableName;
  const LoadedLists lists(context, lstIndex);
  FailureNote note(context.hdbc);
  {
    Statement catalog;
    (void)loadTableFields(context, table, lstIndex, catalog, note);
    // Leaving: the catalog statement, if one was obtained, is freed here.
  }
  lists.forgetIfFailed(note);
}

dbaccess::Failure LoadSelectedFields(const FieldLoadContext& context,
                                     const std::u16string& strMainTableName, std::int16_t lstIndex,
                                     std::int16_t blnWithRecordId) {
  const LoadedLists lists(context, lstIndex);
  FailureNote note(context.hdbc);
  loadSelectedFields(context, strMainTableName, lstIndex, blnWithRecordId, note);
  lists.forgetIfFailed(note);
  return note.first();
}

bool TakeCandidateField(FrmSet& frmSet, const std::u16string& strFieldName, std::int16_t lstIndex) {
  const std::shared_ptr<ui::ListView> canChoose = element(frmSet.lstCanChoose, lstIndex);
  return canChoose && takeCandidate(*canChoose, strFieldName);
}

}  // namespace pavex::fieldconfig
