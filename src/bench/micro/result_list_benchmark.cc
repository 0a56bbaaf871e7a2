// The result list's rows: a broad result appended to a list that is new and
// to one cleared after an earlier search (as the next search finds it), and
// every row read back, on the values of the bench's data set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "pavex/text/text.h"
#include "search/result_list.h"

namespace pavex::bench {
namespace {

// Rows of a broad result over one system of 250,000 records.
constexpr std::int64_t kRows = 1 << 20;

// The non-NULL values of the first records of system 1, as the list holds them.
const std::vector<std::u16string>& Texts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> out;
    BenchRecord record;
    for (int number = 1; number <= 500; ++number) {
      MakeRecord(1, number, &record);
      for (const auto& value : record) {
        if (value) out.push_back(text::fromUtf8(*value));
      }
    }
    return out;
  }();
  return texts;
}

void Fill(search::ResultList& list) {
  const auto field = list.addField(list.addSystem(u"合同", u"CONTRACT"), u"标题", u"TITLE");
  const std::vector<std::u16string>& texts = Texts();
  std::size_t next = 0;
  for (std::int64_t row = 0; row < kRows; ++row) {
    list.append(field, static_cast<std::int32_t>(row / 8), texts[next]);
    if (++next == texts.size()) next = 0;
  }
}

void AppendToANewList(benchmark::State& state) {
  for (auto _ : state) {
    search::ResultList list;
    Fill(list);
    benchmark::DoNotOptimize(list.count());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void AppendAfterAClear(benchmark::State& state) {
  search::ResultList list;
  for (auto _ : state) {
    list.clear();
    Fill(list);
    benchmark::DoNotOptimize(list.count());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void ViewEveryRow(benchmark::State& state) {
  search::ResultList list;
  Fill(list);
  for (auto _ : state) {
    std::size_t characters = 0;
    for (int position = 1; position <= list.count(); ++position) {
      characters += list.view(position).text.size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(AppendToANewList)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendAfterAClear)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pavex::bench
