/*
 * Gathers one system at a time in current_ and prints it as a block when it is finished. The two
 * events handled share one tail, which shows progress and then runs the hook.
 */
#include "host/tools/hit_printer.h"

#include <ostream>

namespace pavex::host {
namespace {

std::string TextArgument(const std::vector<nlohmann::ordered_json>& args, size_t at) {
  return at < args.size() && args[at].is_string() ? args[at].get<std::string>() : std::string();
}

}  // namespace

HitPrinter::HitPrinter(std::ostream& out, ProgressLine& progress)
    : out_(out), progress_(progress) {}

void HitPrinter::event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) {
  if (name == "StartSearchMainTable") {
    finishSystem();
    current_.emplace(TextArgument(args, 0), TextArgument(args, 1));
  } else if (name == "SearchInfo" && current_) {
    const bool newRecord = !args.empty() && args[0].is_boolean() && args[0].get<bool>();
    current_->addValue(newRecord ? RecordStart::kNewRecord : RecordStart::kSameRecord,
                       {TextArgument(args, 1), TextArgument(args, 2), TextArgument(args, 3)});
  } else {
    return;
  }
  showProgress();
  if (afterEvent_) afterEvent_();
}

void HitPrinter::finishSystem() {
  if (!current_) return;
  progress_.clear();
  // The total is read before this system is added to it, so the blank line precedes each system
  // but the first.
  out_ << (totals_.systems > 0 ? "\n" : "") << FormatSystemHits(*current_) << std::flush;
  totals_.add(*current_);
  lastSystem_ = current_->description() + "（" + current_->table() + "）";
  current_.reset();
}

void HitPrinter::showProgress() {
  const auto now = ProgressLine::Clock::now();
  if (!progress_.due(now)) return;
  // Works on a copy: finishSystem() adds *current_ to totals_ later, and adding it here too would
  // count it twice.
  SearchTotals soFar = totals_;
  soFar.add(*current_);
  progress_.update(FormatProgress(soFar, current_->description()), now);
}

}  // namespace pavex::host
