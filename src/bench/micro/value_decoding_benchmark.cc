// The decoding of a fetched value into the component's text, on the values
// of the bench's data set: each decoder alone, and the whole take of a value
// as the fetch buffer holds it (cut, NUL, blanks, decoding), in UTF-8 and
// in UTF-16.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "dbaccess/fetch_buffer.h"
#include "pavex/text/text.h"
#include "utf8_decoder.h"

namespace pavex::bench {
namespace {

// The non-NULL values of the first records of system 1, as SQLite holds them.
const std::vector<std::string>& Values() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> out;
    BenchRecord record;
    for (int number = 1; number <= 2000; ++number) {
      MakeRecord(1, number, &record);
      for (const auto& value : record) {
        if (value) out.push_back(*value);
      }
    }
    return out;
  }();
  return values;
}

void Decode(benchmark::State& state, text::internal::Decoder decoder) {
  if (decoder == nullptr) return state.SkipWithError("no such decoder on this machine");
  std::u16string out(4096 + text::internal::kDecodeSlack, u'\0');
  for (auto _ : state) {
    for (const std::string& value : Values()) {
      benchmark::DoNotOptimize(
          decoder(value.data(), value.size(), out.data(), text::internal::AtNul::kDecode));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

void FromUtf8(benchmark::State& state) {
  std::u16string out;
  for (auto _ : state) {
    for (const std::string& value : Values()) {
      text::fromUtf8(value, &out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

void TakeUtf8Value(benchmark::State& state) {
  std::u16string out;
  for (auto _ : state) {
    for (const std::string& value : Values()) {
      dbaccess::takeUtf8Value(value, &out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

// The same values as an ODBC driver's wide text.
void TakeUtf16Value(benchmark::State& state) {
  std::vector<std::u16string> values;
  for (const std::string& value : Values()) values.push_back(text::fromUtf8(value));
  std::u16string out;
  std::string utf8;
  for (auto _ : state) {
    for (const std::u16string& value : values) {
      dbaccess::takeUtf16Value(value, &out, &utf8);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

BENCHMARK_CAPTURE(Decode, scalar, text::internal::decodeScalar);
BENCHMARK_CAPTURE(Decode, vector, text::internal::vectorDecoder());
BENCHMARK(FromUtf8);
BENCHMARK(TakeUtf8Value);
BENCHMARK(TakeUtf16Value);

}  // namespace
}  // namespace pavex::bench

BENCHMARK_MAIN();
