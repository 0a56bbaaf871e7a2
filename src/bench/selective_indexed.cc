/*
 * Times one phrase before and after the trigram indexes exist and fills a CaseResult with the two
 * medians. MeasureSelectiveIndexed builds a short-lived IndexedCase whose run() drives the rest:
 * it measures, has index() make the indexes, measures again and has index() drop them. Each
 * measure() first captures the statements of one search, then times whole searches and the bare
 * statements in turn. The first measurement must finish before the indexes are made, or both sides
 * would be searching with them.
 */
#include "bench/selective_indexed.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include "bench/bench_corpus.h"
#include "bench/statement_log.h"
#include "host/tools/index_command.h"
#include "pavex/text/text.h"

namespace pavex::bench {
namespace {

// The search takes UTF-16 text; the log messages use the narrow constants directly.
const std::u16string kRare = text::fromUtf8(kRareWord);
const std::u16string kRareMissing = text::fromUtf8(kRareMissingWord);

// The steady clock never goes backwards, so a change of the system time during a run cannot
// distort a figure.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One decimal place: 0.0123 seconds gives "12.3 ms".
std::string Milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
  return text;
}

// Why the case does not apply to ENGINE; "" where it does.
std::string NotApplicableOn(BenchTarget::Engine engine) {
  switch (engine) {
    case BenchTarget::Engine::kPostgreSql:
      return {};
    case BenchTarget::Engine::kSqlite:
      return "SQLite has no index that serves Like '%word%'";
    case BenchTarget::Engine::kMariaDb:
      return "MariaDB has no index that serves Like '%word%'";
  }
  // Reached only by a value outside the three cases, which then counts as applicable.
  return {};
}

// Holds only references, so the target, driver, options and log must outlive it.
class IndexedCase {
 public:
  IndexedCase(BenchTarget& target, ComponentDriver& driver, const BenchOptions& options,
              std::ostream& log)
      : target_(target), driver_(driver), options_(options), log_(log) {}

  bool run(CaseResult* result, std::string* error);

 private:
  // pavex index on the data set's tables (the twins are views), with --drop
  // when DROP; what it prints goes to the log.
  bool index(bool drop, std::string* error);
  // One untimed search for PHRASE that records the statements, then
  // OPTIONS.runs timed searches and as many runs of the statements on the
  // floor.
  bool measure(const std::u16string& phrase, std::vector<double>* component,
               std::vector<double>* floor, std::string* error);
  void sayHowManyRecords();

  BenchTarget& target_;
  ComponentDriver& driver_;
  const BenchOptions& options_;
  std::ostream& log_;
};

bool IndexedCase::index(bool drop, std::string* error) {
  // With systems whose tables are A and B, a drop runs with --target T --system A --system B
  // --drop.
  std::vector<std::string> args = {"--target", target_.target()};
  for (const BenchSystem& system : BenchSystems(options_.systems)) {
    args.push_back("--system");
    args.push_back(system.table);
  }
  if (drop) args.emplace_back("--drop");
  // Only what the command writes to this buffer gets the "index:" prefix; what it writes to log_
  // appears there as it is.
  std::ostringstream out;
  const auto start = std::chrono::steady_clock::now();
  const int status = host::RunIndex(args, out, log_);
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) log_ << "pavex bench: index: " << line << '\n';
  if (status != 0) {
    *error = drop ? "dropping the trigram indexes failed" : "making the trigram indexes failed";
    return false;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", SecondsSince(start));
  log_ << "pavex bench: " << (drop ? "dropping" : "making") << " the indexes took " << seconds
       << "\n";
  return true;
}

bool IndexedCase::measure(const std::u16string& phrase, std::vector<double>* component,
                          std::vector<double>* floor, std::string* error) {
  std::vector<std::string> statements;
  {
    // The log lives only in this block, so the trace hook is gone before the timed searches. The
    // statements are copied out before it is destroyed.
    const StatementLog log;
    if (!driver_.SearchSystem(phrase)) {
      *error = "SearchSystem failed";
      return false;
    }
    statements = log.statements();
  }
  // Search and floor alternate within a run, each with its own clock. A failure returns at once
  // and leaves the earlier times in the vectors, so they count only when the result is true.
  for (int run = 0; run < options_.runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!driver_.SearchSystem(phrase)) {
      *error = "SearchSystem failed";
      return false;
    }
    component->push_back(SecondsSince(start));
    std::uint64_t bytes = 0;
    const auto floorStart = std::chrono::steady_clock::now();
    if (!target_.floor().run(statements, &bytes)) {
      *error = "the floor failed: " + target_.floor().error();
      return false;
    }
    floor->push_back(SecondsSince(floorStart));
  }
  return true;
}

void IndexedCase::sayHowManyRecords() {
  std::int64_t found = 0;
  // Systems and records are numbered from 1. PlantedIn says for each pair whether it holds the
  // rare word, so the count needs no query.
  for (int system = 1; system <= options_.systems; ++system) {
    for (int number = 1; number <= options_.records; ++number)
      found += PlantedIn(system, number).rare;
  }
  // Widened before the multiplication, so that a large data set does not overflow int. With 12
  // hits in 12000 records the share prints as "0.100 %"; with no records it is 0 instead of a
  // division by zero.
  const std::int64_t all = static_cast<std::int64_t>(options_.systems) * options_.records;
  char share[32];
  std::snprintf(share, sizeof share, "%.3f %%", all ? 100.0 * found / all : 0.0);
  log_ << "pavex bench: selective_indexed looks for " << kRareWord << ", in " << found << " of "
       << all << " records (" << share << ")\n";
}

bool IndexedCase::run(CaseResult* result, std::string* error) {
  result->name = "selective_indexed";
  result->comparedWith = "the same search without the trigram indexes";
  // Set before the early return, so a case that does not apply still reports defined figures.
  result->componentSeconds = result->floorSeconds = 0;
  result->notApplicable = NotApplicableOn(target_.engine());
  // Not applicable counts as success: nothing is searched and no index is touched.
  if (!result->notApplicable.empty()) return true;
  sayHowManyRecords();
  std::vector<double> without, with, floorWithout, floorWith, nothing, floorNothing;
  if (!measure(kRare, &without, &floorWithout, error) || !index(false, error)) return false;
  // A search that the indexes answer at once with no row: what every search
  // costs beyond its rows.
  const bool measured = measure(kRare, &with, &floorWith, error) &&
                        measure(kRareMissing, &nothing, &floorNothing, error);
  // The indexes go again also after a failed search; the first error stands.
  std::string dropError;
  // index() stands first in the condition so that the drop runs even when measuring failed. In
  // that case its own message goes to dropError and *error keeps the cause.
  if (!index(true, measured ? error : &dropError) || !measured) return false;
  // The floor here is the same search without indexes, not the bare statements, whose medians only
  // go to the log.
  result->componentSeconds = Median(with);
  result->floorSeconds = Median(without);
  log_ << "pavex bench: selective_indexed's statements alone on " << target_.floorName() << ": "
       << Milliseconds(Median(floorWithout)) << " without the indexes, "
       << Milliseconds(Median(floorWith)) << " with them\n";
  log_ << "pavex bench: a search for " << kRareMissingWord
       << ", which no record holds, with the indexes: " << Milliseconds(Median(nothing))
       << ", its statements alone " << Milliseconds(Median(floorNothing)) << "\n";
  return true;
}

}  // namespace

bool MeasureSelectiveIndexed(BenchTarget& target, ComponentDriver& driver,
                             const BenchOptions& options, std::ostream& log, CaseResult* result,
                             std::string* error) {
  return IndexedCase(target, driver, options, log).run(result, error);
}

}  // namespace pavex::bench
