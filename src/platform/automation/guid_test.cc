/*
 * Checks the GUID text conversions in both directions, and that a refused text leaves the caller's
 * GUID untouched.
 */
#include <gtest/gtest.h>

#include "pavex/automation/dispatch.h"
#include "pavex/automation/guid.h"

namespace pavex::automation {
namespace {

TEST(GuidTest, FormatsAndParsesTheRegistryForm) {
  const GUID guid{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  EXPECT_EQ(formatGuid(guid), "{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(guid, IID_IDispatch);

  // Nearly all bytes differ, so a swapped byte or field would show, which the many zeros of the
  // first GUID could hide.
  const GUID mixed{0xDEADBEEF, 0x0123, 0xABCD, {0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}};
  GUID parsed;
  ASSERT_EQ(parseGuid(formatGuid(mixed), &parsed), S_OK);
  EXPECT_EQ(parsed, mixed);
  // Lower-case digits parse to the same value, though formatting gives upper case.
  ASSERT_EQ(parseGuid(u"{deadbeef-0123-abcd-ef01-23456789abcd}", &parsed), S_OK);
  EXPECT_EQ(parsed, mixed);
  EXPECT_EQ(formatGuidU16(mixed), u"{DEADBEEF-0123-ABCD-EF01-23456789ABCD}");
}

TEST(GuidTest, RefusesBadText) {
  // The last entry has the right length and dashes and fails only on its sign, which strtoul would
  // accept.
  const char* const kBad[] = {
      "",
      "00020400-0000-0000-C000-000000000046",     // no braces
      "{00020400-0000-0000-C000-00000000004}",    // a digit short
      "{00020400-0000-0000-C000-0000000000460}",  // a digit too many
      "{00020400-0000-0000-C000-00000000004G}",   // not hex
      "{00020400-0000-0000C-000-000000000046}",   // dash misplaced
      "{00020400-0000-0000-C000-000000000046} ",  // something after it
      " {00020400-0000-0000-C000-000000000046}",  // something before it
      "{+0020400-0000-0000-C000-000000000046}",
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    // Starts from a non-zero value so that a partial write or a clearing on failure is noticed.
    GUID guid = IID_IDispatch;
    EXPECT_EQ(parseGuid(text, &guid), CO_E_CLASSSTRING);
    EXPECT_EQ(guid, IID_IDispatch);
  }
}

}  // namespace
}  // namespace pavex::automation
