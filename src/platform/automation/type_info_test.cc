/*
 * Checks name lookup and type descriptions against the greeter fixture. A table of name lists runs
 * through both idsOfNames and the ITypeInfo of the same interface, and the two have to give the
 * same ids and results. The other tests start from an interface or a class and follow its
 * attributes, members and documentation, and for the class also the interfaces that it leads to.
 */
#include <gtest/gtest.h>

#include "pavex/automation/type_info.h"
#include "testing/test_description.h"

namespace pavex::automation {
namespace {

using namespace fixture;

// One lookup: names[0] is a member and the rest are its parameters. ids holds one entry for each
// name, for failing rows too, because a failed lookup still fills the array.
struct NamesRow {
  const char* name;
  std::vector<std::u16string_view> names;
  HRESULT expected;
  std::vector<DISPID> ids;
};

// The parameter rows show that ids follow the declaration and not the request: "TIMES" before
// "Name" gives 1, then 0. In the Mix row the unknown "flags" fails the call, yet "any" after it
// still gets its position 4.
const NamesRow kNames[] = {
    {"exact member", {u"Greet"}, S_OK, {kGreet}},
    {"member in lower case", {u"greet"}, S_OK, {kGreet}},
    {"member in upper case", {u"GREET"}, S_OK, {kGreet}},
    {"not only ASCII", {u"Z\u00C4HLEN"}, S_OK, {kZaehlen}},
    {"parameters by position", {u"greet", u"TIMES", u"Name"}, S_OK, {kGreet, 1, 0}},
    {"unknown member", {u"Greeting"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
    {"prefix is no match", {u"Gree"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
    {"unknown parameter",
     {u"Mix", u"flag", u"flags", u"any"},
     DISP_E_UNKNOWNNAME,
     {kMix, 0, DISPID_UNKNOWN, 4}},
    {"parameter of another member",
     {u"Greet", u"ratio"},
     DISP_E_UNKNOWNNAME,
     {kGreet, DISPID_UNKNOWN}},
};

TEST(TypeInfoTest, NamesToDispatchIdentifiers) {
  ComPtr<ITypeInfo> info = makeTypeInfo(kGreeterInterface);
  ASSERT_TRUE(info);
  for (const NamesRow& row : kNames) {
    SCOPED_TRACE(row.name);
    // 12345 is no id that the table expects, so a slot that the lookup leaves unwritten shows up
    // in the comparison.
    std::vector<DISPID> ids(row.names.size(), 12345);
    EXPECT_EQ(idsOfNames(kGreeterInterface, row.names.data(), ids.size(), ids.data()),
              row.expected);
    EXPECT_EQ(ids, row.ids);
    // A fresh array, so that results of the first lookup cannot hide a fault in the second.
    std::vector<DISPID> fromInfo(row.names.size(), 12345);
    EXPECT_EQ(info->GetIDsOfNames(row.names.data(), fromInfo.size(), fromInfo.data()),
              row.expected);
    EXPECT_EQ(fromInfo, row.ids);
  }
}

TEST(TypeInfoTest, DescribesAnInterface) {
  ComPtr<ITypeInfo> info = makeTypeInfo(kGreeterInterface);
  TypeAttr attr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, kGreeterIid);
  EXPECT_EQ(attr.kind, TypeKind::kInterface);
  EXPECT_EQ(attr.interfaceKind, InterfaceKind::kDual);
  EXPECT_TRUE(hasFlag(attr.flags, InterfaceFlags::kHidden));
  EXPECT_TRUE(hasFlag(attr.flags, InterfaceFlags::kNonExtensible));
  EXPECT_FALSE(hasFlag(attr.flags, InterfaceFlags::kOleAutomation));
  // An ASSERT, because the count is used below as the first index past the end.
  ASSERT_EQ(attr.memberCount, std::size(kMembers));

  const MemberDescription* member = nullptr;
  ASSERT_EQ(info->GetFuncDesc(0, &member), S_OK);
  EXPECT_EQ(member->name, u"Greet");
  // Stops the test before parameters[1] is read from a list that is too short.
  ASSERT_EQ(member->parameters.size(), 2u);
  EXPECT_EQ(member->parameters[1].name, u"times");
  EXPECT_EQ(member->parameters[1].type, VT_I2);
  EXPECT_EQ(member->result, VT_BSTR);
  // One past the last member. The pointer still holds Greet from the call above, so the next check
  // proves that it is cleared.
  EXPECT_EQ(info->GetFuncDesc(attr.memberCount, &member), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(member, nullptr);

  std::u16string name, help;
  ASSERT_EQ(info->GetDocumentation(kGreet, &name, &help), S_OK);
  EXPECT_EQ(name, u"Greet");
  EXPECT_EQ(help, u"name, times times over");
  // Also covers a null help output, which has to be accepted.
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr), S_OK);
  EXPECT_EQ(name, u"_Greeter");
  // No member of the greeter has the id 42.
  EXPECT_EQ(info->GetDocumentation(42, &name, &help), TYPE_E_ELEMENTNOTFOUND);

  ComPtr<ITypeInfo> none;
  EXPECT_EQ(info->GetImplementedType(ImplementedType::kDefault, none.put()),
            TYPE_E_ELEMENTNOTFOUND);
}

TEST(TypeInfoTest, DescribesAClassAndItsInterfaces) {
  ComPtr<ITypeInfo> info = makeTypeInfo(kGreeterClass);
  TypeAttr attr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, kGreeterClsid);
  EXPECT_EQ(attr.kind, TypeKind::kCoClass);
  std::u16string name;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr), S_OK);
  EXPECT_EQ(name, u"Greeter");

  ComPtr<ITypeInfo> source;
  // The event source comes first and the default interface after it; their differing ids show that
  // the request picks the right pointer.
  ASSERT_EQ(info->GetImplementedType(ImplementedType::kDefaultSource, source.put()), S_OK);
  // attr still holds the class's values here; GetTypeAttr replaces the whole structure, so the
  // checks below see the event interface.
  ASSERT_EQ(source->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, kGreeterEventsIid);
  EXPECT_EQ(attr.interfaceKind, InterfaceKind::kDispatchOnly);
  // The id 1 exists only in the event interface, so finding Greeted confirms which members are
  // described.
  ASSERT_EQ(source->GetDocumentation(1, &name, nullptr), S_OK);
  EXPECT_EQ(name, u"Greeted");

  ComPtr<ITypeInfo> dual;
  ASSERT_EQ(info->GetImplementedType(ImplementedType::kDefault, dual.put()), S_OK);
  ASSERT_EQ(dual->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr.guid, kGreeterIid);
}

}  // namespace
}  // namespace pavex::automation
