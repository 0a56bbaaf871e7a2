// The writing of a found value into the command's output, on the values of
// the bench's data set as the component holds them (UTF-16): as the
// scripted host's JSON string, as `pavex search`'s table line, and one unit
// at a time, the form the writer had before it took blocks of eight.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "hitformats/json_string.h"
#include "hitformats/utf8_writer.h"
#include "host/tools/search_report.h"
#include "pavex/text/text.h"

namespace pavex::bench {
namespace {

// The non-NULL values of the first records of system 1, as UTF-16.
const std::vector<std::u16string>& Values() {
  static const std::vector<std::u16string> values = [] {
    std::vector<std::u16string> out;
    BenchRecord record;
    for (int number = 1; number <= 2000; ++number) {
      MakeRecord(1, number, &record);
      for (const auto& value : record) {
        if (value) out.push_back(text::fromUtf8(*value));
      }
    }
    return out;
  }();
  return values;
}

template <typename Write>
void WriteEach(benchmark::State& state, const Write& write) {
  std::string out(64 * 1024, '\0');
  for (auto _ : state) {
    for (const std::u16string& value : Values()) {
      benchmark::DoNotOptimize(write(value, out.data()));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

void JsonString(benchmark::State& state) {
  WriteEach(state, [](const std::u16string& value, char* out) {
    return hitformats::WriteJsonString(value, hitformats::JsonEscapes::kShort, out);
  });
}

// UTF-8 a unit at a time, with the JSON escapes' check per ASCII unit.
char* OneUnitAtATime(std::u16string_view text, char* out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      if (unit < 0x20 || unit == '"' || unit == '\\') *out++ = '\\';
      *out++ = static_cast<char>(unit);
      continue;
    }
    std::uint32_t c = unit;
    if (unit < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      if (unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
        continue;
      }
      c = 0xFFFD;
    }
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void JsonStringOneUnitAtATime(benchmark::State& state) {
  WriteEach(state, [](const std::u16string& value, char* out) {
    *out++ = '"';
    out = OneUnitAtATime(value, out);
    *out++ = '"';
    return out;
  });
}

void TableLineEnd(benchmark::State& state) {
  std::string line;
  for (auto _ : state) {
    for (const std::u16string& value : Values()) {
      line.assign("        字段1  ");
      host::AppendLineEnd(line.size(), value, &line);
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Values().size()));
}

BENCHMARK(JsonString);
BENCHMARK(JsonStringOneUnitAtATime);
BENCHMARK(TableLineEnd);

}  // namespace
}  // namespace pavex::bench
