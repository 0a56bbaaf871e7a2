// The records of the bench's data set: text of mixed Chinese and ASCII words,
// the same on every machine, with the searched words planted at known rates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pavex::bench {

// The text columns of every system (F01 to F08), all of them chosen fields.
inline constexpr int kTextColumns = 8;

// The words the cases look for. The generated text is drawn from words that
// hold none of their characters, so a record holds one only where it was
// planted: the selective word in about 1 % of the records, the broad word in
// about half, the narrowing word in about a fifth, each independently.
inline constexpr char kSelectiveWord[] = "罕见词";
inline constexpr char kBroadWord[] = "合同";
inline constexpr char kNarrowWord[] = "甲方";
// A rare word, for the indexed search: in about one record in a thousand.
// Its three characters make it a word that a trigram index serves.
inline constexpr char kRareWord[] = "琥珀灯";
// A word of three characters that no record holds: the rare word's
// characters the other way round.
inline constexpr char kRareMissingWord[] = "灯珀琥";
// A word that no record holds: its two characters occur only in the planted
// selective word, and there the other way round.
inline constexpr char kMissingWord[] = "见罕";

// One record: a value per text column in UTF-8, nothing for NULL (about one
// value in twenty).
using BenchRecord = std::array<std::optional<std::string>, kTextColumns>;

// Record NUMBER (from 1) of system SYSTEM (from 1), into *record.
void MakeRecord(int system, int number, BenchRecord* record);

// Which words were planted in the record, for tests.
struct PlantedWords {
  bool selective = false;
  bool broad = false;
  bool narrow = false;
  bool rare = false;
};
PlantedWords PlantedIn(int system, int number);

}  // namespace pavex::bench
