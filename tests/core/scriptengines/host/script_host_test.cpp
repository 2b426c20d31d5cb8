/*
 * Tests the scripting control against the recording engine, and the parts around it on their own:
 * the USEUNIT parser, the constants object and the site's debugger policy. The control opens
 * through SetActive or on demand at DispatchMethod, and then gives the engine its named items and
 * the script text with used units merged in. Errors travel back from the engine through the site
 * to the OnError callback, which the fixture stores in its fields. Global objects and constants
 * come from a registry shared between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/scriptengines/host/active_scripting_control.h"
#include "core/scriptengines/host/constants_wrapper.h"
#include "core/scriptengines/host/dummy_debugger.h"
#include "core/scriptengines/host/recording_engine.h"
#include "core/scriptengines/host/script_site.h"
#include "core/scriptengines/host/use_unit_parser.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/utils/temp_folder.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {
namespace {

// An object to publish under a name; it knows no members, as the tests look just at which names
// arrive.
class TNamedProbe final : public TDispatchObject {
 protected:
  DISPID GetIDOfName(std::string_view) override { return DISPID_UNKNOWN; }
};

bool HasItem(const testing::RecordedScript& record, const std::string& name) {
  for (const auto& item : record.items) {
    if (item.first == name) return true;
  }
  return false;
}

class ScriptHostTest : public ::testing::Test {
 protected:
  ScriptHostTest() {
    // The registry outlives a single test, so it is emptied before and after each one; otherwise
    // objects registered by one test would turn up as items in the next.
    TDispatchWrapperRegistry::Cleanup();
    control_.SetLanguage("TestLang.Recorder");
    control_.SetOnError([this](const TExcepInfo& info, int32_t line, int32_t column) {
      errors_.push_back(info.bstrDescription);
      line_ = line;
      column_ = column;
    });
  }
  ~ScriptHostTest() override { TDispatchWrapperRegistry::Cleanup(); }

  testing::RecordingEngineScope engine_;
  TQuillonActiveScriptingEngine control_;
  std::vector<std::string> errors_;
  int32_t line_ = 0;
  int32_t column_ = 0;
};

TEST_F(ScriptHostTest, ErrorPositionsReachTheOwnerOneBased) {
  control_.SetScriptText("fail here");
  TVariant result;
  control_.DispatchMethod("OnTest", {}, result);
  ASSERT_EQ(errors_, std::vector<std::string>{"it failed"});
  EXPECT_EQ(line_, 3);
  EXPECT_EQ(column_, 5);
  EXPECT_TRUE(control_.RunFailed());

  int32_t errLine = -1;
  int32_t errChar = -1;
  std::string message;
  // CheckSyntax makes the line one-based but leaves the column zero-based, so the same 2 and 4
  // come back as 3 and 4.
  EXPECT_FALSE(control_.CheckSyntax("fail", errLine, errChar, message));
  EXPECT_EQ(errLine, 3);
  EXPECT_EQ(errChar, 4);
  EXPECT_EQ(message, "it failed");
  // A whole program is checked and nothing of it is kept.
  EXPECT_EQ(engine_.Record().texts.back().second, SCRIPTTEXT_CHECKONLY);
}

TEST_F(ScriptHostTest, AnEngineWithoutColumnsReportsNone) {
  // An engine without columns reports -1; the same shift by one turns it into 0 for the owner.
  engine_.Record().errorColumn = -1;
  control_.SetScriptText("fail");
  TVariant result;
  control_.DispatchMethod("OnTest", {}, result);
  EXPECT_EQ(column_, 0);
}

TEST_F(ScriptHostTest, ProcedureCallsPassArgumentsAndByReferenceHolders) {
  control_.SetScriptText("Sub OnTest(a, b)");
  auto cell = std::make_shared<TVariant>(1);
  TVariant result;
  // The list reaches the engine in the order given, last argument first. The holder is therefore
  // parameter b and gets the 7, while "first" is parameter a.
  control_.DispatchMethod("OnTest", {TVariant::ByRef(cell), TVariant("first")}, result);
  EXPECT_EQ(result.ToString(), "done");
  EXPECT_EQ(cell->ToInteger(), 7);
  ASSERT_EQ(engine_.Record().calls.size(), 1u);
  EXPECT_EQ(engine_.Record().calls[0][1].ToString(), "first");
  // A name the script does not define runs nothing and answers empty.
  control_.DispatchMethod("Missing", {}, result);
  // The variable still held "done" from the earlier call, so this also shows that the old answer
  // is cleared.
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_EQ(engine_.Record().calls.size(), 1u);
}

TEST_F(ScriptHostTest, ReopeningAfterCloseHasOnlyTheHostsItems) {
  control_.AddItem("Owner", std::make_shared<TNamedProbe>(), false);
  control_.SetActive(true);
  EXPECT_TRUE(HasItem(engine_.Record(), "Owner"));
  // These names are added by the control itself when it opens, without the owner asking for them.
  for (const char* own : {"@@@", "TQConstants", "@@@@", "@@@@@"}) EXPECT_TRUE(HasItem(engine_.Record(), own)) << own;
  control_.SetActive(false);
  // The record is shared by successive engines, so names from the first open must be removed or
  // they would satisfy the checks below.
  engine_.Record().items.clear();
  control_.SetActive(true);
  // SetActive(false) drops the owner's items, so an owner has to add them again before reopening.
  EXPECT_FALSE(HasItem(engine_.Record(), "Owner"));
  EXPECT_TRUE(HasItem(engine_.Record(), "@@@"));
}

TEST_F(ScriptHostTest, OwnersItemsComeBackWhenTheTextChangesWithinALoan) {
  control_.AddItem("Owner", std::make_shared<TNamedProbe>(), false);
  control_.SetScriptText("first");
  control_.SetActive(true);
  engine_.Record().items.clear();
  // New text closes the open engine but, unlike SetActive(false), keeps the owner's items. The
  // next call then opens a second engine, which is given them again.
  control_.SetScriptText("second");
  EXPECT_FALSE(control_.GetActive());
  TVariant result;
  control_.DispatchMethod("OnTest", {}, result);
  EXPECT_EQ(engine_.Record().opened, 2);
  EXPECT_TRUE(HasItem(engine_.Record(), "Owner"));
}

TEST_F(ScriptHostTest, AGlobalObjectNamedLikeAnOwnersItemKeepsTheOwners) {
  auto owners = std::make_shared<TNamedProbe>();
  // The registry and the owner offer "Shared" with different objects behind it. The engine must be
  // given that name just once, while a name found only in the registry still goes in.
  TDispatchWrapperRegistry::RegisterGlobalObject("Shared", std::make_shared<TNamedProbe>());
  TDispatchWrapperRegistry::RegisterGlobalObject("OnlyGlobal", std::make_shared<TNamedProbe>());
  control_.AddItem("Shared", owners, false);
  control_.SetActive(true);
  int sharedCount = 0;
  for (const auto& item : engine_.Record().items) sharedCount += item.first == "Shared";
  EXPECT_EQ(sharedCount, 1);
  EXPECT_TRUE(HasItem(engine_.Record(), "OnlyGlobal"));
}

TEST_F(ScriptHostTest, AMissingUnitFailsTheOpenAndTheNextOpenRetries) {
  testing::TempFolder folder;
  control_.SetUnitFolder(folder.Path());
  // Units are looked for by the comment mark of the language, so the recorder has to stand in
  // under a language name that the parser knows.
  testing::RecordingEngineScope vb("VBScript");
  control_.SetLanguage("VBScript");
  // The quote lets the unit name contain a space. With no closing quote the name runs to the end
  // of the line.
  control_.SetScriptText("'USEUNIT \"a b.vbs\nx = 1");
  try {
    control_.SetActive(true);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unabled to load file : a b.vbs");
  }
  EXPECT_FALSE(control_.GetActive());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next open reads it. The earlier failure is not remembered.
  std::ofstream(std::filesystem::path(folder.Path()) / "a b.vbs") << "unit line";
  control_.SetActive(true);
  ASSERT_FALSE(vb.Record().texts.empty());
  // The unit's text follows its USEUNIT line, which is written here without the quote.
  EXPECT_NE(vb.Record().texts.front().first.find("'USEUNIT a b.vbs\nunit line\n"), std::string::npos);
}

TEST_F(ScriptHostTest, AUnitInASubfolderLoadsAndAFolderIsNoUnit) {
  testing::TempFolder folder;
  control_.SetUnitFolder(folder.Path());
  std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "sub");
  testing::RecordingEngineScope vb("VBScript");
  control_.SetLanguage("VBScript");
  // The path exists but is a directory, and that must fail with the same message as a missing
  // file.
  control_.SetScriptText("'USEUNIT sub\nx = 1");
  try {
    control_.SetActive(true);
    FAIL() << "a folder loaded as a unit";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unabled to load file : sub");
  }
  std::ofstream(std::filesystem::path(folder.Path()) / "sub" / "lib2.vbs") << "from the subfolder";
  control_.SetScriptText("'USEUNIT sub/lib2.vbs\nx = 1");
  control_.SetActive(true);
  ASSERT_FALSE(vb.Record().texts.empty());
  EXPECT_NE(vb.Record().texts.front().first.find("'USEUNIT sub/lib2.vbs\nfrom the subfolder\n"), std::string::npos);
}

TEST(UseUnitParser, FindsUnitNamesOnTheirLines) {
  struct Case {
    std::string line;
    std::string language;
    std::vector<std::string> units;
  };
  // The mark must start the line and be in upper case, while the language name may be in any case.
  // A quoted name ends at the closing quote or the line's end; an unquoted one stops before the
  // space in "lib.vbs ' c" and before the hyphen in "unit_1.js-2".
  const Case cases[] = {
      {"'USEUNIT \"a b.vbs", "VBScript", {"a b.vbs"}},
      {"'USEUNIT lib.vbs ' c", "vbscript", {"lib.vbs"}},
      {"  'USEUNIT lib.vbs", "VBScript", {}},
      {"//USEUNIT \"x.js\" more", "JavaScript", {"x.js"}},
      {"//USEUNIT dir\\unit_1.js-2", "JavaScript", {"dir\\unit_1.js"}},
      {"'USEUNIT sub/lib2.vbs", "VBScript", {"sub/lib2.vbs"}},
      {"'useunit lib.vbs", "VBScript", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> units;
    TUseUnitParser({c.line}, c.language).GetUsedUnits(units);
    EXPECT_EQ(units, c.units) << c.line;
  }
  EXPECT_EQ(TUseUnitParser::GetComment("VBSCRIPT"), "'");
  EXPECT_EQ(TUseUnitParser::GetComment("JavaScript"), "//");
}

TEST(ScriptHostConstants, AnswerInAnyCaseAndRefusePuts) {
  TDispatchWrapperRegistry::Cleanup();
  TDispatchWrapperRegistry::RegisterConstant("ptVar", TVariant(1));
  // The wrapper holds the constants as they are at this moment, so it has to be created after the
  // registration.
  auto constants = CreateConstantsWrapper();
  std::vector<DISPID> ids;
  ASSERT_EQ(constants->GetIDsOfNames({"PTVAR"}, ids), S_OK);
  TVariant value;
  TDispParams none;
  EXPECT_EQ(constants->Invoke(ids[0], DISPATCH_PROPERTYGET, none, &value, nullptr), S_OK);
  EXPECT_EQ(value.ToInteger(), 1);
  TDispParams put{{TVariant(5)}, {}};
  EXPECT_EQ(constants->Invoke(ids[0], DISPATCH_PROPERTYPUT, put, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(constants->GetIDsOfNames({"other"}, ids), DISP_E_UNKNOWNNAME);
  // A later registration is seen by the next snapshot.
  TDispatchWrapperRegistry::RegisterConstant("ptVar", TVariant(2));
  EXPECT_EQ(DispatchGet(*CreateConstantsWrapper(), "ptvar").ToInteger(), 2);
  TDispatchWrapperRegistry::Cleanup();
}

TEST(ScriptDebugPolicy, AnswersByTheDebuggerSwitch) {
  TQuillonActiveScriptingEngine control;
  auto site = std::make_shared<TQuillonActiveScriptSite>(control);
  // Both flags start opposite to the expected answers, so the checks prove that the site wrote
  // them.
  bool enter = true;
  bool callOnError = false;
  site->SetDisableDebugger(true);
  EXPECT_EQ(site->OnScriptErrorDebug(nullptr, enter, callOnError), S_OK);
  EXPECT_FALSE(enter);
  EXPECT_TRUE(callOnError);
  // Debugging off connects the dummy, which lets every break run on.
  std::shared_ptr<IApplicationDebugger> debugger;
  GetDebugApplication()->GetDebugger(debugger);
  EXPECT_TRUE(Supports<IDummyApplicationDebugger>(debugger));
  site->SetDisableDebugger(false);
  // With the debugger enabled the site answers E_FAIL until the run is marked as failed; after
  // that it answers S_OK with callOnError off.
  EXPECT_EQ(site->OnScriptErrorDebug(nullptr, enter, callOnError), E_FAIL);
  site->SetFailed(true);
  EXPECT_EQ(site->OnScriptErrorDebug(nullptr, enter, callOnError), S_OK);
  EXPECT_FALSE(callOnError);
  uint32_t lcid = 0;
  site->GetLCID(lcid);
  EXPECT_EQ(lcid, 0x0409u);
  std::shared_ptr<IDispatch> item;
  EXPECT_EQ(site->GetItemInfo("nothing", SCRIPTINFO_ITYPEINFO, item), TYPE_E_ELEMENTNOTFOUND);
  // GetDebugApplication reaches an object that is not owned by this test, so it is shut down here
  // rather than left with the dummy connected.
  ShutDownDebugApplication();
}

}  // namespace
}  // namespace quillon
