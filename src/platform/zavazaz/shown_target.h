// A target as it may be shown to a person or written to a log: with the
// values of its password keys masked.
#pragma once

#include <string>
#include <string_view>

namespace zavazaz {

// TARGET with the value of every PWD and PASSWORD key (in any case, with
// blanks around the key) of an "odbc:" connection string written as "***",
// braced values ({...}, "}}" inside) included; every other key, and a
// "sqlite:" target, as given.
std::string shownTarget(std::string_view target);

// TEXT with every occurrence of TARGET written as shownTarget(TARGET), for
// messages that quote the target they failed on.
std::string withTargetShown(std::string_view text, std::string_view target);

}  // namespace zavazaz
