#include "core/dotnet/actions/dotnet_custom_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/managed_kind_fixture.h"
#include "core/scripting/core_scripting_service.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;
using TExecuteContext = std::shared_ptr<ICustomActionExecuteContext>;
using TValidateContext = std::shared_ptr<ICustomActionValidateContext>;
using TDesignContext = std::shared_ptr<ICustomActionDesignTimeContext>;

// FailIfNoIterations defaults to True, which is what turns an empty iteration into a failed run in
// the iterator test.
constexpr const char* kIteratorProperties =
    "<property name=\"Variable\" type=\"string\"/>"
    "<property name=\"FailIfNoIterations\" type=\"boolean\"><defaultvalue><![CDATA[True]]></defaultvalue></property>";

// A standard or decision class; its answers and failures are set by the test.
class TManagedAction final : public ICustomAction, public ICustomActionDesignTime {
 public:
  // Static because they must be set before the action creates its instance. They outlive a test,
  // so the fixture's SetUp has to restore them.
  static inline bool Answer = true;
  static inline bool FailManaged = false;
  static inline bool FailLoaded = false;
  bool Validate(const TValidateContext&) override {
    // Each failing method throws its own text, so an expected message also tells which call
    // failed.
    if (FailManaged) throw ManagedFailure("validation broke");
    return Answer;
  }
  bool Execute(const TExecuteContext& context) override {
    if (FailManaged) throw ManagedFailure("the managed code broke");
    // Logged before the answer is returned, so the line appears for a false answer as well.
    context->Info().PrivateSendLogMessage("managed object runs", 0);
    return Answer;
  }
  bool GetCanTerminate() override { return false; }
  void Terminate(const TExecuteContext&) override {}
  void OnLoaded(const TDesignContext&) override {
    if (FailLoaded) throw ManagedFailure("loading broke");
  }
  void OnPropertiesChanged(const TDesignContext&) override {}
};

// Reports successful initialisation but puts nothing into the list, which leaves no items to
// iterate. It is also used as an object that does not implement ICustomAction.
class TManagedIterator final : public ICustomIteratorAction {
 public:
  bool Validate(const TValidateContext&) override { return true; }
  bool InitialiseIterator(const TExecuteContext&, const std::shared_ptr<IStringsObject>&) override { return true; }
  std::string GetCurrentValue(const TExecuteContext&, const std::shared_ptr<IStringsObject>&, int32_t) override {
    return {};
  }
  bool IsVariableCompulsory(const TExecuteContext&) override { return false; }
};

// The type of a class, as the runtime hands it out for late-bound calls.
class TRecordingType final : public _Type {
 public:
  HRESULT get_FullName(std::string& value) override {
    value = "TestActions.Calculator";
    return S_OK;
  }
  // Records the call for the test and returns twice the first argument, so 5 gives 10 and proves
  // that the result comes from here. At least one argument is required, since at(0) throws on an
  // empty list.
  HRESULT InvokeMember_3(const std::string& name, uint32_t invokeAttr, const TVariant& target,
                         const std::vector<TVariant>& args, TVariant& result) override {
    Name = name;
    Flags = invokeAttr;
    Target = target.ToDispatch();
    Args = args;
    result = TVariant(args.at(0).ToInteger() * 2);
    return S_OK;
  }
  std::string Name;
  uint32_t Flags = 0;
  std::shared_ptr<IInterface> Target;
  std::vector<TVariant> Args;
};

class DotNetCustomActionTest : public ManagedKindTest {
 protected:
  void SetUp() override {
    ManagedKindTest::SetUp();
    TManagedAction::Answer = true;
    TManagedAction::FailManaged = false;
    TManagedAction::FailLoaded = false;
    made_ = 0;
    // Counts the instances made, which lets a test tell a kept object from a newly created one.
    assembly_->AddType("TestActions.Standard", [this] {
      ++made_;
      return TVariant::FromDispatch(std::make_shared<TManagedAction>());
    });
    assembly_->AddType("TestActions.Iterator",
                       [] { return TVariant::FromDispatch(std::make_shared<TManagedIterator>()); });
  }

  std::atomic<int> made_{0};
};

TEST_F(ManagedKindRuntimeTest, TheHostingRegistrationFillsTheKindAndAddsTheScriptMethod) {
  // Must come before Register, as it shows that no class serves the .NET kind until the hosting
  // registration runs.
  EXPECT_FALSE(UserActionImplClass(atDotNet));
  Register();
  EXPECT_EQ(UserActionImplClass(atDotNet), ActionClassOf<TKWDotNetCustomAction>());

  auto type = std::make_shared<TRecordingType>();
  assembly_->AddType("TestActions.Calculator", [] { return TVariant::FromDispatch(std::make_shared<TManagedAction>()); });
  // Connects the recorder to the class, so a late-bound call lands in InvokeMember_3 and can be
  // inspected afterwards.
  assembly_->SetTypeObject("TestActions.Calculator", type);
  LoadDotNetType("Standard Action", "TestActions.Calculator");
  auto action = NewDotNetAction();
  auto object = CoreScriptingService()->GetDispatchWrapper2(action).ToDispatch();
  // The wrapper arrives as a general interface pointer. The cast checks that scripts can really
  // call it through IDispatch.
  auto script = std::dynamic_pointer_cast<IDispatch>(object);
  ASSERT_TRUE(script);
  std::vector<DISPID> ids;
  // Looks the method up by name as a script engine would. The test stops on failure because ids[0]
  // is used next.
  ASSERT_EQ(script->GetIDsOfNames({"InvokeAssemblyMethod"}, ids), S_OK);
  TVariant result;
  TExcepInfo info;
  // Automation order: the last argument first.
  ASSERT_EQ(script->Invoke(ids[0], DISPATCH_METHOD, TDispParams{{TVariant(5), TVariant(std::string("Add"))}, {}}, &result, &info), S_OK)
      << info.bstrDescription;
  EXPECT_EQ(result.ToInteger(), 10);
  EXPECT_EQ(type->Name, "Add");
  EXPECT_EQ(type->Flags, 276u);
  EXPECT_TRUE(type->Target);
  // The script passed two arguments, but the method name was split off, so only the 5 reaches the
  // managed method.
  ASSERT_EQ(type->Args.size(), 1u);
  EXPECT_EQ(type->Args[0].ToInteger(), 5);
}

TEST_F(DotNetCustomActionTest, InvokingWithoutAnInstanceNamesTheClass) {
  // No factory is registered under this name, so the action has no object to call and the
  // exception must name the class.
  LoadDotNetType("Standard Action", "TestActions.Nothing");
  auto action = NewDotNetAction();
  try {
    action->InvokeAssemblyMethod(TVariant(std::string("Add")), TVariant(5));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to create an instance of TestActions.Nothing");
  }
}

TEST_F(DotNetCustomActionTest, TheStandardAnswerIsTheResultAndADecisionAlwaysSucceeds) {
  LoadStandardAndDecision("TestActions.Standard");
  // Both answers are tried with fresh actions. A standard action returns the answer as its own
  // result.
  for (bool answer : {true, false}) {
    TManagedAction::Answer = answer;
    auto standard = NewDotNetAction();
    EXPECT_EQ(standard->DoExecute(), answer);
    EXPECT_TRUE(Logged(standard, "Information: managed object runs"));

    auto decision = NewDotNetAction(kDecisionTypeID);
    // For a decision, false is a valid outcome and not a failure: the run succeeds and the answer
    // is found in TestResult.
    EXPECT_TRUE(decision->DoExecute());
    EXPECT_EQ(decision->TestResult(), answer);
  }
}

TEST_F(DotNetCustomActionTest, AnIteratorWithoutItemsFailsWhenItMustIterate) {
  // The default True in the property definitions applies here, since the test sets no value
  // itself.
  LoadDotNetType("Iterator Action", "TestActions.Iterator", kIteratorProperties);
  auto action = NewDotNetAction();
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Failing because there are no iterations to perform."));
}

TEST_F(DotNetCustomActionTest, TheInstanceIsKeptUntilTheDomainIsUnloaded) {
  LoadDotNetType("Standard Action", "TestActions.Standard");
  auto action = NewDotNetAction();
  EXPECT_TRUE(action->DoExecute());
  EXPECT_TRUE(action->DoExecute());
  // Two runs share one instance. Unloading the domain gives it up, so the third run has to create
  // a second one.
  EXPECT_EQ(made_, 1);
  CoreAssemblyCache()->UnloadDomain();
  EXPECT_TRUE(action->DoExecute());
  EXPECT_EQ(made_, 2);
}

TEST_F(DotNetCustomActionTest, AnAssemblyThatGivesNothingIsLogged) {
  LoadDotNetType("Standard Action", "TestActions.Standard");
  auto action = NewDotNetAction();
  // The load reports S_OK yet delivers no assembly, so success of the call alone must not be taken
  // as a loaded assembly. The hook is set after the action is made and before it runs.
  runtime_.Host->Domains().back().Domain->FailLoads([] { return S_OK; });
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Failed to load Assembly TestActions"));
}

TEST_F(DotNetCustomActionTest, AMissingAssemblyFailsTheRunWithTheRuntimesText) {
  LoadDotNetType("Standard Action", "TestActions.Standard", "", "Missing.dll");
  auto action = NewDotNetAction();
  EXPECT_FALSE(action->DoExecute());
  // The runtime's message is passed on whole and names the assembly without its .dll extension.
  EXPECT_TRUE(Logged(action,
                     "Error: Error executing action : File or assembly name Missing, or one of its dependencies, "
                     "was not found."));
}

TEST_F(DotNetCustomActionTest, AManagedFailureIsLoggedWithItsSourceAndStackTrace) {
  TManagedAction::FailManaged = true;
  LoadDotNetType("Standard Action", "TestActions.Standard");
  auto action = NewDotNetAction();
  EXPECT_FALSE(action->DoExecute());
  // One managed exception becomes three separate log lines: message, source and stack trace.
  EXPECT_TRUE(Logged(action, "Error: Error executing Action : the managed code broke"));
  EXPECT_TRUE(Logged(action, "Error: Source     : TestActions"));
  EXPECT_TRUE(Logged(action, "Error: StackTrace : at TestActions.Run()"));

  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  // Validation reports the same three parts as name and text pairs in the error list instead of
  // the log.
  EXPECT_EQ(errors->Lines, (V{"Error executing Action=validation broke", "Source=TestActions",
                              "StackTrace=at TestActions.Run()"}));
}

TEST_F(DotNetCustomActionTest, AnObjectWithoutTheInterfaceFailsNamingIt) {
  // The type is loaded as a standard action while its class implements only the iterator
  // interface. Creation succeeds and the failure comes when the standard interface is asked for.
  LoadDotNetType("Standard Action", "TestActions.Iterator");
  auto action = NewDotNetAction();
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Error executing Action : Action does not implement the IKWCustomAction interface"));
}

TEST_F(DotNetCustomActionTest, AFailingOnLoadedRaisesWithTheManagedDetail) {
  TManagedAction::FailLoaded = true;
  LoadDotNetType("Standard Action", "TestActions.Standard");
  auto action = NewDotNetAction();
  auto context = TScriptEngineRegistry::Create(actionctx_class::kDesignTimeContext);
  try {
    action->DoCustomLoaded(std::dynamic_pointer_cast<ICustomActionDesignTimeContext>(context));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // Unlike a failed run, which is logged in parts, this failure is raised as one message with
    // its parts joined by line breaks.
    EXPECT_EQ(e.Message(),
              "Error calling OnLoaded of action : loading broke\r\nSource : TestActions\r\nStackTrace : at "
              "TestActions.Run()");
  }
  // FailLoaded is still set, so getting the assertion text instead of "loading broke" shows that
  // the context is checked before the managed object is called.
  try {
    action->DoCustomLoaded(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "DoCustomLoaded called with nil context");
  }
}

}  // namespace
}  // namespace quillon::testing
