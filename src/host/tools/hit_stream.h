// The listener of `pavex search`: takes the component's events during a
// search or a narrowing and writes each record's values out as soon as the
// record is complete (the next record begins, or its system ends), in the
// grouped text of search_report.h or one of the shapes of hit_formats.h. It
// holds one record at a time, whatever the size of the result, and keeps
// the progress line up to date.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hitformats/hit_formats.h"
#include "host/client/component_client.h"
#include "host/tools/progress_line.h"
#include "host/tools/search_output.h"
#include "host/tools/search_report.h"

namespace pavex::host {

// Whether a pass writes what it finds.
enum class PassOutput {
  kWritten,
  kCounted,  // counted only: a search whose result a narrowing takes further
};

class HitStream final : public EventReceiver {
 public:
  // Writes to OUT in FORMAT (empty: the grouped text) and shows progress on
  // PROGRESS; both must outlive the stream.
  HitStream(SearchOutput& out, std::optional<hitformats::HitFormat> format, ProgressLine& progress);

  // Writes what comes before the first hit (the header of csv and tsv).
  void writeHeader();

  // Stops taking values once LIMIT records are complete (0: no limit); the
  // record after them sets limitReached().
  void setLimit(int limit) { limit_ = limit; }

  // Runs HOOK after each event of a pass has been taken in (from inside the
  // component's raising of the event).
  void setAfterEvent(std::function<void()> hook) { afterEvent_ = std::move(hook); }

  // A search or a narrowing begins: the totals start again at 0.
  void beginPass(PassOutput output);

  // StartSearchMainTable(description, table) begins a system,
  // LoadingSelectedFields(table, description) tells one of its fields,
  // SearchInfo(newRecord, field name, field description, value) adds a value
  // to it; other events are not shown. Each value goes into the text of its
  // record at once, in the output's shape.
  void receive(std::string_view name, std::span<const EventArgument> args) override;

  // Writes the record and the system being gathered, if any; call once the
  // search or the narrowing returned.
  void finishPass();

  // What the pass found so far (the complete records).
  const SearchTotals& totals() const { return totals_; }
  // Whether more than LIMIT records were met (see setLimit).
  bool limitReached() const { return limitReached_; }

 private:
  struct System {
    std::string description;
    std::string table;
    int records = 0;
    int values = 0;
    TableLayout layout;
    bool fieldsLoaded = false;  // its LoadingSelectedFields began
  };
  // A field whose values the system's records hold, as the component names
  // it, with what each of its lines repeats.
  struct Field {
    std::u16string name16, description16;
    std::string name, description;  // UTF-8
    std::string column;             // its column of the table (FieldColumn)
    std::string laterLine;          // the start of its lines after a record's first
  };

  void startSystem(std::string description, std::string table);
  void addValue(bool newRecord, std::u16string_view fieldName, std::u16string_view description,
                std::u16string_view value);
  // The field of the record's next value, made when it is new.
  const Field& fieldFor(std::u16string_view name, std::u16string_view description);
  void finishRecord();
  void finishSystem();
  void showProgress();

  SearchOutput& out_;
  const std::optional<hitformats::HitFormat> format_;
  ProgressLine& progress_;
  std::function<void()> afterEvent_;
  int limit_ = 0;
  PassOutput output_ = PassOutput::kWritten;

  std::optional<System> system_;
  // The descriptions of the fields loaded per table, so that a narrowing,
  // which loads none, lays out its tables as the search did.
  std::map<std::string, std::vector<std::string>> fields_;
  // The fields met in the system being gathered, in the order of their
  // first values; a record's values usually come in this order.
  std::vector<Field> systemFields_;
  size_t nextField_ = 0;  // where the field after the last one found stands
  // The record being gathered: its number, its values so far and their
  // text in the output's shape.
  int recordNumber_ = 0;
  int recordValues_ = 0;
  std::string recordText_;
  std::string value_;  // a value in UTF-8, on its way into recordText_
  SearchTotals totals_;
  bool limitReached_ = false;
  std::string line_;  // reused for the text around the records
};

}  // namespace pavex::host
