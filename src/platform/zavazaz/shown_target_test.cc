/*
 * Checks the masking against whole expected strings, so a lost separator, blank or neighbouring
 * key fails a case just as an unmasked password does. The table covers single targets; the second
 * test covers messages that quote one.
 */
#include "shown_target.h"

#include <gtest/gtest.h>

namespace zavazaz {
namespace {

struct Case {
  const char* name;
  const char* target;
  const char* shown;
};

TEST(ShownTargetTest, MasksPasswordsOnly) {
  // In "{se;cr}}et}" the ';' and the doubled '}' are inside the braces, so the value ends at the
  // ';' before UID. Unclosed braces take the rest of the text, UID included, into the mask.
  const Case cases[] = {
      {"sqlite", "sqlite:/srv/db;PWD=x", "sqlite:/srv/db;PWD=x"},
      {"pwd", "odbc:DRIVER={PostgreSQL Unicode};UID=pavex;PWD=secret;",
       "odbc:DRIVER={PostgreSQL Unicode};UID=pavex;PWD=***;"},
      {"last without semicolon", "odbc:DSN=office;PWD=secret", "odbc:DSN=office;PWD=***"},
      {"password key any case", "odbc:DSN=o;password=secret;Uid=u",
       "odbc:DSN=o;password=***;Uid=u"},
      {"blanks around key", "odbc:DSN=o; Pwd =secret;", "odbc:DSN=o; Pwd =***;"},
      {"braced with semicolon", "odbc:PWD={se;cr}}et};UID=u", "odbc:PWD=***;UID=u"},
      {"braced unclosed", "odbc:PWD={secret;UID=u", "odbc:PWD=***"},
      {"empty value", "odbc:PWD=;UID=u", "odbc:PWD=***;UID=u"},
      {"two passwords", "odbc:PWD=a;PASSWORD=b", "odbc:PWD=***;PASSWORD=***"},
      {"a word without value", "odbc:garbage;PWD=x", "odbc:garbage;PWD=***"},
      {"no pairs", "odbc:garbage", "odbc:garbage"},
      {"key only ends in pwd", "odbc:OLDPWD=kept", "odbc:OLDPWD=kept"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shownTarget(c.target), c.shown) << c.name;
}

TEST(ShownTargetTest, MessagesQuotingTheTargetShowItMasked) {
  // The target occurs twice, and both places must be masked.
  EXPECT_EQ(withTargetShown("cannot open odbc:DSN=o;PWD=s: refused (odbc:DSN=o;PWD=s)",
                            "odbc:DSN=o;PWD=s"),
            "cannot open odbc:DSN=o;PWD=***: refused (odbc:DSN=o;PWD=***)");
  EXPECT_EQ(withTargetShown("no target here", "odbc:PWD=s"), "no target here");
  EXPECT_EQ(withTargetShown("text", ""), "text");
}

}  // namespace
}  // namespace zavazaz
