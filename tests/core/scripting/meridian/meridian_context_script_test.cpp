// The context as scripts see it: member names, positions and read-only members.
#include <gtest/gtest.h>

#include "test_paths.h"

#include "core/scripting/meridian/meridian_context.h"

namespace quillon {
namespace {

std::string ScriptFixture(const std::string& name) { return quillon::testing::FixturesDir() + "/meridian/" + name; }

std::shared_ptr<IDispatch> AsDispatch(const TVariant& value) {
  return std::dynamic_pointer_cast<IDispatch>(value.ToDispatch());
}

// Throws instead of returning null, so that nested calls such as *Get(*Get(...)) can dereference
// each step without a check.
std::shared_ptr<IDispatch> Get(IDispatch& object, std::string_view name) {
  auto found = AsDispatch(DispatchGet(object, name));
  if (!found) throw std::runtime_error("no object under " + std::string(name));
  return found;
}

// Returns the result code of whichever step fails, the name lookup or the call, where the Dispatch
// helpers raise an exception. That lets the tests tell an unknown name from a member that exists
// but refuses the call.
HRESULT InvokeByName(IDispatch& object, const std::string& name, std::uint16_t flags, TVariant* result,
                     std::vector<TVariant> args = {}) {
  std::vector<DISPID> ids;
  const HRESULT lookup = object.GetIDsOfNames({name}, ids);
  if (lookup != S_OK) return lookup;
  TDispParams params;
  params.Args = std::move(args);
  return object.Invoke(ids[0], flags, params, result, nullptr);
}

class MeridianScriptObjectTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running when the fixture file cannot be
  // loaded.
  void SetUp() override { ASSERT_TRUE(context->LoadFromFile(ScriptFixture("context.xml"))); }
  // Held by shared_ptr, unlike the context in the native tests, and reached through root() as the
  // plain IDispatch a script would use.
  std::shared_ptr<TKWMeridianContext> context = std::make_shared<TKWMeridianContext>();
  IDispatch& root() { return *context; }
};

TEST_F(MeridianScriptObjectTest, WalksTheTreeByName) {
  EXPECT_TRUE(DispatchGet(root(), "IsRunningUnderMeridian").ToBoolean());
  auto build = Get(root(), "build");
  EXPECT_EQ(DispatchGet(*build, "timeonqueue").ToInteger(), 9);
  EXPECT_EQ(DispatchGet(*build, "startedby").ToString(), "jdoe");
  // The member names worlspacepath and hasnewchnages are looked up exactly as spelled here; they
  // are the names scripts have to use.
  EXPECT_EQ(DispatchGet(*build, "worlspacepath").ToString(), "/builds/ws");
  EXPECT_FALSE(DispatchGet(*build, "hasnewchnages").ToBoolean());
  EXPECT_EQ(DispatchGet(*Get(*Get(*build, "version"), "windows"), "minor").ToInteger(), 1);

  auto changeSets = Get(*build, "changesets");
  EXPECT_EQ(DispatchGet(*changeSets, "count").ToInteger(), 2);
  // A position is passed as a member name, counted from 0, so "1" is the second change set, b2.
  EXPECT_EQ(DispatchGet(*Get(*changeSets, "1"), "repochangesetid").ToString(), "b2");
  auto first = Get(*changeSets, "0");
  EXPECT_EQ(DispatchGet(*first, "comment").ToString(), "First change");
  EXPECT_EQ(DispatchGet(*Get(*Get(*first, "files"), "0"), "filename").ToString(), "main.c");
  EXPECT_EQ(DispatchIdOfName(*first, "user"), DISPID_UNKNOWN);  // native code reads the user
  EXPECT_EQ(DispatchIdOfName(root(), "variables"), DISPID_UNKNOWN);
}

TEST_F(MeridianScriptObjectTest, PositionsOutsideTheListFail) {
  auto changeSets = Get(*Get(root(), "build"), "changesets");
  TVariant result;
  // With two change sets only "0" and "1" are valid. Every other whole number ends in E_FAIL,
  // including 2, which is one past the end, and the largest 32-bit integer, while a name that is
  // no number ends in DISP_E_UNKNOWNNAME.
  for (const char* name : {"-3", "2", "-299", "2147483647"}) {
    EXPECT_EQ(InvokeByName(*changeSets, name, DISPATCH_PROPERTYGET, &result), E_FAIL) << name;
  }
  EXPECT_EQ(InvokeByName(*changeSets, "first", DISPATCH_PROPERTYGET, &result), DISP_E_UNKNOWNNAME);
}

TEST_F(MeridianScriptObjectTest, AgentPropertiesByNameAfterTheCollectionsOwn) {
  auto properties = Get(root(), "agentproperties");
  // Both spellings, agent.os and Agent.OS, find the same property, so its name is matched without
  // regard to case.
  EXPECT_EQ(DispatchGet(*Get(*properties, "agent.os"), "value").ToString(), "Linux");
  EXPECT_EQ(DispatchGet(*Get(*properties, "Agent.OS"), "namespace").ToString(), "agent");
  EXPECT_EQ(DispatchGet(*properties, "count").ToInteger(), 2);  // not the property named "count"
}

TEST_F(MeridianScriptObjectTest, VariablesByName) {
  auto variables = context->GetVariables();
  EXPECT_EQ(DispatchGet(*AsDispatch(DispatchCall(*variables, "GetVariableByName", {TVariant("PATH")})), "value")
                .ToString(),
            "x");
  // A name that is not found gives a Null variant rather than an error, so a script can test for
  // it.
  EXPECT_TRUE(DispatchCall(*variables, "getvariablebyname", {TVariant("none")}).IsNull());
}

TEST_F(MeridianScriptObjectTest, EveryPutFails) {
  auto build = Get(root(), "build");
  auto properties = Get(root(), "agentproperties");
  // One member from each kind of object: the root, the build, a collection's own count and a
  // position in it. The raw pointers are valid only while build and properties above hold their
  // objects.
  const std::pair<IDispatch*, const char*> members[] = {
      {&root(), "build"}, {build.get(), "priority"}, {properties.get(), "count"}, {properties.get(), "0"}};
  for (const auto& [object, name] : members) {
    try {
      DispatchPut(*object, name, TVariant("x"));
      // A non-fatal failure, so the loop still tries the remaining members.
      ADD_FAILURE() << name << " was written";
    } catch (const EOleException& e) {
      EXPECT_EQ(e.ErrorCode(), E_FAIL) << name;
    }
  }
}

TEST(MeridianScriptObject, WrongMajorVersionIsNotUnderTheServer) {
  auto context = std::make_shared<TKWMeridianContext>();
  // Loading returns true although the version is refused; the refusal shows only in the flag and
  // in the build number, which stays 0.
  EXPECT_TRUE(context->LoadFromFile(ScriptFixture("major3.xml")));
  EXPECT_FALSE(DispatchGet(*context, "isrunningundermeridian").ToBoolean());
  EXPECT_EQ(DispatchGet(*Get(*context, "build"), "buildnumber").ToInteger(), 0);
}

}  // namespace
}  // namespace quillon
