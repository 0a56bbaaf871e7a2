/*
 * Opens new blocks when add() finds no room, and empties or measures the whole store.
 */
#include "search/text_arena.h"

#include <algorithm>
#include <cassert>

namespace pavex::search {

TextArena::Place TextArena::addBeyondRoom(std::u16string_view text) {
  if (text.size() > kBlockCharacters) {
    // A block of its own, which ordinary texts do not use.
    characters_ += text.size();
    // current_, used_ and room_ stay as they are, so later short texts go on filling the ordinary
    // block.
    blocks_.push_back({std::make_unique_for_overwrite<char16_t[]>(text.size()), text.size()});
    std::copy(text.begin(), text.end(), blocks_.back().characters.get());
    assert(blocks_.size() <= kMaxBlocks);
    return placeOf(blocks_.size() - 1, 0);
  }
  blocks_.push_back(
      {std::make_unique_for_overwrite<char16_t[]>(kBlockCharacters), kBlockCharacters});
  current_ = blocks_.size() - 1;
  assert(current_ < kMaxBlocks);
  used_ = 0;
  room_ = kBlockCharacters;
  // Goes no deeper, because the text now fits the fresh block.
  return add(text);
}

void TextArena::clear() {
  blocks_.clear();
  used_ = 0;
  // No room sends the next non-empty text to addBeyondRoom, which creates a block.
  room_ = 0;
  characters_ = 0;
  current_ = 0;
}

std::size_t TextArena::bytes() const {
  std::size_t bytes = blocks_.capacity() * sizeof(Block);
  for (const Block& block : blocks_) bytes += block.size * sizeof(char16_t);
  return bytes;
}

}  // namespace pavex::search
