// The listener of `pavex search`: takes the component's events during a
// search, prints the hits of each system once the next system starts (or the
// search ends), and keeps the progress line up to date.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/client/component_client.h"
#include "host/tools/progress_line.h"
#include "host/tools/search_report.h"

namespace pavex::host {

class HitPrinter final : public EventListener {
 public:
  // Prints to OUT (systems separated by a blank line) and shows progress on
  // PROGRESS; both must outlive the printer.
  HitPrinter(std::ostream& out, ProgressLine& progress);

  // Runs HOOK after each event of the search has been taken in (from inside
  // the component's raising of the event).
  void setAfterEvent(std::function<void()> hook) { afterEvent_ = std::move(hook); }

  // StartSearchMainTable(description, table) begins a system, SearchInfo
  // (newRecord, field name, field description, value) adds a hit to it;
  // other events are not shown.
  void event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) override;

  // Prints the system being gathered, if any; call once the search returned.
  void finishSystem();

  // What the systems printed so far hold.
  const SearchTotals& totals() const { return totals_; }
  // The last system printed, as "description（TABLE）"; "" before the first.
  const std::string& lastSystem() const { return lastSystem_; }

 private:
  void showProgress();

  std::ostream& out_;
  ProgressLine& progress_;
  std::function<void()> afterEvent_;
  std::optional<SystemHits> current_;
  SearchTotals totals_;
  std::string lastSystem_;
};

}  // namespace pavex::host
