/*
 * These tests call the global script functions the way a script does, by name through the dispatch
 * wrapper of the registered global object, and check how results, defaults and errors come back.
 * Each test starts from an emptied registry into which the scripting service and then the
 * functions are registered, and obtains the object from Global(). Dialogs and message boxes go
 * through host hooks, so a test can observe both the behaviour with a host and the fallback
 * without one.
 */
#include "core/scriptengines/functions/global_script_functions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/exception.h"
#include "core/design/fake_design_host.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/functions/script_host_hooks.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

class GlobalScriptFunctionsTest : public ::testing::Test {
 protected:
  // Singletons and registry outlive a single test, so both are emptied first; otherwise
  // registrations left by an earlier test could add to the constants counted below.
  GlobalScriptFunctionsTest() {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    RegisterScriptFunctions();
  }
  // The message box hook is shared by the whole process, and the alert test installs a lambda that
  // captures a local variable by reference, so it must not outlive the test.
  ~GlobalScriptFunctionsTest() override {
    ScriptHostHooks().MessageBox.Set(nullptr);
    TDispatchWrapperRegistry::Cleanup();
  }

  // The global object as a script engine makes it.
  static std::shared_ptr<IDispatch> Global() {
    // The class is found by the address of its static class info, not by name. A null result means
    // it was not registered as a global wrapper, which is why each test asserts the pointer first.
    for (const TClassInfo* cls : TDispatchWrapperRegistry::GlobalWrappers()) {
      if (cls != &TGlobalScriptFunctionsWrapper::StaticClass()) continue;
      auto instance = std::dynamic_pointer_cast<IInterface>(cls->Create());
      return Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(instance, true).ToDispatch());
    }
    return nullptr;
  }
};

TEST_F(GlobalScriptFunctionsTest, CallsReachTheFunctionsThroughDispatch) {
  auto global = Global();
  ASSERT_TRUE(global);
  // A major or minor part is answered here only if a dot follows it, so "5" and "5.1" give empty
  // text. The release part needs no dot after it and keeps trailing letters, giving "3x".
  EXPECT_EQ(DispatchCall(*global, "ExtractMajorVer", {TVariant("5")}).ToString(), "");
  EXPECT_EQ(DispatchCall(*global, "ExtractMinorVer", {TVariant("5.1")}).ToString(), "");
  EXPECT_EQ(DispatchCall(*global, "ExtractReleaseVer", {TVariant("1.2.3x")}).ToString(), "3x");
  EXPECT_EQ(DispatchCall(*global, "ExtractBuildVer", {TVariant("1.2.3")}).ToString(), "");
  // The lower-case name shows that dispatch lookup ignores case, and the backslash counts as a
  // folder separator.
  EXPECT_EQ(DispatchCall(*global, "extractfilename", {TVariant("a\\b.txt")}).ToString(), "b.txt");
  // The program exits with code 1, but the fourth argument is false, so the call returns its empty
  // output instead of raising an error.
  EXPECT_EQ(DispatchCall(*global, "ScriptRunProcess", {TVariant("false"), TVariant(""), TVariant(true),
                                                       TVariant(false), TVariant("")})
                .ToString(),
            "");
  EXPECT_NO_THROW(DispatchCall(*global, "KWSetCaption", {TVariant("a")}));
}

TEST_F(GlobalScriptFunctionsTest, BrowsingAsksTheHostsDialogsAndIsEmptyWithoutThem) {
  auto global = Global();
  ASSERT_TRUE(global);
  const std::vector<TVariant> fileArgs = {TVariant("/start/old.txt"), TVariant("Text (*.txt)|*.txt"), TVariant("Pick"),
                                          TVariant("")};
  EXPECT_EQ(DispatchCall(*global, "BrowseForFile", fileArgs).ToString(), "");
  EXPECT_EQ(DispatchCall(*global, "BrowseForDirectory", {TVariant("/start"), TVariant("Where")}).ToString(), "");
  // From here to the end of the test a host answers the dialogs; the same calls above ran without
  // one and gave empty text.
  testing::ScopedFileDialogs host;
  host.dialogs->answer = {true, {"/chosen/new"}, 1};
  // The dialog answers a name without an extension: the file function returns it with .txt added,
  // the directory function returns it as it is.
  EXPECT_EQ(DispatchCall(*global, "BrowseForFile", fileArgs).ToString(), "/chosen/new.txt");
  EXPECT_EQ(DispatchCall(*global, "BrowseForDirectory", {TVariant("/start"), TVariant("Where")}).ToString(),
            "/chosen/new");
  ASSERT_EQ(host.dialogs->requests.size(), 2u);
  EXPECT_EQ(host.dialogs->requests[0].Title, "Pick");
  // Only the folder part of "/start/old.txt" is handed to the dialog, with its trailing slash.
  EXPECT_EQ(host.dialogs->requests[0].InitialDir, "/start/");
  EXPECT_EQ(host.dialogs->requests[1].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(host.dialogs->requests[1].Title, "Where");
  // A default answer carries no selection, and the script sees the same empty text as without a
  // host.
  host.dialogs->answer = {};
  EXPECT_EQ(DispatchCall(*global, "BrowseForDirectory", {TVariant("/start"), TVariant("Where")}).ToString(), "");
}

TEST_F(GlobalScriptFunctionsTest, FailuresReachTheScriptAsErrors) {
  auto global = Global();
  ASSERT_TRUE(global);
  try {
    DispatchCall(*global, "ScriptRunProcess",
                 {TVariant("false"), TVariant(""), TVariant(true), TVariant(true), TVariant("")});
    FAIL() << "no error raised";
  } catch (const EOleException& e) {
    // The C++ exception crosses the dispatch boundary and arrives as EOleException, so the test
    // looks for the original message inside the text and does not compare the whole.
    EXPECT_NE(std::string(e.what()).find("Error running process, exit code: 1"), std::string::npos) << e.what();
  }
  try {
    DispatchCall(*global, "CopyToClipBoard", {TVariant("a")});
    FAIL() << "no error raised";
  } catch (const EOleException& e) {
    EXPECT_NE(std::string(e.what()).find("not available when running from the command line"), std::string::npos);
  }
}

TEST_F(GlobalScriptFunctionsTest, AlertOfAnObjectShowsTheConversionMessage) {
  std::string shown;
  ScriptHostHooks().MessageBox.Set([&](const std::string& text, const std::string&, int) {
    shown = text;
    return 1;
  });
  auto global = Global();
  ASSERT_TRUE(global);
  // The global object itself serves as a value that cannot become text; alert shows the conversion
  // message in place of raising an error.
  DispatchCall(*global, "alert", {TVariant::FromDispatch(global)});
  EXPECT_EQ(shown, "Error converting Variant value to string");
}

TEST_F(GlobalScriptFunctionsTest, IniValuesRoundTripThroughTheFile) {
  auto global = Global();
  ASSERT_TRUE(global);
  const auto file = std::filesystem::temp_directory_path() / "quillon_global_functions.ini";
  // A file left by an interrupted run would otherwise supply old values.
  std::filesystem::remove(file);
  DispatchCall(*global, "SetValueInIniFile", {TVariant(file.string()), TVariant("s"), TVariant("k"), TVariant("v1")});
  EXPECT_EQ(DispatchCall(*global, "GetValueFromIniFile",
                         {TVariant(file.string()), TVariant("s"), TVariant("k"), TVariant("d")})
                .ToString(),
            "v1");
  // The section exists but the key does not, so the last argument comes back as the default.
  EXPECT_EQ(DispatchCall(*global, "GetValueFromIniFile",
                         {TVariant(file.string()), TVariant("s"), TVariant("none"), TVariant("d")})
                .ToString(),
            "d");
  std::filesystem::remove(file);
}

TEST_F(GlobalScriptFunctionsTest, TheQuotingConstantsComeFirstThenTheForty) {
  const auto constants = TDispatchWrapperRegistry::Constants();
  // Five quoting constants plus forty script constants. The quoting values equal their positions,
  // 0 to 4, so index 5 is where the second group starts.
  ASSERT_EQ(constants.size(), 45u);
  const char* quoting[] = {"qtNone", "qtSingle", "qtDouble", "qtAutoSingle", "qtAutoDouble"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(constants[size_t(i)].first, quoting[i]);
    EXPECT_EQ(constants[size_t(i)].second.ToInteger(), i);
  }
  EXPECT_EQ(constants[5].first, "lfXML");
  EXPECT_EQ(constants.back().first, "stDebug");
}

}  // namespace
}  // namespace quillon
