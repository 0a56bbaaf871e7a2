/*
 * Checks how codeset names are read, which locale variable wins, and how a thread switches to
 * UTF-8 and back. The switch shows only against a locale with another codeset, so that test puts a
 * GBK locale in force and compares what wcstombs gives before, during and after.
 */
#include "utf8_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>

#include "testing/test_locale.h"

namespace zavazaz {
namespace {

TEST(Utf8LocaleTest, NamesUtf8Codeset) {
  struct Case {
    const char* name;
    bool utf8;
  };
  // "UTF-8" alone is refused because the codeset is what follows a dot, and "x.utf16" because the
  // whole codeset must match.
  const Case cases[] = {
      {"C.UTF-8", true},     {"C.utf8", true},
      {"zh_CN.UTF-8", true}, {"de_DE.UTF-8@euro", true},
      {"en_US.Utf_8", true}, {"C", false},
      {"POSIX", false},      {"zh_CN.GBK", false},
      {"zh_CN", false},      {"en_US.ISO-8859-1", false},
      {"UTF-8", false},      {"x.utf16", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(namesUtf8Codeset(c.name), c.utf8) << c.name;
}

// Sets the locale variables of the environment while it lives (nullptr:
// unset), and puts back what they were.
class LocaleVariables {
 public:
  LocaleVariables(const char* all, const char* ctype, const char* lang) {
    set("LC_ALL", all, 0);
    set("LC_CTYPE", ctype, 1);
    set("LANG", lang, 2);
  }
  ~LocaleVariables() {
    for (int i = 0; i < 3; ++i) {
      // An empty optional means the variable was unset, which differs from set but empty.
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

 private:
  // The order must match the indexes that the constructor passes to set(), since saved_ is
  // restored by position.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  void set(const char* name, const char* value, int i) {
    // Copied before the change, because setenv may invalidate the pointer that getenv gave.
    if (const char* old = std::getenv(name)) saved_[i] = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  std::optional<std::string> saved_[3];
};

TEST(Utf8LocaleTest, TheEnvironmentsCharacterLocale) {
  struct Case {
    const char* name;
    const char* all;
    const char* ctype;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {"LC_ALL first", "zh_CN.GBK", "C.UTF-8", "C.UTF-8", "zh_CN.GBK"},
      {"then LC_CTYPE", nullptr, "C.UTF-8", "zh_CN.GBK", "C.UTF-8"},
      {"then LANG", nullptr, nullptr, "zh_CN.GBK", "zh_CN.GBK"},
      {"an empty one is passed over", "", "", "C.UTF-8", "C.UTF-8"},
      {"none: C", nullptr, nullptr, nullptr, "C"},
  };
  for (const Case& c : cases) {
    const LocaleVariables variables(c.all, c.ctype, c.lang);
    EXPECT_EQ(environmentCharacterLocale(), c.expected) << c.name;
  }
}

// What the C library's conversion of wide text to narrow text gives, as a
// driver that converts values to the thread's locale makes it.
std::string narrowOf(const wchar_t* wide) {
  char narrow[16] = {};
  // wcstombs adds no NUL when it fills its limit; the last zeroed byte then ends the text.
  if (std::wcstombs(narrow, wide, sizeof(narrow) - 1) == static_cast<size_t>(-1)) return "(fails)";
  return narrow;
}

TEST(Utf8LocaleTest, TheThreadConvertsToUtf8WhileTheObjectLives) {
  // Also makes the cached UTF-8 locale before GbkLocale points LOCPATH at its own folder.
  ASSERT_TRUE(Utf8ThreadLocale::available());
  const testing::GbkLocale locale;
  if (!locale.active()) GTEST_SKIP() << "localedef cannot make zh_CN.GBK";
  EXPECT_EQ(narrowOf(L"中"), "\xD6\xD0");
  {
    const Utf8ThreadLocale utf8;
    EXPECT_EQ(narrowOf(L"中\U0002000B"), "中\xF0\xA0\x80\x8B");
    {
      const Utf8ThreadLocale nested;
      EXPECT_EQ(narrowOf(L"中"), "中");
    }
    // The inner object gave back the outer one's UTF-8 locale, not GBK.
    EXPECT_EQ(narrowOf(L"中"), "中");
  }
  EXPECT_EQ(narrowOf(L"中"), "\xD6\xD0");
}

}  // namespace
}  // namespace zavazaz
