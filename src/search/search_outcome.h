// How far a search got with each system: whether the values it reported
// for the system are all that the system holds, and why not. The search
// run writes it; the component shows it to hosts beside its events.
#pragma once

#include <string>
#include <vector>

#include "pavex/ui/tab_strip.h"

namespace pavex::search {

// How the search of one system ended. Everything but kComplete means that
// the system may hold matching values that were not reported.
enum class SystemEnd {
  kComplete,          // its statement ran and every row was read (or no
                      // field is chosen for it: nothing to search)
  kUnsafeName,        // not queried: its table or a chosen column is not a
                      // plain identifier
  kFieldsUnreadable,  // its chosen fields could not be read from the
                      // settings table or the catalog
  kStatementFailed,   // its statement could not be built, or the database
                      // refused it (a dropped table, a renamed column, a
                      // statement too large)
  kFetchFailed,       // a row or a value could not be read (a damaged
                      // database): the rows before it stand
  kConnectionLost,    // the connection to the database was lost
  kStopped,           // the search was stopped (its cancel) before this
                      // system was finished
  kNotSearched,       // the search ended at another system before reaching
                      // this one
};

struct SystemOutcome {
  std::u16string caption;  // the system description (the tab's Caption)
  std::u16string key;      // the main table (the tab's Key)
  SystemEnd end = SystemEnd::kComplete;
  std::u16string reason;  // why it is not complete, as a person reads it; "" when complete
};

// The outcomes of one search, in the order the run met the systems, then
// those it did not reach.
class SearchOutcome {
 public:
  // Starts the record of the system the run now searches.
  void begin(std::u16string caption, std::u16string key);
  // Notes that the system being searched is not complete. The first note of
  // a system stands; later ones add nothing.
  void note(SystemEnd end, std::u16string reason);
  // Ends the record of the system being searched.
  void finish();
  // Ends the record of the system being searched (if any) and adds every
  // system of `tabs` that has no record yet, as `end` with `reason`.
  void finishWithUnreached(const ui::TabStrip& tabs, SystemEnd end, const std::u16string& reason);

  const std::vector<SystemOutcome>& systems() const { return systems_; }
  // Whether every system's result is complete.
  bool complete() const;

 private:
  bool has(const std::u16string& key) const;

  std::vector<SystemOutcome> systems_;
  bool searching_ = false;  // the last record is of the system being searched
};

}  // namespace pavex::search
