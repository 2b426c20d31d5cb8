/*
 * Checks the native side of the Meridian context: loading XML fixtures into a tree of build,
 * change sets, repositories, agent properties and variables, and the helpers that parse versions,
 * flags and dates. Each MeridianContextTest gets its own context, loads a file and reads the
 * result through the getters. A true result from LoadFromFile does not mean that the content was
 * accepted, so tests also look at GetErrors and GetIsRunningUnderMeridian. The tests of the
 * process-wide context end with ShutDownMeridianContext, so the next user starts with a new one.
 */
#include "core/scripting/meridian/meridian_context.h"

#include <gtest/gtest.h>

#include "test_paths.h"

#include <filesystem>
#include <fstream>

#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/meridian/meridian_reading.h"

namespace quillon {
namespace {

std::string Fixture(const std::string& name) { return quillon::testing::FixturesDir() + "/meridian/" + name; }

class MeridianContextTest : public ::testing::Test {
 protected:
  TKWMeridianContext context;
};

TEST_F(MeridianContextTest, ReadsTheBuildAndItsChangeSets) {
  // Fatal, because each later expectation depends on the loaded tree.
  ASSERT_TRUE(context.LoadFromFile(Fixture("context.xml")));
  EXPECT_TRUE(context.GetIsRunningUnderMeridian());
  EXPECT_EQ(context.GetErrors(), "");
  const auto build = context.GetBuild();
  EXPECT_EQ(build->MinorVersion(), static_cast<TContextMinorVersion>(3));
  EXPECT_EQ(build->GetID(), 42);
  EXPECT_EQ(build->GetBuildNumber(), 17);
  EXPECT_EQ(build->GetElasped(), 125);
  EXPECT_FALSE(build->GetHasNewChanges());  // "yes" is no flag text
  EXPECT_EQ(build->GetTimeOnQueue(), 9);
  EXPECT_EQ(build->GetStartedBy(), "jdoe");
  EXPECT_EQ(build->GetWorkspacePath(), "/builds/ws");
  EXPECT_DOUBLE_EQ(build->GetStartedAt(), EncodeDateTime(2026, 3, 4, 5, 6, 7, 0));
  EXPECT_EQ(build->GetProject()->GetSlug(), "demo");
  EXPECT_EQ(build->GetVersion()->GetDotNet()->GetMajor(), 5);
  EXPECT_EQ(build->GetVersion()->GetDotNet()->GetMinor(), 1);
  EXPECT_EQ(build->GetVersion()->GetWindows()->GetRelease(), 0);

  const auto changeSets = build->GetChangesSet();
  // Fatal as well: the items at 0 and 1 are dereferenced below without a null check.
  ASSERT_EQ(changeSets->GetCount(), 2);
  const auto first = changeSets->GetItem(0);
  EXPECT_EQ(first->GetRepoChangeSetID(), "a1");
  EXPECT_EQ(first->GetComment(), "First change");
  EXPECT_TRUE(first->GetTriggeredBuild());
  EXPECT_EQ(first->GetUser()->GetSurname(), "Doe");
  EXPECT_EQ(first->GetBranch()->GetDisplayName(), "Main");
  EXPECT_EQ(first->GetRepository()->GetName(), "core");
  ASSERT_EQ(first->GetFiles()->GetCount(), 1);
  EXPECT_EQ(first->GetFiles()->GetItem(0)->GetRelativePathToFile(), "src/main.c");
  EXPECT_DOUBLE_EQ(first->GetFiles()->GetItem(0)->GetDate(), EncodeDateTime(2026, 3, 1, 10, 0, 0, 0));
  EXPECT_EQ(first->GetIssues()->GetItem(0)->GetUserFullname(), "Jane Doe");
  EXPECT_EQ(changeSets->GetItem(1)->GetRepoChangeSetID(), "b2");
  EXPECT_FALSE(changeSets->GetItem(1)->GetTriggeredBuild());
  // A change set without files still answers a list, with a count of 0, so callers need no null
  // check before GetCount.
  EXPECT_EQ(changeSets->GetItem(1)->GetFiles()->GetCount(), 0);
}

TEST_F(MeridianContextTest, ReadsRepositoriesPropertiesAndVariables) {
  ASSERT_TRUE(context.LoadFromFile(Fixture("context.xml")));
  ASSERT_EQ(context.GetRepos()->GetCount(), 1);
  EXPECT_EQ(context.GetRepos()->GetItem(0)->GetRepoType(), "git");
  const auto properties = context.GetAgentProperties();
  ASSERT_EQ(properties->GetCount(), 2);
  EXPECT_EQ(properties->GetItem(0)->GetPropertyName(), "Agent.OS");
  EXPECT_EQ(properties->GetItem(0)->GetValue(), "Linux");  // its own text, not its children's
  EXPECT_TRUE(properties->GetItem(1)->GetIsUserSupplied());

  EXPECT_TRUE(context.GetAutoLoadVariables());
  const auto variables = context.GetVariables();
  ASSERT_EQ(variables->GetCount(), 3);
  // The separator and the quote inside the value come through as plain characters, and the line
  // break in the third variable stays a CR LF pair.
  EXPECT_EQ(variables->GetVariable(0)->GetValue(), "a;b\"c");
  EXPECT_EQ(variables->GetVariable(2)->GetValue(), "one\r\ntwo");
  EXPECT_EQ(variables->GetVariableByName("path")->GetValue(), "x");  // the later of Path and PATH
  // Three variables give the positions 0 to 2. Both 3 and -1 answer null instead of raising, as
  // does a name that is absent.
  EXPECT_EQ(variables->GetVariable(3), nullptr);
  EXPECT_EQ(variables->GetVariable(-1), nullptr);
  EXPECT_EQ(variables->GetVariableByName("absent"), nullptr);
}

TEST_F(MeridianContextTest, AnotherMajorVersionIsReportedAndNotRead) {
  // The result is true because the file could be read; the wrong major version is reported through
  // GetErrors, and the build keeps its default ID of 0.
  EXPECT_TRUE(context.LoadFromFile(Fixture("major3.xml")));
  EXPECT_EQ(context.GetErrors(), "Expected Meridian Context version [2] but file is version [3].");
  EXPECT_FALSE(context.GetIsRunningUnderMeridian());
  EXPECT_EQ(context.GetBuild()->GetID(), 0);
  // A later good load does not clear the errors.
  EXPECT_TRUE(context.LoadFromFile(Fixture("context.xml")));
  EXPECT_TRUE(context.GetIsRunningUnderMeridian());
  EXPECT_NE(context.GetErrors(), "");
}

TEST_F(MeridianContextTest, MissingOrBrokenFilesChangeNothing) {
  EXPECT_FALSE(context.LoadFromFile(Fixture("missing.xml")));
  const auto broken = std::filesystem::temp_directory_path() / "quillon_meridian_broken.xml";
  // The root carries the accepted major version 2, so the load can fail only because the elements
  // are never closed. The temporary stream is destroyed at the end of this statement, which writes
  // and closes the file before it is loaded.
  std::ofstream(broken) << "<context context-major-version=\"2\"><build>";
  EXPECT_FALSE(context.LoadFromFile(broken.string()));
  std::filesystem::remove(broken);
  EXPECT_FALSE(context.GetIsRunningUnderMeridian());
}

TEST_F(MeridianContextTest, AnotherRootCountsAsLoadedButEmpty) {
  EXPECT_TRUE(context.LoadFromFile(Fixture("other_root.xml")));
  // A root element of another name is not treated as a version error: the context counts as
  // running but its lists are empty.
  EXPECT_TRUE(context.GetIsRunningUnderMeridian());
  EXPECT_EQ(context.GetBuild()->GetChangesSet()->GetCount(), 0);
}

TEST_F(MeridianContextTest, AVariableWithoutNameRaises) {
  try {
    context.LoadFromFile(Fixture("unnamed_variable.xml"));
    // FAIL returns from the test without throwing, so the handler below sees only what
    // LoadFromFile raises.
    FAIL() << "no error raised";
  } catch (const EArgumentException& e) {
    EXPECT_STREQ(e.what(), "name attribute missing from variable");
  }
  EXPECT_TRUE(context.GetIsRunningUnderMeridian());  // the file name stays after a raised error
}

TEST_F(MeridianContextTest, ExternalEntitiesAreNeitherFetchedNorExpanded) {
  ASSERT_TRUE(context.LoadFromFile(Fixture("external_entity.xml")));
  const auto leak = context.GetVariables()->GetVariableByName("leak");
  // The variable itself has to be present; only its value, which the external entity would have
  // supplied, stays empty.
  ASSERT_NE(leak, nullptr);
  EXPECT_EQ(leak->GetValue(), "");
}

TEST(MeridianContextVersion, SplitsUpToFourParts) {
  struct Case {
    const char* text;
    int a, b, c, d;
  };
  // Missing parts are 0, so "5.1" gives 5, 1, 0, 0. A fifth part voids the whole text, so
  // "1.2.3.4.5" gives four zeros, while a part that is no number counts as 0 on its own: "x.7"
  // still gives the minor number 7.
  for (const Case& c : {Case{"5.1", 5, 1, 0, 0}, Case{"1.2.3.4", 1, 2, 3, 4}, Case{"1.2.3.4.5", 0, 0, 0, 0},
                        Case{"x.7", 0, 7, 0, 0}, Case{"", 0, 0, 0, 0}}) {
    // A new object for each case, so that the zeros expected cannot be left over from, or hidden
    // by, the previous text.
    TKWMeridianContextVersion version(TContextMinorVersion::v0);
    version.SetVersionString(c.text);
    EXPECT_EQ(version.GetDotNet()->GetMajor(), c.a) << c.text;
    EXPECT_EQ(version.GetDotNet()->GetMinor(), c.b) << c.text;
    EXPECT_EQ(version.GetDotNet()->GetBuild(), c.c) << c.text;
    EXPECT_EQ(version.GetDotNet()->GetRevision(), c.d) << c.text;
    EXPECT_EQ(version.GetWindows()->GetBuild(), c.d) << c.text;
  }
}

TEST(MeridianReading, FlagsAndDates) {
  EXPECT_TRUE(MeridianBoolean("TRUE"));
  // Any of the number texts tried here other than 0 counts as true, even a negative one, and
  // "TRUE" matches in capitals; "yes" is not recognised and gives false.
  EXPECT_TRUE(MeridianBoolean("-2"));
  EXPECT_FALSE(MeridianBoolean("0"));
  EXPECT_FALSE(MeridianBoolean("yes"));
  EXPECT_DOUBLE_EQ(MeridianDateTime("2026-01-02"), EncodeDate(2026, 1, 2));
  EXPECT_DOUBLE_EQ(MeridianDateTime("2026-01-02T03:04:05"), EncodeDateTime(2026, 1, 2, 3, 4, 5, 0));
  // The format is strict: the month must exist, the hour needs two digits, the year comes first
  // and nothing may follow the seconds. An empty text raises too instead of giving a zero date.
  for (const char* bad : {"", "2026-13-01", "2026-01-02 3:04:05", "02.01.2026", "2026-01-02 03:04:05x"}) {
    EXPECT_THROW(MeridianDateTime(bad), EConvertError) << bad;
  }
  // 10 is the highest minor version known; 11 and text that is no number both map to kUnknown
  // rather than raising.
  EXPECT_EQ(ContextMinorVersionOf("10"), TContextMinorVersion::v10);
  EXPECT_EQ(ContextMinorVersionOf("11"), TContextMinorVersion::kUnknown);
  EXPECT_EQ(ContextMinorVersionOf("x"), TContextMinorVersion::kUnknown);
}

TEST(MeridianContextGlobal, IsMadeOnceUntilShutDown) {
  const auto first = MeridianContext();
  EXPECT_EQ(MeridianContext(), first);
  EXPECT_FALSE(first->GetIsRunningUnderMeridian());
  ShutDownMeridianContext();
  // first still holds the old context, so the new one cannot take the same address and the
  // pointers are bound to differ.
  EXPECT_NE(MeridianContext(), first);
  ShutDownMeridianContext();
}

TEST(MeridianContextGlobal, RegistersAsTheGlobalObjectMeridian) {
  // The container and the registry are emptied first, since this test has no fixture to do it and
  // registering the service twice raises an exception.
  TCoreIoC::ReleaseSingletons();
  TDispatchWrapperRegistry::Cleanup();
  RegisterCoreScriptingService();
  RegisterMeridianContext();
  bool found = false;
  for (const auto& [name, object] : TDispatchWrapperRegistry::GlobalObjects()) {
    if (name == "Meridian") {
      found = true;
      // The registry must hold the same object that MeridianContext() returns, so that scripts and
      // native code share one state.
      EXPECT_EQ(object, std::dynamic_pointer_cast<IDispatch>(MeridianContext()));
    }
  }
  EXPECT_TRUE(found);
  // The registry lets go of its reference before the global context is shut down, so no later test
  // finds the old object under this name.
  TDispatchWrapperRegistry::Cleanup();
  ShutDownMeridianContext();
}

}  // namespace
}  // namespace quillon
