// The save: plan every statement from the lists, run them in one
// transaction, and rewrite the tags only when all of it was committed.
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dbaccess/library.h"
#include "dbaccess/names.h"
#include "dbaccess/sql_text.h"
#include "fieldconfig/list_pair.h"
#include "fieldconfig/save_choices.h"
#include "pavex/text/text.h"

namespace pavex::fieldconfig {
namespace {

using dbaccess::Library;
using dbaccess::quoted;

// A newly chosen field, to be stored as one XTJS row.
struct NewRow {
  std::u16string table;
  std::u16string key;
  std::u16string text;
};

struct SavePlan {
  std::vector<NewRow> insertions;         // in pair order, then chosen-list order
  std::vector<std::u16string> deletions;  // one statement per system
};

std::u16string insertStatement(std::int32_t rowNumber, const NewRow& row) {
  return u"Insert Into XTJS(CL00, CLPS, JS01, JS02, JS03) Values (" +
         text::fromUtf8(std::to_string(rowNumber)) + u", 0, " + quoted(row.table) + u", " +
         quoted(row.key) + u", " + quoted(row.text) + u")";
}

std::u16string deleteStatement(const std::u16string& table,
                               const std::vector<std::u16string>& keys) {
  std::u16string sql = u"Delete From XTJS Where ";
  sql += u"JS01 In ( " + quoted(table) + u" )";
  sql += u" And ";
  sql += u"JS02 In ( ";
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) sql += u", ";
    sql += quoted(keys[k]);
  }
  return sql + u" )";
}

SavePlan planSave(const std::vector<ListPair>& pairs) {
  SavePlan plan;
  for (const ListPair& pair : pairs) {
    std::vector<std::u16string> movedBack;
    for (int p = 1; p <= pair.canChoose->count(); ++p) {
      const ui::ListItem& item = *pair.canChoose->item(p);
      if (!item.tag().isBlank()) movedBack.push_back(item.key());
    }
    for (int p = 1; p <= pair.chose->count(); ++p) {
      const ui::ListItem& item = *pair.chose->item(p);
      if (item.tag().isBlank())
        plan.insertions.push_back({pair.chose->tag(), item.key(), item.text()});
    }
    if (!movedBack.empty())
      plan.deletions.push_back(deleteStatement(pair.canChoose->tag(), movedBack));
  }
  return plan;
}

// What XTJS holds after the commit: chosen items stored at their positions,
// no candidate stored.
void markSaved(const std::vector<ListPair>& pairs) {
  for (const ListPair& pair : pairs) {
    for (int p = 1; p <= pair.canChoose->count(); ++p) pair.canChoose->item(p)->setTag({});
    for (int p = 1; p <= pair.chose->count(); ++p) {
      pair.chose->item(p)->setTag(static_cast<std::int32_t>(p));
    }
  }
}

// The library calls of one save, stopping at the first failure.
class SaveTransaction {
 public:
  // `leftOpen`: whether an earlier save left its transaction open; kept up
  // to date by run().
  SaveTransaction(std::int32_t hdbc, bool& leftOpen) : hdbc_(hdbc), leftOpen_(leftOpen) {}

  // Whether the save failed because another transaction at the same time
  // stood in the way (see kSaveAttempts).
  bool conflicted() const { return conflicted_; }

  SaveResult run(const SavePlan& plan) {
    if (write(plan)) return {};
    if (begun_) {
      // Once the commit was asked for, nothing of the transaction is left,
      // whatever the commit gave.
      const bool rolledBack = Library::rollbackTransaction(hdbc_) > 0;
      if (!rolledBack && !commitAsked_) leftOpen_ = true;
    }
    (void)Library::useDatabase(hdbc_, dbaccess::kSystemDatabase);
    return {SaveResult::Outcome::kRolledBack, reason_};
  }

 private:
  bool write(const SavePlan& plan) {
    if (!check(Library::useDatabase(hdbc_, dbaccess::kDataDatabase) > 0,
               u"无法打开数据库 TESK_DATA")) {
      return false;
    }
    if (!check(begin(), u"无法开始事务")) return false;
    if (!plan.insertions.empty()) {
      const std::int32_t greatest =
          Library::maxNo(hdbc_, dbaccess::kSettingsRowNumber, dbaccess::kSettingsTable);
      if (!check(greatest >= 0, u"无法读取 XTJS 的最大行号")) return false;
      std::int64_t rowNumber = greatest;
      for (const NewRow& row : plan.insertions) {
        ++rowNumber;
        if (rowNumber > std::numeric_limits<std::int32_t>::max()) {
          reason_ = u"XTJS 的行号超出范围";
          return false;
        }
        const std::u16string sql = insertStatement(static_cast<std::int32_t>(rowNumber), row);
        if (!check(Library::execStatement(hdbc_, sql) > 0, u"无法写入 XTJS")) return false;
      }
    }
    for (const std::u16string& sql : plan.deletions) {
      if (!check(Library::execStatement(hdbc_, sql) > 0, u"无法从 XTJS 删除")) return false;
    }
    if (!check(Library::useDatabase(hdbc_, dbaccess::kSystemDatabase) > 0,
               u"无法打开数据库 TESK_SYS")) {
      return false;
    }
    commitAsked_ = true;
    return check(Library::commitTransaction(hdbc_) > 0, u"无法提交事务");
  }

  // Begins the transaction. When that fails while an earlier save's
  // transaction may still be open, rolls that one back and begins again.
  bool begin() {
    begun_ = Library::beginTransaction(hdbc_) > 0;
    if (!begun_ && leftOpen_ && Library::rollbackTransaction(hdbc_) > 0) {
      begun_ = Library::beginTransaction(hdbc_) > 0;
    }
    if (begun_) leftOpen_ = false;
    return begun_;
  }

  // Notes the reason of a failed call, read before any further call.
  bool check(bool succeeded, const char16_t* step) {
    if (succeeded) return true;
    const dbaccess::Failure failure = Library::lastFailure(hdbc_);
    conflicted_ = failure.kind == dbaccess::CallFailure::kConflict;
    reason_ = failure.reason;
    if (reason_.empty()) reason_ = step;
    return false;
  }

  std::int32_t hdbc_;
  bool& leftOpen_;
  bool begun_ = false;
  bool commitAsked_ = false;
  bool conflicted_ = false;
  std::u16string reason_;
};

// A save that met another user's save at the same moment (a deadlock, or a
// database another connection held too long) is rolled back and run again
// as a whole, reading the greatest row number anew, up to this many times.
constexpr int kSaveAttempts = 10;

// Before attempt N + 1: a pause that grows with N and differs between the
// users, so that the saves that met go on one after the other.
void pauseBeforeAttempt(int attempt) {
  static thread_local std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> milliseconds(1, 10 * attempt);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
}

}  // namespace

SaveResult SaveFieldChoices(FrmSet& frmSet) {
  const std::vector<ListPair> pairs = LoadedPairs(frmSet);
  const SavePlan plan = planSave(pairs);
  for (int attempt = 1;; ++attempt) {
    SaveTransaction transaction(frmSet.plngHdbc, frmSet.blnTransactionLeftOpen);
    SaveResult result = transaction.run(plan);
    if (result.saved()) markSaved(pairs);
    if (result.saved() || !transaction.conflicted()) return result;
    if (attempt == kSaveAttempts) {
      // The database's own words would only say "deadlock" or "busy".
      result.reason = u"其他用户同时在保存检索项目设置，请稍后再试";
      return result;
    }
    pauseBeforeAttempt(attempt);
  }
}

void EndTransactionLeftOpen(FrmSet& frmSet) {
  if (!frmSet.blnTransactionLeftOpen) return;
  if (Library::rollbackTransaction(frmSet.plngHdbc) > 0) frmSet.blnTransactionLeftOpen = false;
}

}  // namespace pavex::fieldconfig
