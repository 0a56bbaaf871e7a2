#include "host/tools/hit_stream.h"

namespace pavex::host {
namespace {

std::string TextArgument(const std::vector<nlohmann::ordered_json>& args, size_t at) {
  return at < args.size() && args[at].is_string() ? args[at].get<std::string>() : std::string();
}

}  // namespace

HitStream::HitStream(SearchOutput& out, std::optional<hitformats::HitFormat> format,
                     ProgressLine& progress)
    : out_(out), format_(format), progress_(progress) {}

void HitStream::writeHeader() {
  if (!format_) return;
  line_.clear();
  hitformats::AppendHitHeader(*format_, &line_);
  out_.append(line_);
}

void HitStream::beginPass(PassOutput output) {
  output_ = output;
  system_.reset();
  record_ = FoundRecord();
  totals_ = SearchTotals();
  limitReached_ = false;
}

void HitStream::event(const std::string& name, const std::vector<nlohmann::ordered_json>& args) {
  if (name == "StartSearchMainTable") {
    finishSystem();
    startSystem(TextArgument(args, 0), TextArgument(args, 1));
  } else if (name == "LoadingSelectedFields" && system_) {
    std::vector<std::string>& fields = fields_[system_->table];
    if (!system_->fieldsLoaded) fields.clear();  // a search loads them anew
    system_->fieldsLoaded = true;
    fields.push_back(TextArgument(args, 1));
    system_->layout = LayoutFor(fields);
    return;  // not a search event: no progress, no hook
  } else if (name == "SearchInfo" && system_) {
    const bool newRecord = !args.empty() && args[0].is_boolean() && args[0].get<bool>();
    addValue(newRecord, {TextArgument(args, 1), TextArgument(args, 2), TextArgument(args, 3)});
  } else {
    return;
  }
  showProgress();
  if (afterEvent_) afterEvent_();
}

void HitStream::finishPass() { finishSystem(); }

void HitStream::startSystem(std::string description, std::string table) {
  system_.emplace();
  system_->description = std::move(description);
  system_->table = std::move(table);
  system_->layout = LayoutFor(fields_[system_->table]);
  ++totals_.systems;
}

void HitStream::addValue(bool newRecord, FoundValue value) {
  if (limitReached_) return;
  if (newRecord || record_.values.empty()) {
    finishRecord();
    if (limit_ > 0 && totals_.records >= limit_) {
      limitReached_ = true;
      return;
    }
    record_.number = system_->records + 1;
  }
  record_.values.push_back(std::move(value));
}

void HitStream::finishRecord() {
  if (record_.values.empty()) return;
  System& system = *system_;
  ++system.records;
  ++totals_.records;
  system.values += static_cast<int>(record_.values.size());
  totals_.values += static_cast<int>(record_.values.size());
  if (output_ == PassOutput::kWritten) {
    progress_.clear();
    line_.clear();
    if (format_) {
      for (const FoundValue& value : record_.values) {
        hitformats::AppendHit(*format_,
                              {system.description, system.table, record_.number, value.fieldName,
                               value.description, value.value},
                              &line_);
      }
    } else {
      if (system.records == 1) {
        if (totals_.systems > 1) line_ += '\n';
        line_ += FormatSystemTitle(system.description, system.table, system.layout);
      }
      AppendRecordLines(record_, system.layout, &line_);
    }
    out_.append(line_);
  }
  record_.values.clear();
}

void HitStream::finishSystem() {
  if (!system_) return;
  finishRecord();
  if (output_ == PassOutput::kWritten && !format_) {
    const System& system = *system_;
    progress_.clear();
    line_.clear();
    if (system.records == 0 && totals_.systems > 1) line_ += '\n';
    line_ += FormatSystemCounts(system.description, system.table, system.records, system.values);
    out_.append(line_);
  }
  system_.reset();
}

void HitStream::showProgress() {
  const auto now = ProgressLine::Clock::now();
  if (!progress_.due(now)) return;
  progress_.update(FormatProgress(totals_, system_ ? system_->description : std::string()), now);
}

}  // namespace pavex::host
