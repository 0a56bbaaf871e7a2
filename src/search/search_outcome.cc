/*
 * Builds the list of systems a search met, one record each, in order. A record opens as complete;
 * the first note changes its end, and closing it makes later notes fall away. Tabs whose key has
 * no record are added last, so the list follows the run first and the tab order after.
 */
#include "search/search_outcome.h"

#include <algorithm>

namespace pavex::search {

void SearchOutcome::begin(std::u16string caption, std::u16string key) {
  finish();
  systems_.push_back(SystemOutcome{std::move(caption), std::move(key), SystemEnd::kComplete, {}});
  searching_ = true;
}

void SearchOutcome::note(SystemEnd end, std::u16string reason) {
  if (!searching_) return;
  SystemOutcome& current = systems_.back();
  if (current.end != SystemEnd::kComplete) return;
  current.end = end;
  current.reason = std::move(reason);
}

void SearchOutcome::finish() { searching_ = false; }

void SearchOutcome::finishWithUnreached(const ui::TabStrip& tabs, SystemEnd end,
                                        const std::u16string& reason) {
  finish();
  for (int position = 1; position <= tabs.count(); ++position) {
    const ui::Tab& tab = *tabs.tab(position);
    if (has(tab.key())) continue;
    systems_.push_back(SystemOutcome{tab.caption(), tab.key(), end, reason});
  }
}

bool SearchOutcome::complete() const {
  // True for an empty list as well: a search with no registered system is complete.
  return std::all_of(systems_.begin(), systems_.end(),
                     [](const SystemOutcome& s) { return s.end == SystemEnd::kComplete; });
}

bool SearchOutcome::has(const std::u16string& key) const {
  return std::any_of(systems_.begin(), systems_.end(),
                     [&](const SystemOutcome& s) { return s.key == key; });
}

}  // namespace pavex::search
