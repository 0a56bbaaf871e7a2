// Test support: reads back what the writers of hit_formats.h wrote, strictly,
// so that a test compares hits rather than bytes.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hitformats/hit_formats.h"

namespace pavex::hitformats {

// One hit as read back: the six fields as text.
struct HitRow {
  std::string system;
  std::string table;
  std::string record;
  std::string field;
  std::string description;
  std::string value;

  bool operator==(const HitRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const HitRow& row);

// Reads TEXT, all of a writer's output (header included) in FORMAT, into
// *rows. False with *error saying where, when TEXT breaks the format: a
// wrong header, keys or field count, a bad escape or quote, a wrong line end.
[[nodiscard]] bool ReadHits(HitFormat format, std::string_view text, std::vector<HitRow>* rows,
                            std::string* error);

}  // namespace pavex::hitformats
