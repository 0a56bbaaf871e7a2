// Reading the words of the pavex tools' command lines (init-db, search):
// options "--name", "--name VALUE" or "--name=VALUE", and operands.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pavex::host {

// Whether ARGS[*AT] is the option NAME ("--target", say) that takes a value.
// If it is, stores its value in *VALUE (from "--name=VALUE" or the next word,
// then stepping *AT past it) and returns true; a missing value sets *ERROR
// and also returns true. Any other word returns false and changes nothing.
bool TakeValueOption(std::span<const std::string> args, size_t* at, std::string_view name,
                     std::string* value, std::string* error);

// Whether WORD looks like an option: "-x", "--x"; "-" alone and "--" are none.
bool IsOptionWord(std::string_view word);

// The target "sqlite:DIR" of the embedded database in folder DIR.
std::string SqliteTarget(std::string_view directory);

}  // namespace pavex::host
