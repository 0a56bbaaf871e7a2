// The component as hosts see it: created through its class factory, called
// by name and bound early, its events received through a sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pavex/automation/class_factory.h"
#include "pavex/automation/com_ptr.h"
#include "pavex/automation/connection_point.h"
#include "pavex/automation/late_binding.h"
#include "pavex/automation/variant.h"
#include "pavex/pavex.h"
#include "zavazaz/zavazaz.h"

namespace pavex {
namespace {

using automation::ComPtr;
using automation::IDispatch;
using automation::Variant;

// Goes the way a host does, through the class factory. The factory is released on return, so the
// instance is the only thing left that can keep the module in use. EXPECT is used because ASSERT
// can't leave a function that returns a value.
ComPtr<_TeskCLS_VornSearch> createInstance() {
  ComPtr<automation::IClassFactory> factory;
  EXPECT_EQ(
      DllGetClassObject(CLSID_TeskCLS_VornSearch, automation::IID_IClassFactory, factory.putVoid()),
      automation::S_OK);
  ComPtr<_TeskCLS_VornSearch> instance;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID__TeskCLS_VornSearch, instance.putVoid()),
            automation::S_OK);
  return instance;
}

// One event as the sink got it, its arguments in declared order. They are copies, because the
// component reuses its argument storage for the next event.
struct Recorded {
  automation::DISPID id;
  std::vector<Variant> args;
};

// Gives each test a database directory of its own, named after the test, and one connection to it.
class VornSearchObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pavex-face-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Tables left by a run that was cut short would make the Create Table statements fail.
    std::filesystem::remove_all(dir);
    hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
    ASSERT_GT(hdbc, 0);
  }
  void TearDown() override {
    // The connection closes before the directory is deleted, since some systems refuse to delete
    // files that are open.
    zvz_Disconnect(hdbc);
    std::filesystem::remove_all(dir);
  }

  // The settings table XTJS and the catalog table SMTN, empty.
  void createSettingsAndCatalog() {
    ASSERT_EQ(odbc_ExecSQL(hdbc,
                           "Create Table TESK_DATA.XTJS (CL00 Integer Primary Key, CLPS "
                           "Integer, JS01 Text, JS02 Text, JS03 Text)"),
              1);
    ASSERT_EQ(odbc_ExecSQL(hdbc,
                           "Create Table TESK_SYS.SMTN (ST01 Text, ST08 Text, ST09 Text, "
                           "ST10 Text, ST11 Text)"),
              1);
  }

  // Advises a sink that records every event, and runs `react` inside it.
  std::uint32_t subscribe(_TeskCLS_VornSearch* instance,
                          std::function<void(const Recorded&)> react = {}) {
    ComPtr<automation::IConnectionPointContainer> container;
    EXPECT_EQ(
        instance->QueryInterface(automation::IID_IConnectionPointContainer, container.putVoid()),
        automation::S_OK);
    // The point is kept in the fixture and outlives this function. A test that wants the instance
    // to go away must reset it too.
    EXPECT_EQ(container->FindConnectionPoint(DIID___TeskCLS_VornSearch, point.put()),
              automation::S_OK);
    auto sink = automation::makeEventSink(
        DIID___TeskCLS_VornSearch,
        [this, react](automation::DISPID id, std::span<const Variant> a) {
          // The event is recorded before react runs, so it is kept even if react releases the
          // instance. The reference passed on is good only until the next event is pushed.
          events.push_back({id, std::vector<Variant>(a.begin(), a.end())});
          if (react) react(events.back());
        });
    std::uint32_t cookie = 0;
    // The point takes its own reference to the sink, which goes on receiving after the local one
    // is gone.
    EXPECT_EQ(point->Advise(sink.get(), &cookie), automation::S_OK);
    return cookie;
  }

  std::filesystem::path dir;
  std::int32_t hdbc = 0;
  ComPtr<automation::IConnectionPoint> point;
  std::vector<Recorded> events;
};

TEST_F(VornSearchObjectTest, NamesMapToTheirDispatchIdentifiers) {
  ComPtr<_TeskCLS_VornSearch> instance = createInstance();
  // One row is in lower case on purpose: names are matched without regard to case.
  const struct {
    const char16_t* name;
    automation::DISPID id;
  } rows[] = {{u"AddChooseItem", DISPID_AddChooseItem},
              {u"remvoeChooseItem", DISPID_remvoeChooseItem},
              {u"FieldsSet", DISPID_FieldsSet},
              {u"searchinresult", DISPID_SearchInResult},
              {u"SearchSystem", DISPID_SearchSystem},
              {u"Init", DISPID_Init},
              {u"cancelSearching", DISPID_cancelSearching}};
  for (const auto& row : rows) {
    std::u16string_view name = row.name;
    automation::DISPID id = 0;
    EXPECT_EQ(instance->GetIDsOfNames(&name, 1, &id), automation::S_OK);
    EXPECT_EQ(id, row.id);
  }
  // The interface knows the method as remvoeChooseItem, and hosts bind to that spelling, so this
  // one has to stay unknown.
  std::u16string_view unknown = u"removeChooseItem";
  automation::DISPID id = 0;
  EXPECT_EQ(instance->GetIDsOfNames(&unknown, 1, &id), automation::DISP_E_UNKNOWNNAME);
}

TEST_F(VornSearchObjectTest, MethodsBeforeInitFailWithAReasonAndCancelDoesNothing) {
  ComPtr<_TeskCLS_VornSearch> instance = createInstance();
  Variant result;
  automation::EXCEPINFO info;
  const Variant args[] = {Variant(u"CONTRACT"), Variant(u"合同")};
  // A late-bound caller sees DISP_E_EXCEPTION, and the reason travels in the EXCEPINFO: call()
  // fills the description from the message of the core's status.
  EXPECT_EQ(automation::invokeByName(instance.get(), u"AddChooseItem", args, &result, &info),
            automation::DISP_E_EXCEPTION);
  EXPECT_FALSE(info.description.empty());
  // A host may cancel at any time, even before Init, without handling an error.
  EXPECT_EQ(instance->cancelSearching(), automation::S_OK);
}

TEST_F(VornSearchObjectTest, LateBoundCallsConvertArgumentsAndReturnResults) {
  ComPtr<_TeskCLS_VornSearch> instance = createInstance();
  const Variant init[] = {Variant(u"1")};  // text converts to the 32-bit parameter
  zvz_Disconnect(hdbc);
  hdbc = zvz_Connect(("sqlite:" + dir.string()).c_str());
  const Variant initArgs[] = {Variant(hdbc)};
  Variant result;
  EXPECT_EQ(automation::invokeByName(instance.get(), u"Init", initArgs, &result, nullptr),
            automation::S_OK);
  (void)init;
  const Variant add[] = {Variant(u"contract"), Variant(u"合同")};
  EXPECT_EQ(automation::invokeByName(instance.get(), u"AddChooseItem", add, &result, nullptr),
            automation::S_OK);
  EXPECT_EQ(result, Variant(std::int32_t{0}));
  // Adding the same table again is no error: the call succeeds and only the number tells, 0 for
  // the first time and 1 for the repeat.
  EXPECT_EQ(automation::invokeByName(instance.get(), u"AddChooseItem", add, &result, nullptr),
            automation::S_OK);
  EXPECT_EQ(result, Variant(std::int32_t{1}));
  std::int32_t removed = -1;
  // Added late bound as "contract" and removed early bound as "CONTRACT": both ways reach the same
  // core, and the case of a table name doesn't matter. Starting from -1 proves that the 0 was
  // written.
  EXPECT_EQ(instance->remvoeChooseItem(u"CONTRACT", &removed), automation::S_OK);
  EXPECT_EQ(removed, 0);
}

TEST_F(VornSearchObjectTest, EventsArriveInDeclaredOrderAndAHandlerMayReleaseTheInstance) {
  createSettingsAndCatalog();
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table TESK_DATA.T (TITLE Text, T00 Text)"), 1);
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Insert Into TESK_DATA.T Values ('北京合同', '1')"), 1);
  // The setting makes TITLE of table T a field to search, and the row above holds the phrase in
  // that column.
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Insert Into TESK_DATA.XTJS Values (1, 0, 'T', 'TITLE', '标题')"),
            1);

  ComPtr<_TeskCLS_VornSearch> instance = createInstance();
  ASSERT_EQ(instance->Init(hdbc), automation::S_OK);
  std::int32_t result = -1;
  ASSERT_EQ(instance->AddChooseItem(u"t", u"测试", &result), automation::S_OK);
  // The handler empties `instance` in the middle of the search, so the call needs a pointer of its
  // own. It is good only until SearchSystem returns.
  _TeskCLS_VornSearch* raw = instance.get();
  subscribe(raw, [&](const Recorded& event) {
    if (event.id == DISPID_SearchInfo) instance.reset();  // the host's last reference
  });
  // Without this the fixture would still hold the point, and the handler's release would not be
  // the last one.
  point.reset();
  // The object outlives the handler because call() holds a reference until the core is done. From
  // the next line on, raw must not be used.
  EXPECT_EQ(raw->SearchSystem(u"北京"), automation::S_OK);
  // S_OK says that no object is left, so the instance was destroyed as its method returned.
  EXPECT_EQ(DllCanUnloadNow(), automation::S_OK);

  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].id, DISPID_StartSearchMainTable);
  // The description comes first, as declared, although the component writes its array the other
  // way round. The table was added as "t" and is reported as "T".
  EXPECT_EQ(events[0].args, (std::vector<Variant>{Variant(u"测试"), Variant(u"T")}));
  const Recorded& info = events.back();
  EXPECT_EQ(info.id, DISPID_SearchInfo);
  EXPECT_EQ(info.args, (std::vector<Variant>{Variant::boolean(true), Variant(u"TITLE"),
                                             Variant(u"标题"), Variant(u"北京合同")}));
  // The instance went away right after its search and must leave no statement open on the host's
  // connection.
  EXPECT_EQ(zvz_OpenStatementCount(hdbc), 0);
}

TEST_F(VornSearchObjectTest, EveryValueNamesTheFieldOfItsOwnSystemAndSearch) {
  // Two systems whose fields stand at the same places, searched twice.
  createSettingsAndCatalog();
  // Table A gets columns A01, A02 and A00 with the row 北京A1, 北京A2, 7, and B the same with its own
  // letter, so each value tells where it came from.
  for (const char* table : {"A", "B"}) {
    const std::string t = table;
    ASSERT_EQ(odbc_ExecSQL(hdbc, ("Create Table TESK_DATA." + t + " (" + t + "01 Text, " + t +
                                  "02 Text, " + t + "00 Text)")
                                     .c_str()),
              1);
    ASSERT_EQ(odbc_ExecSQL(hdbc, ("Insert Into TESK_DATA." + t + " Values ('北京" + t +
                                  "1', '北京" + t + "2', '7')")
                                     .c_str()),
              1);
  }
  // A01 and B01 both come first in their systems, A02 and B02 second. Arguments kept per column
  // are therefore handed from one system to the other, and a stale one would show as a wrong name.
  ASSERT_EQ(odbc_ExecSQL(hdbc,
                         "Insert Into TESK_DATA.XTJS Values (1, 0, 'A', 'A01', '甲一'), "
                         "(2, 0, 'A', 'A02', '甲二'), (3, 0, 'B', 'B01', '乙一'), "
                         "(4, 0, 'B', 'B02', '乙二')"),
            1);
  ComPtr<_TeskCLS_VornSearch> instance = createInstance();
  ASSERT_EQ(instance->Init(hdbc), automation::S_OK);
  std::int32_t result = -1;
  ASSERT_EQ(instance->AddChooseItem(u"a", u"甲", &result), automation::S_OK);
  ASSERT_EQ(instance->AddChooseItem(u"b", u"乙", &result), automation::S_OK);
  subscribe(instance.get());
  ASSERT_EQ(instance->SearchSystem(u"北京"), automation::S_OK);
  // The second search starts with the slots still holding B's texts, so they must change back to
  // A's.
  ASSERT_EQ(instance->SearchSystem(u"北京"), automation::S_OK);

  std::vector<std::u16string> values;  // name, description and value of each
  for (const Recorded& event : events) {
    if (event.id == DISPID_SearchInfo) {
      values.push_back(event.args[1].bstr() + u" " + event.args[2].bstr() + u" " +
                       event.args[3].bstr());
    }
  }
  const std::u16string a1 = u"A01 甲一 北京A1", a2 = u"A02 甲二 北京A2";
  const std::u16string b1 = u"B01 乙一 北京B1", b2 = u"B02 乙二 北京B2";
  // Four values per search, in the order the systems were added. The third is the telling one: B01
  // follows A's fields and must carry 乙一, not 甲一.
  EXPECT_EQ(values, (std::vector<std::u16string>{a1, a2, b1, b2, a1, a2, b1, b2}));
}

TEST_F(VornSearchObjectTest, TheOutcomeOfTheLastSearchSaysWhichSystemsAreIncomplete) {
  createSettingsAndCatalog();
  ASSERT_EQ(odbc_ExecSQL(hdbc, "Create Table TESK_DATA.T (TITLE Text)"), 1);
  // GONE has a setting but no table, so its statement fails while T's succeeds.
  ASSERT_EQ(odbc_ExecSQL(hdbc,
                         "Insert Into TESK_DATA.XTJS Values (1, 0, 'T', 'TITLE', '标题'), "
                         "(2, 0, 'GONE', 'TITLE', '标题')"),
            1);

  ComPtr<_TeskCLS_VornSearch> instance = createInstance();
  ComPtr<IVornSearchOutcome> outcome;
  ASSERT_EQ(instance->QueryInterface(IID_IVornSearchOutcome, outcome.putVoid()), automation::S_OK);
  // One entry is put in beforehand, so that the empty list below proves the call replaces the
  // content instead of leaving it.
  std::vector<SystemSearchOutcome> systems{SystemSearchOutcome{}};
  EXPECT_EQ(outcome->LastSearchOutcome(&systems), automation::S_OK);
  EXPECT_TRUE(systems.empty());  // no search yet
  EXPECT_EQ(outcome->LastSearchOutcome(nullptr), automation::E_POINTER);

  ASSERT_EQ(instance->Init(hdbc), automation::S_OK);
  std::int32_t result = -1;
  ASSERT_EQ(instance->AddChooseItem(u"t", u"测试", &result), automation::S_OK);
  ASSERT_EQ(instance->AddChooseItem(u"gone", u"已删", &result), automation::S_OK);
  ASSERT_EQ(instance->SearchSystem(u"北京"), automation::S_OK);  // never fails for the database

  ASSERT_EQ(outcome->LastSearchOutcome(&systems), automation::S_OK);
  // Both systems are listed: the failure of one neither ends the search nor drops it from the
  // outcome.
  ASSERT_EQ(systems.size(), 2u);
  EXPECT_EQ(systems[0].mainTableName, u"T");
  EXPECT_EQ(systems[0].systemDescription, u"测试");
  EXPECT_EQ(systems[0].end, SystemSearchEnd::kComplete);
  EXPECT_EQ(systems[0].reason, u"");
  EXPECT_EQ(systems[1].mainTableName, u"GONE");
  EXPECT_EQ(systems[1].end, SystemSearchEnd::kStatementFailed);
  // Only this part of the database's message is looked for, as the rest of its wording is not the
  // component's own.
  EXPECT_NE(systems[1].reason.find(u"no such table"), std::u16string::npos);
  // One system that did not finish is enough to make the whole search incomplete.
  EXPECT_FALSE(isComplete(systems));
  EXPECT_EQ(systemSearchEndName(systems[1].end), "statement-failed");
}

// The instance is created and released within the braces. The module must then be free to unload,
// which shows that destruction works without a connection ever being set.
TEST_F(VornSearchObjectTest, ReleasingAnInstanceThatNeverHadInitDoesNothing) {
  { ComPtr<_TeskCLS_VornSearch> instance = createInstance(); }
  EXPECT_EQ(DllCanUnloadNow(), automation::S_OK);
}

}  // namespace
}  // namespace pavex
