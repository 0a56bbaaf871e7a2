// The texts of the result list's values, packed one after the other into
// large blocks, so that a value costs its characters and nothing more: no
// allocation of its own, no allocator header, no spare capacity.
//
// Texts are only added; they all go at once (clear), or by copying the ones
// still wanted into a new arena (see ResultList).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pavex::search {

class TextArena {
 public:
  // Where a text lies: its block and its first character there, in one
  // 32-bit word (the block above, the offset below kOffsetBits), so that a
  // row of the result list that names its text stays small.
  using Place = std::uint32_t;

  TextArena() = default;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;

  // Copies TEXT into the arena. A text longer than a block gets a block of
  // its own.
  Place add(std::u16string_view text) {
    if (text.size() > room_) return addBeyondRoom(text);
    const Place place = placeOf(current_, used_);
    std::copy(text.begin(), text.end(), blocks_[current_].characters.get() + used_);
    used_ += text.size();
    room_ -= text.size();
    characters_ += text.size();
    return place;
  }
  // REQUIRES: PLACE came from add() of a text of LENGTH characters, and no
  // clear() since.
  std::u16string_view text(Place place, std::size_t length) const {
    return {blocks_[place >> kOffsetBits].characters.get() + (place & kOffsetMask), length};
  }

  void clear();
  // The bytes the blocks take.
  std::size_t bytes() const;
  // The characters added since the last clear().
  std::size_t characters() const { return characters_; }

 private:
  // Characters per block: large enough that a block's unused end is small
  // against what it holds.
  static constexpr unsigned kOffsetBits = 15;
  static constexpr std::size_t kBlockCharacters = std::size_t{1} << kOffsetBits;
  static constexpr Place kOffsetMask = (Place{1} << kOffsetBits) - 1;
  // Room for 2^17 blocks: four thousand million characters.
  static constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kOffsetBits);

  static Place placeOf(std::size_t block, std::size_t offset) {
    return static_cast<Place>(block << kOffsetBits | offset);
  }

  struct Block {
    std::unique_ptr<char16_t[]> characters;
    std::size_t size;  // capacity in characters
  };

  // add() of a text that does not fit into the current block's room.
  Place addBeyondRoom(std::u16string_view text);

  std::vector<Block> blocks_;
  std::size_t used_ = 0;  // characters used in the last ordinary block
  std::size_t room_ = 0;  // characters left there (none without the block)
  std::size_t characters_ = 0;
  // The block that ordinary texts go to, while room_ is not 0.
  std::size_t current_ = 0;
};

}  // namespace pavex::search
