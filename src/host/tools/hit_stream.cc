/*
 * Turns the events of a search into output text one record at a time. receive() opens a system,
 * learns its field descriptions for the layout and hands values to addValue(), which gathers them
 * in recordText_; finishRecord() counts the record and writes it. finishSystem() completes the
 * last record before it ends the system. beginPass() comes before the events of a pass and
 * finishPass() after them; fields_ outlasts a pass.
 */
#include "host/tools/hit_stream.h"

#include <charconv>
#include <cstring>

#include "pavex/text/text.h"

namespace pavex::host {
namespace {

// Whether A and B hold the same units: by their bytes, the fields' texts
// being short.
bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The text argument at AT, "" when there is none.
std::u16string_view TextArgument(std::span<const EventArgument> args, size_t at) {
  return at < args.size() && args[at].kind == EventArgument::Kind::kText ? args[at].text
                                                                         : std::u16string_view();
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

// Drops what an earlier pass left unfinished without writing it. The limit, the hook and fields_
// stay as they are.
void HitStream::beginPass(PassOutput output) {
  output_ = output;
  system_.reset();
  systemFields_.clear();
  recordValues_ = 0;
  recordText_.clear();
  totals_ = SearchTotals();
  limitReached_ = false;
}

void HitStream::receive(std::string_view name, std::span<const EventArgument> args) {
  if (name == "SearchInfo") {
    if (!system_) return;
    const bool newRecord =
        !args.empty() && args[0].kind == EventArgument::Kind::kBoolean && args[0].boolean;
    addValue(newRecord, TextArgument(args, 1), TextArgument(args, 2), TextArgument(args, 3));
  } else if (name == "StartSearchMainTable") {
    finishSystem();
    startSystem(text::toUtf8(TextArgument(args, 0)), text::toUtf8(TextArgument(args, 1)));
  } else if (name == "LoadingSelectedFields") {
    if (!system_) return;
    std::vector<std::string>& fields = fields_[system_->table];
    // Only the first load event of a system empties the list. The later ones add to it, and the
    // layout is computed again each time.
    if (!system_->fieldsLoaded) fields.clear();  // a search loads them anew
    system_->fieldsLoaded = true;
    fields.push_back(text::toUtf8(TextArgument(args, 1)));
    system_->layout = LayoutFor(fields);
    systemFields_.clear();  // their columns follow the layout
    return;                 // not a search event: no progress, no hook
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
  systemFields_.clear();
  ++totals_.systems;
}

// The reference returned points into systemFields_, so it holds only until a field is added or the
// list is cleared.
const HitStream::Field& HitStream::fieldFor(std::u16string_view name,
                                            std::u16string_view description) {
  const auto same = [&](const Field& field) {
    return SameText(field.name16, name) && SameText(field.description16, description);
  };
  // A record's values come in the order of the fields, with the fields of
  // empty values left out: the field after the last one found comes first.
  const size_t count = systemFields_.size();
  size_t index = nextField_;
  // With fields A, B, C and a record of A and C: A sets nextField_ to 1, B does not match, C does
  // and sets it to 3; the next record's A wraps to 0 and matches at once. The wrap also covers a
  // nextField_ left over from a list since cleared.
  for (size_t step = 0; step < count; ++step, ++index) {
    if (index >= count) index = 0;
    if (same(systemFields_[index])) {
      nextField_ = index + 1;
      return systemFields_[index];
    }
  }
  Field field;
  field.name16 = name;
  field.description16 = description;
  field.name = text::toUtf8(name);
  field.description = text::toUtf8(description);
  field.column = FieldColumn(field.description, system_->layout);
  AppendLineStart("", field.column, system_->layout, &field.laterLine);
  systemFields_.push_back(std::move(field));
  nextField_ = systemFields_.size();
  return systemFields_.back();
}

void HitStream::addValue(bool newRecord, std::u16string_view fieldName,
                         std::u16string_view description, std::u16string_view value) {
  if (limitReached_) return;
  // With no value gathered there is no open record, so a value starts one even if newRecord is
  // false.
  if (newRecord || recordValues_ == 0) {
    finishRecord();
    // finishRecord() has just counted the record before. With a limit of 2, the first value of the
    // third record finds 2 and is refused.
    if (limit_ > 0 && totals_.records >= limit_) {
      limitReached_ = true;
      return;
    }
    recordNumber_ = system_->records + 1;
  }
  if (output_ == PassOutput::kWritten) {
    const Field& field = fieldFor(fieldName, description);
    if (format_) {
      text::toUtf8(value, &value_);
      hitformats::AppendHit(*format_,
                            {system_->description, system_->table, recordNumber_, field.name,
                             field.description, value_},
                            &recordText_);
    } else {
      // Earlier lines of the record may already stand in recordText_, so AppendLineEnd is told
      // where this one begins.
      const size_t lineStart = recordText_.size();
      if (recordValues_ == 0) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, recordNumber_).ptr;
        AppendLineStart(std::string_view(digits, static_cast<size_t>(end - digits)), field.column,
                        system_->layout, &recordText_);
      } else {
        recordText_.append(field.laterLine);
      }
      AppendLineEnd(lineStart, value, &recordText_);
    }
  }
  ++recordValues_;
}

void HitStream::finishRecord() {
  // Doing nothing without values lets addValue() and finishSystem() call this whether or not a
  // record is open.
  if (recordValues_ == 0) return;
  System& system = *system_;
  ++system.records;
  ++totals_.records;
  system.values += recordValues_;
  totals_.values += recordValues_;
  if (output_ == PassOutput::kWritten) {
    progress_.clear();
    // The title waits for the first complete record, which was counted just above, hence 1. A
    // system without records gets no title.
    if (!format_ && system.records == 1) {
      line_.clear();
      if (totals_.systems > 1) line_ += '\n';
      line_ += FormatSystemTitle(system.description, system.table, system.layout);
      out_.append(line_);
    }
    out_.append(recordText_);
  }
  recordText_.clear();
  recordValues_ = 0;
}

void HitStream::finishSystem() {
  if (!system_) return;
  finishRecord();
  if (output_ == PassOutput::kWritten && !format_) {
    const System& system = *system_;
    progress_.clear();
    line_.clear();
    // With records, the title already brought the blank line; a system without any needs it here.
    if (system.records == 0 && totals_.systems > 1) line_ += '\n';
    line_ += FormatSystemCounts(system.description, system.table, system.records, system.values);
    out_.append(line_);
  }
  system_.reset();
}

void HitStream::showProgress() {
  // Asked first so that the clock is not read for each value when no progress is shown.
  if (!progress_.isShown()) return;
  const auto now = ProgressLine::Clock::now();
  if (!progress_.due(now)) return;
  progress_.update(FormatProgress(totals_, system_ ? system_->description : std::string()), now);
}

}  // namespace pavex::host
