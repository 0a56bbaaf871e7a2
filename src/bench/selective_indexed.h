// The case selective_indexed: SearchSystem for the rare word (about one
// record in a thousand, three characters) with the trigram indexes of
// `pavex index` on every chosen field of the data set's tables, against the
// very same search without them. The indexes are made and dropped again by
// the command's own code; only PostgreSQL has such indexes, elsewhere the
// case is not applicable.
#pragma once

#include <ostream>
#include <string>

#include "bench/bench_options.h"
#include "bench/bench_report.h"
#include "bench/bench_target.h"
#include "bench/component_driver.h"

namespace pavex::bench {

// On a PostgreSQL TARGET with the data set of OPTIONS: OPTIONS.runs timed
// searches through DRIVER (an instance with the data set's systems) without
// the indexes, then the indexes made, as many timed searches with them, and
// the indexes dropped again. Each side is searched once untimed first, so
// that both meet warm caches. The medians go into *result (component: with
// the indexes, floor: without). Says on LOG what `pavex index` did, how
// many records the word finds and what its statements alone took on the
// floor either way, and what a search for a word that no record holds costs
// with the indexes. On other engines *result says why the case does not
// apply. False with *error set when a step fails.
[[nodiscard]] bool MeasureSelectiveIndexed(BenchTarget& target, ComponentDriver& driver,
                                           const BenchOptions& options, std::ostream& log,
                                           CaseResult* result, std::string* error);

}  // namespace pavex::bench
