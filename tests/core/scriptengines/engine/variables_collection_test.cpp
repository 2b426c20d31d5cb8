/*
 * These tests drive the scripts' variables object through its dispatch interface: GetIDsOfNames
 * turns a name into an id, and Invoke then calls, reads or writes by that id. The fixture links
 * four namespaces into a chain and binds an action to the innermost, which lets a test tell a
 * lookup that walks outward from a listing limited to some scopes. Variable ids are handed out on
 * first lookup, so a test resolves a name before it uses the id, and binding an action again makes
 * earlier ids void.
 */
#include "core/scriptengines/engine/variables_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/variables/namespace.h"
#include "core/variables/test_expander.h"
#include "core/variables/variable_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::MakeNamespace;

class TNameSpaceAction : public testing::TTestAction {
 public:
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return NameSpace; }
  std::shared_ptr<IVariableNameSpace> NameSpace;
};

// Environment <- Application <- Project <- Local, the action bound to the local namespace.
class VariablesScriptObjectTest : public ::testing::Test {
 protected:
  // The environment is linked as the parent of app here, because app is created without one, while
  // project and local receive their parents when they are created.
  VariablesScriptObjectTest() {
    app->SetParentNamespace(env);
    AddVar(*env, "QUILLON_SCRIPT_VARS_TEST", TVariant("env"));
    AddVar(*app, "AppVar", TVariant("app"));
    AddVar(*project, "Shared", TVariant("project"));
    AddVar(*project, "Count", TVariant(7), TVariableType::btInteger);
    AddVar(*local, "Inner", TVariant("local"));
    action->NameSpace = local;
    object.SetAction(action);
  }

  DISPID Id(const std::string& name) {
    std::vector<DISPID> ids;
    EXPECT_EQ(object.GetIDsOfNames({name}, ids), S_OK) << name;
    return ids.empty() ? DISPID_UNKNOWN : ids.front();
  }
  // Dispatch arguments travel last to first, hence the reversed copy: {a, b} is stored as {b, a}.
  // Passing both flags lets one helper call methods and read variables.
  HRESULT Get(DISPID id, TVariant& result, std::vector<TVariant> args = {}) {
    TDispParams params;
    params.Args.assign(args.rbegin(), args.rend());
    return object.Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, params, &result, nullptr);
  }
  HRESULT Put(DISPID id, const TVariant& value) {
    TDispParams params;
    params.Args = {value};
    return object.Invoke(id, DISPATCH_PROPERTYPUT, params, nullptr, nullptr);
  }

  testing::ScopedTestExpander expander;
  // Members are built in declaration order, so app must stay above project and project above
  // local, since each is passed on as a parent.
  std::shared_ptr<TVariableNamespace> env = MakeNamespace("Environment", TVariableScope::vtEnvironment);
  std::shared_ptr<TVariableNamespace> app = MakeNamespace("Application", TVariableScope::vtSystem);
  std::shared_ptr<TVariableNamespace> project = MakeNamespace("Project", TVariableScope::vtProject, app);
  std::shared_ptr<TVariableNamespace> local = MakeNamespace("Local", TVariableScope::vtLocal, project);
  std::shared_ptr<TNameSpaceAction> action = std::make_shared<TNameSpaceAction>();
  TKWVariablesScriptObject object;
};

TEST_F(VariablesScriptObjectTest, MethodsHaveFixedIdsAndCountOnlyLocalParameterAndProjectVariables) {
  EXPECT_EQ(Id("getvariable"), 1);
  EXPECT_EQ(Id("GetVariableByIndex"), 2);
  EXPECT_EQ(Id("GETCOUNT"), 3);
  TVariant result;
  ASSERT_EQ(Get(3, result), S_OK);
  EXPECT_EQ(result.VarType(), varInteger);
  // Inner, Shared and Count make three; AppVar and the environment variable lie in system and
  // environment scopes and are not counted.
  EXPECT_EQ(result.ToInteger(), 3);
  // Resolution still walks out to the environment.
  ASSERT_EQ(Get(1, result, {TVariant("QUILLON_SCRIPT_VARS_TEST")}), S_OK);
  EXPECT_EQ(result.ToString(), env->GetVariableValue("QUILLON_SCRIPT_VARS_TEST").ToString());
  EXPECT_EQ(Get(1, result, {TVariant("Nobody")}), E_INVALIDARG);
  EXPECT_EQ(object.GetMemberKind(1), TDispatchMemberKind::Method);
}

TEST_F(VariablesScriptObjectTest, IndexAccessAnswersNamesAndFailsPastTheEnd) {
  Id("GetCount");
  TVariant result;
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Get(2, result, {TVariant(i)}), S_OK);
    names.push_back(result.ToString());
  }
  // The innermost namespace comes first. Within the project Count precedes Shared although Shared
  // was added first, so an index does not follow insertion order.
  EXPECT_EQ(names, (std::vector<std::string>{"Inner", "Count", "Shared"}));
  EXPECT_EQ(Get(2, result, {TVariant(3)}), E_FAIL);
  EXPECT_EQ(Get(2, result, {TVariant(-1)}), E_FAIL);
  EXPECT_EQ(Get(2, result, {TVariant("x")}), E_FAIL);
}

TEST_F(VariablesScriptObjectTest, VariableIdsAreStableAndRestartAfterRebinding) {
  const DISPID shared = Id("Shared");
  // The first variable looked up gets 1000 and the next new one 1001; another spelling in upper
  // case keeps the id already given.
  EXPECT_EQ(shared, 1000);
  EXPECT_EQ(Id("SHARED"), 1000);
  EXPECT_EQ(Id("Inner"), 1001);
  EXPECT_EQ(object.GetMemberKind(1001), TDispatchMemberKind::Property);
  TVariant result;
  ASSERT_EQ(Get(1000, result), S_OK);
  EXPECT_EQ(result.ToString(), "project");
  // Binding even the same action drops the ids: Inner moves from 1001 to 1000, and 1001 then
  // refers to nothing.
  object.SetAction(action);
  EXPECT_EQ(Id("Inner"), 1000);
  EXPECT_EQ(Get(1001, result), E_FAIL);
  // Between the methods and the variables there is nothing, and reading it is harmless.
  ASSERT_EQ(Get(500, result), S_OK);
  EXPECT_TRUE(result.IsNull());
}

TEST_F(VariablesScriptObjectTest, APutLandsWhereTheVariableLives) {
  const DISPID id = Id("AppVar");
  // AppVar lives two levels above the local namespace; the write must change it there and not
  // create a local variable that hides it.
  ASSERT_EQ(Put(id, TVariant("changed")), S_OK);
  EXPECT_EQ(app->GetVariableValue("AppVar").ToString(), "changed");
  EXPECT_FALSE(local->ContainsVariable("AppVar"));
  // A value passed by reference is read through its cell.
  auto cell = std::make_shared<TVariant>(TVariant("by ref"));
  ASSERT_EQ(Put(id, TVariant::ByRef(cell)), S_OK);
  EXPECT_EQ(app->GetVariableValue("AppVar").ToString(), "by ref");
  // Id 1 is a method and 1500 lies in the variable range but was never handed out, so neither
  // accepts a value.
  EXPECT_EQ(Put(1, TVariant("x")), E_FAIL);
  EXPECT_EQ(Put(1500, TVariant("x")), E_FAIL);
}

TEST_F(VariablesScriptObjectTest, UnknownNamesAndUnboundObjects) {
  std::vector<DISPID> ids;
  EXPECT_EQ(object.GetIDsOfNames({}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object.GetIDsOfNames({"GetCount", "Nobody"}, ids), DISP_E_UNKNOWNNAME);
  // One unknown name fails the whole call, yet the list still has an entry for each name, in the
  // order asked.
  EXPECT_EQ(ids, (std::vector<DISPID>{3, DISPID_UNKNOWN}));
  TVariant result;
  EXPECT_EQ(object.Invoke(DISPID_UNKNOWN, DISPATCH_METHOD, {}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
  // Without an action the fixed methods still resolve and the count is zero, while variable names
  // become unknown.
  object.SetAction(nullptr);
  EXPECT_EQ(object.GetIDsOfNames({"Shared"}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object.GetIDsOfNames({"GetCount"}, ids), S_OK);
  ASSERT_EQ(Get(3, result), S_OK);
  EXPECT_EQ(result.ToInteger(), 0);
}

}  // namespace
}  // namespace quillon
