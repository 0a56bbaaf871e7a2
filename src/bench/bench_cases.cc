#include "bench/bench_cases.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "bench/bench_corpus.h"
#include "bench/cancel_press.h"
#include "bench/component_driver.h"
#include "bench/event_sinks.h"
#include "bench/output_cases.h"
#include "bench/selective_indexed.h"
#include "bench/statement_log.h"
#include "bench/streaming_case.h"
#include "pavex/text/text.h"
#include "search/result_list.h"

namespace pavex::bench {
namespace {

const std::u16string kSelective = text::fromUtf8(kSelectiveWord);
const std::u16string kBroad = text::fromUtf8(kBroadWord);
const std::u16string kNarrow = text::fromUtf8(kNarrowWord);
const std::u16string kMissing = text::fromUtf8(kMissingWord);
// When the cancel button is pressed into a statement that finds nothing, at
// most: half the statement's whole time where that is shorter.
constexpr Clock::duration kPressAfter = std::chrono::milliseconds(200);

// Runs STEP and adds its time in seconds to *seconds; false when it fails.
bool Timed(const std::function<bool()>& step, std::vector<double>* seconds) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = step();
  seconds->push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return ok;
}

class Cases {
 public:
  Cases(BenchTarget& target, const BenchOptions& options, std::ostream& log)
      : target_(target), options_(options), log_(log) {}

  bool run(BenchReport* report, std::string* error);

 private:
  bool create(std::string* error);
  // One untimed search of each phrase that records its statements.
  bool recordStatements(std::string* error);
  // Run number RUN (from 1) of every case.
  bool runOnce(int run, std::string* error);
  // One run of the early-bound search for PHRASE and of its floor.
  bool compareWithFloor(const char* name, const std::u16string& phrase,
                        const std::vector<std::string>& statements, int run, std::string* error);
  // One run of a case that compares two of the component's own calls:
  // MEASURED and BASE back to back, taking turns at going first, and the
  // ratio of the two, whose median the case reports.
  bool comparePair(const char* name, const std::function<bool()>& measured,
                   const std::function<bool()>& base, int run);
  CaseResult pairedCase(const char* name, const std::string& comparedWith);
  CaseResult outputCase(const char* name, const std::string& comparedWith);
  // A search that finds nothing, once to its end, once with the cancel
  // button pressed into its statement: the time from the press to the end,
  // against the rest of the statement that the press did not have to wait for.
  bool measureCancel(std::string* error);
  // One run of each command that prints what it finds (host_output,
  // search_output) and of its floor.
  bool compareOutput(int run, std::string* error);
  bool measureMemory(BenchReport* report, std::string* error);
  bool floorOf(const std::vector<std::string>& statements, std::vector<double>* seconds,
               std::string* error);
  bool failed(const char* what, std::string* error) {
    *error = std::string(what) + " failed";
    return false;
  }

  BenchTarget& target_;
  const BenchOptions& options_;
  std::ostream& log_;
  std::unique_ptr<ComponentDriver> early_, late_, twice_;
  std::unique_ptr<CommandOutput> output_;
  std::vector<std::string> selectiveStatements_, broadStatements_;
  std::map<std::string, std::vector<double>> component_, floor_, ratios_;
  std::map<std::string, std::int64_t> valueLines_;  // of the output cases, checked in every run
};

bool Cases::create(std::string* error) {
  const std::vector<BenchSystem> systems = BenchSystems(options_.systems);
  std::vector<BenchSystem> withTwins = systems;
  for (BenchSystem& twin : BenchTwins(options_.systems)) withTwins.push_back(std::move(twin));
  early_ = CreateComponent(Binding::kEarly, target_.hdbc(), systems, nullptr, error);
  if (early_) late_ = CreateComponent(Binding::kLate, target_.hdbc(), systems, nullptr, error);
  if (late_) twice_ = CreateComponent(Binding::kEarly, target_.hdbc(), withTwins, nullptr, error);
  if (!twice_) return false;
  output_ = std::make_unique<CommandOutput>(target_.target(), systems, kBroadWord);
  return output_->prepare(error);
}

bool Cases::recordStatements(std::string* error) {
  {
    StatementLog log;
    if (!early_->SearchSystem(kSelective)) return failed("SearchSystem", error);
    selectiveStatements_ = log.statements();
  }
  StatementLog log;
  if (!early_->SearchSystem(kBroad)) return failed("SearchSystem", error);
  broadStatements_ = log.statements();
  return true;
}

bool Cases::floorOf(const std::vector<std::string>& statements, std::vector<double>* seconds,
                    std::string* error) {
  std::uint64_t bytes = 0;
  if (!Timed([&] { return target_.floor().run(statements, &bytes); }, seconds)) {
    *error = "the floor failed: " + target_.floor().error();
    return false;
  }
  return true;
}

bool Cases::compareWithFloor(const char* name, const std::u16string& phrase,
                             const std::vector<std::string>& statements, int run,
                             std::string* error) {
  // The two sides take turns at going first, so that neither always meets
  // the caches as the other one left them.
  const auto component = [&] {
    return Timed([&] { return early_->SearchSystem(phrase); }, &component_[name]) ||
           failed("SearchSystem", error);
  };
  const auto floor = [&] { return floorOf(statements, &floor_[name], error); };
  return run % 2 ? component() && floor() : floor() && component();
}

bool Cases::comparePair(const char* name, const std::function<bool()>& measured,
                        const std::function<bool()>& base, int run) {
  std::vector<double>& measuredSeconds = component_[name];
  std::vector<double>& baseSeconds = floor_[name];
  const bool ok = run % 2 ? Timed(measured, &measuredSeconds) && Timed(base, &baseSeconds)
                          : Timed(base, &baseSeconds) && Timed(measured, &measuredSeconds);
  if (!ok) return false;
  if (baseSeconds.back() > 0) ratios_[name].push_back(measuredSeconds.back() / baseSeconds.back());
  return true;
}

CaseResult Cases::pairedCase(const char* name, const std::string& comparedWith) {
  CaseResult result{name, Median(component_[name]), Median(floor_[name]), comparedWith};
  result.pairedRatio = Median(ratios_[name]);
  return result;
}

CaseResult Cases::outputCase(const char* name, const std::string& comparedWith) {
  CaseResult result{name, Median(component_[name]), Median(floor_[name]),
                    comparedWith + target_.floorName()};
  // The two sides run back to back: the median of their ratios, as for a pair.
  result.pairedRatio = Median(ratios_[name]);
  result.valueLines = valueLines_[name];
  return result;
}

bool Cases::measureCancel(std::string* error) {
  const Clock::time_point start = Clock::now();
  if (!early_->SearchSystem(kMissing)) return failed("SearchSystem", error);
  const Clock::duration whole = Clock::now() - start;
  const Clock::duration delay = std::min(kPressAfter, whole / 2);
  std::optional<Clock::time_point> pressed;
  Clock::time_point end;
  {
    const CancelPress press(delay);
    if (!early_->SearchSystem(kMissing)) return failed("SearchSystem", error);
    end = Clock::now();
    pressed = press.pressed();
  }
  if (!pressed) return true;  // the search ended before the press: no figure
  component_["cancel_latency"].push_back(std::chrono::duration<double>(end - *pressed).count());
  floor_["cancel_latency"].push_back(std::chrono::duration<double>(whole - delay).count());
  return true;
}

bool Cases::compareOutput(int run, std::string* error) {
  struct Case {
    const char* name;
    std::function<bool(OutputRun*)> component, floor;
  };
  const Case cases[] = {
      {"host_output", [&](OutputRun* r) { return output_->runHost(r, error); },
       [&](OutputRun* r) {
         return output_->printJsonLines(target_.floor(), broadStatements_, r, error);
       }},
      {"search_output", [&](OutputRun* r) { return output_->runSearch(r, error); },
       [&](OutputRun* r) {
         return output_->printHitLines(target_.floor(), broadStatements_, r, error);
       }},
  };
  for (const Case& c : cases) {
    OutputRun component, floor;
    // The two sides take turns at going first, as in compareWithFloor.
    const bool ok = run % 2 ? c.component(&component) && c.floor(&floor)
                            : c.floor(&floor) && c.component(&component);
    if (!ok || !CommandOutput::SameValues(c.name, component, floor, error)) return false;
    component_[c.name].push_back(component.seconds);
    floor_[c.name].push_back(floor.seconds);
    if (floor.seconds > 0) ratios_[c.name].push_back(component.seconds / floor.seconds);
    valueLines_[c.name] = component.valueLines;
  }
  return true;
}

bool Cases::runOnce(int run, std::string* error) {
  if (!compareWithFloor("selective", kSelective, selectiveStatements_, run, error) ||
      !compareWithFloor("broad", kBroad, broadStatements_, run, error)) {
    return false;
  }
  // Each pair starts from the same state on both sides: every instance
  // holds a broad result, which the searches replace and the narrowings walk.
  if (!comparePair(
          "late_bound", [&] { return late_->SearchSystem(kBroad); },
          [&] { return early_->SearchSystem(kBroad); }, run)) {
    return failed("SearchSystem (late and early bound)", error);
  }
  if (!twice_->SearchSystem(kBroad)) return failed("SearchSystem", error);
  if (!comparePair(
          "narrow_double", [&] { return twice_->SearchInResult(kNarrow); },
          [&] { return early_->SearchInResult(kNarrow); }, run)) {
    return failed("SearchInResult", error);
  }
  component_["narrow"].push_back(floor_["narrow_double"].back());
  return measureCancel(error) && compareOutput(run, error);
}

bool Cases::measureMemory(BenchReport* report, std::string* error) {
  search::ResultList list;
  auto driver = CreateComponent(Binding::kEarly, target_.hdbc(), BenchSystems(options_.systems),
                                MakeResultListSink(&list), error);
  if (!driver) return false;
  if (!driver->SearchSystem(kBroad)) return failed("SearchSystem", error);
  std::size_t characters = 0;
  for (int position = 1; position <= list.count(); ++position) {
    characters += list.view(position).text.size();
  }
  report->resultRows = list.count();
  if (list.count() > 0) {
    const double beyond = static_cast<double>(list.memoryBytes()) -
                          static_cast<double>(characters * sizeof(char16_t));
    report->memoryPerRowBytes = beyond / list.count();
  }
  report->resultListMb = static_cast<double>(list.memoryBytes()) / (1024 * 1024);
  return true;
}

bool Cases::run(BenchReport* report, std::string* error) {
  log_ << "pavex bench: creating the component instances\n";
  if (!create(error) || !recordStatements(error)) return false;
  for (int run = 1; run <= options_.runs; ++run) {
    log_ << "pavex bench: run " << run << " of " << options_.runs << "\n";
    if (!runOnce(run, error)) return false;
  }
  log_ << "pavex bench: timing the first value of the broad search\n";
  StreamingFigures streaming;
  if (!MeasureStreaming(target_.hdbc(), BenchSystems(options_.systems), kBroad, options_.runs,
                        &streaming, error)) {
    return false;
  }
  report->firstValueMs = streaming.firstValueMs;
  report->peakRssMb = streaming.peakRssMb;
  report->startRssMb = streaming.startRssMb;
  report->peakSinceStart = streaming.peakSinceStart;
  log_ << "pavex bench: selective_indexed\n";
  CaseResult indexed;
  if (!MeasureSelectiveIndexed(target_, *early_, options_, log_, &indexed, error)) return false;
  log_ << "pavex bench: measuring the result list\n";
  if (!measureMemory(report, error)) return false;

  const double early = Median(component_["broad"]);
  const double narrow = Median(component_["narrow"]);
  const std::string floorName = "the same SELECTs on " + target_.floorName();
  report->cases = {
      {"selective", Median(component_["selective"]), Median(floor_["selective"]), floorName},
      {"broad", early, Median(floor_["broad"]), floorName},
      pairedCase("late_bound", "broad, bound early, back to back"),
      {"narrow", narrow, narrow, "itself"},
      pairedCase("narrow_double", "narrow (half the rows), back to back"),
      {"cancel_latency", Median(component_["cancel_latency"]), Median(floor_["cancel_latency"]),
       "the rest of the statement uncancelled"},
      outputCase("host_output", "the same values as JSON lines, by a C program on "),
      outputCase("search_output", "the same values as lines of text, by a C program on "),
      indexed,
  };
  return true;
}

}  // namespace

bool RunCases(BenchTarget& target, const BenchOptions& options, BenchReport* report,
              std::ostream& log, std::string* error) {
  return Cases(target, options, log).run(report, error);
}

}  // namespace pavex::bench
