/*
 * Tests the objects through which scripts and custom code see a running action: one that resolves
 * names to fixed IDs and package properties, one that exposes a wide set of operations, and the
 * events object. Calls go through IDispatch, where a name is turned into an ID and the ID is then
 * invoked, so both failure codes and values are checked. The fixture loads one package type and
 * starts an action of it, and the objects under test read and write that same action. The closing
 * tests run the validation and event scripts themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/custom/action_info.h"
#include "core/actions/custom/user_action_fixture.h"
#include "core/actions/custom/user_action_info.h"
#include "core/actions/recording_validation_errors.h"

namespace quillon::testing {
namespace {

constexpr const char* kInfoID = "{1B2C3D4E-5F60-4718-9A2B-3C4D5E6F7081}";

// Passes no arguments and returns the raw result code, so a test can tell one kind of failure from
// another.
HRESULT Get(IDispatch& object, DISPID id, TVariant& result, uint16_t flags = DISPATCH_PROPERTYGET) {
  return object.Invoke(id, flags, TDispParams{}, &result, nullptr);
}

// Hands over the value as the single argument and asks for no result.
HRESULT Put(IDispatch& object, DISPID id, const TVariant& value) {
  TDispParams params;
  params.Args.push_back(value);
  return object.Invoke(id, DISPATCH_PROPERTYPUT, params, nullptr, nullptr);
}

class ActionInfoTest : public UserActionTest {
 protected:
  // The order of the properties matters, because their index becomes their ID: Timeout is 0 and
  // Path is 1. Path has no default and is blank until a test sets it, which the validation test
  // relies on.
  void SetUp() override {
    UserActionTest::SetUp();
    TTypeSpec type{.Name = "Info",
                   .ID = kInfoID,
                   .Scripts = {{"OnValidate",
                                "return Context.TryExpandExpressionValidate(\"Path\", Context.Properties.Path, true) "
                                "!== null;"}},
                   .Properties = "<property name=\"Timeout\" type=\"integer\"><defaultvalue><![CDATA[5]]>"
                                 "</defaultvalue></property><property name=\"Path\" type=\"string\"/>"
                                 "<property name=\"Description\" type=\"string\"/>",
                   .Events = "<event name=\"OnOne\"><parameter name=\"P\" type=\"in\"/></event>"
                             "<event name=\"OnTwo\"><parameter name=\"Q\" type=\"in\"/></event>"};
    LoadPackage({type});
    action_ = NewAction(kInfoID);
    info_ = std::make_shared<TKWUserActionInfo>(std::shared_ptr<TKWBaseUserAction>(action_), action_->GetPropertyStore());
  }
  // Turns a failed lookup into DISPID_UNKNOWN, so a missing name can sit in the same table as the
  // known ones.
  DISPID Id(IDispatch& object, const std::string& name) {
    std::vector<DISPID> ids;
    return Succeeded(object.GetIDsOfNames({name}, ids)) ? ids[0] : DISPID_UNKNOWN;
  }

  std::shared_ptr<TTestUserAction> action_;
  std::shared_ptr<TKWUserActionInfo> info_;
};

TEST_F(ActionInfoTest, TheUserInformationAnswersThreeFixedNamesAndThePropertiesByName) {
  struct Name {
    const char* name;
    DISPID id;
  };
  // The package also declares a Description at index 2, but the fixed name wins and gives 997.
  // Case does not matter for either group.
  for (const Name& n : {Name{"enabled", 999}, Name{"IgnoreFailure", 998}, Name{"DESCRIPTION", 997},
                        Name{"Timeout", 0}, Name{"path", 1}, Name{"Nothing", DISPID_UNKNOWN}}) {
    EXPECT_EQ(Id(*info_, n.name), n.id) << n.name;
  }
  std::vector<DISPID> ids;
  EXPECT_EQ(info_->GetIDsOfNames({}, ids), DISP_E_UNKNOWNNAME);

  TVariant value;
  // A pure method call is not supported, but a get combined with the method flag works, as the
  // read of Timeout below shows.
  EXPECT_EQ(Get(*info_, 999, value, DISPATCH_METHOD), E_NOTIMPL);
  EXPECT_EQ(Get(*info_, DISPID_UNKNOWN, value), DISP_E_MEMBERNOTFOUND);
  // 42 is neither a fixed ID nor the index of one of the three properties.
  EXPECT_EQ(Get(*info_, 42, value), E_FAIL);
  ASSERT_EQ(Get(*info_, 0, value, DISPATCH_PROPERTYGET | DISPATCH_METHOD), S_OK);
  EXPECT_EQ(value.ToInteger(), 5);
  action_->SetDescription("the action");
  ASSERT_EQ(Get(*info_, 997, value), S_OK);
  EXPECT_EQ(value.ToString(), "the action");
  // Writes go through to the action and its property store; the information object keeps no copy
  // of its own.
  EXPECT_EQ(Put(*info_, 999, TVariant(false)), S_OK);
  EXPECT_FALSE(action_->GetEnabled());
  EXPECT_EQ(Put(*info_, 1, TVariant(std::string("/tmp"))), S_OK);
  EXPECT_EQ(action_->GetPropertyStore()->FindProperty("Path")->GetAsString(), "/tmp");
  unsigned count = 7;
  EXPECT_EQ(info_->GetTypeInfoCount(count), E_NOTIMPL);
}

TEST_F(ActionInfoTest, AnInformationObjectThatOutlivesItsActionAnswersUnexpected) {
  auto info = info_;
  info_.reset();
  // Ending the action and clearing the started list lets go of the fixture's other references, so
  // that action_.reset() can release the last one. The information object does not keep the action
  // alive.
  for (auto& [action, context] : started_) action->EndAction(true);
  started_.clear();
  action_.reset();
  TVariant value;
  EXPECT_EQ(Get(*info, 999, value), E_UNEXPECTED);
  EXPECT_EQ(Get(*info, 0, value), E_UNEXPECTED);
  // A direct call has no result code to return, so the same condition arrives as an exception
  // carrying the code.
  try {
    info->GetEnabled();
    FAIL() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode(), E_UNEXPECTED);
  }
}

TEST_F(ActionInfoTest, TheGeneralInformationCallsEachOperationByItsExactName) {
  auto info = std::make_shared<TKWActionInfo>(action_, action_->GetPropertyStore());
  struct Name {
    const char* name;
    DISPID id;
  };
  // Names have to match in case here, unlike in the user information: "get_enabled" is unknown
  // although "Get_Enabled" is 200.
  for (const Name& n : {Name{"Get_Enabled", 200}, Name{"Set_TimeoutLength", 227}, Name{"PrivateSendLogMessage", 228},
                        Name{"PrivateSetLogTitle", 248}, Name{"get_enabled", DISPID_UNKNOWN},
                        Name{"Get_EnvironmentBlock", DISPID_UNKNOWN}}) {
    EXPECT_EQ(DispatchIdOfName(*info, n.name), n.id) << n.name;
  }
  action_->SetEnabled(false);
  EXPECT_FALSE(DispatchCall(*info, "Get_Enabled").ToBoolean());
  action_->SetLogToVariable("LogVar");
  EXPECT_EQ(DispatchCall(*info, "Get_LogToVariable").ToString(), "LogVar");
  // The second argument selects the kind of message, and 2 appears in the log as a warning.
  DispatchCall(*info, "PrivateSendLogMessage", {TVariant(std::string("from custom code")), TVariant(2)});
  EXPECT_TRUE(Logged(action_, "Warning: from custom code"));
}

TEST_F(ActionInfoTest, WithoutTheTimeOutInterfaceTheValuesReadEmptyAndWritesAreIgnored) {
  auto plain = std::make_shared<TKWAction>();
  auto info = std::make_shared<TKWActionInfo>(plain, NewPropertyStore());
  EXPECT_EQ(info->GetTimeoutLength(), 0);
  // An action without time-out support accepts the write silently, and the value still reads 0
  // afterwards.
  info->SetTimeoutLength(30);
  EXPECT_EQ(info->GetTimeoutLength(), 0);
  EXPECT_FALSE(info->GetEnableTimeout());
  EXPECT_EQ(info->GetScriptEvents(), nullptr);
  std::string text = "kept";
  EXPECT_FALSE(info->PrivateTryExpandExpressionValidate("Path", "x", true, text));
}

TEST_F(ActionInfoTest, TheEventsObjectCountsOnlyThePackageEvents) {
  auto events = info_->GetScriptEvents();
  ASSERT_TRUE(events);
  // The count covers OnOne and OnTwo. Standard events such as BeforeAction are left out of it, yet
  // they can be fetched by name.
  EXPECT_EQ(DispatchGet(*events, "Count").ToInteger(), 2);
  auto first = DispatchGet(*events, "ActionEvents", {TVariant(0)});
  ASSERT_EQ(first.VarType(), varDispatch);
  EXPECT_EQ(DispatchGet(dynamic_cast<IDispatch&>(*first.ToDispatch()), "EventName").ToString(), "OnOne");
  // With two events the valid indexes are 0 and 1, so 2 is just past the end and gives an empty
  // value, not an error.
  EXPECT_TRUE(DispatchGet(*events, "ActionEvents", {TVariant(2)}).IsEmpty());
  auto standard = DispatchGet(*events, "ActionEventsByName", {TVariant(std::string("BeforeAction"))});
  EXPECT_EQ(standard.VarType(), varDispatch);
  auto event = std::dynamic_pointer_cast<IDispatch>(first.ToDispatch());
  // A bad parameter index gives an empty name, and an unknown parameter name gives Null as its
  // value.
  EXPECT_EQ(DispatchGet(*event, "ParameterNames", {TVariant(-1)}).ToString(), "");
  EXPECT_TRUE(DispatchGet(*event, "ParameterValues", {TVariant(std::string("nope"))}).IsNull());
}

TEST_F(ActionInfoTest, ABlankRequiredValueBecomesAValidationLineNotAFailure) {
  auto errors = std::make_shared<TRecordingValidationError>();
  // The type's OnValidate script tries to expand Path as a required value. Path is blank, so the
  // script returns false and the reason is recorded under the property's name.
  EXPECT_FALSE(action_->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Path=Property Path cannot be blank!"}));
  action_->GetPropertyStore()->FindProperty("Path")->SetAsString("/tmp");
  // A new recorder is needed because the first one still holds its line.
  auto clean = std::make_shared<TRecordingValidationError>();
  EXPECT_TRUE(action_->Validate(clean));
  EXPECT_TRUE(clean->Lines.empty());
}

TEST_F(ActionInfoTest, AnEventScriptRunsThroughTheActionAndABlankOneRunsNothing) {
  auto context = ContextOf(action_);
  EXPECT_FALSE(info_->PrivateExecuteScriptEvent("NoSuchEvent"));
  // A script of nothing but white space counts as success without being run, so the count stays 0.
  // A missing event, by contrast, returns false.
  action_->GetScriptByName("OnOne")->SetScript("   \r\n ");
  EXPECT_TRUE(info_->PrivateExecuteScriptEvent("OnOne"));
  EXPECT_EQ(context->Count(TFakeActionContext::Call::ExecuteScript), 0);
  action_->GetScriptByName("OnOne")->SetScript("Action.Echo('x');");
  EXPECT_TRUE(info_->PrivateExecuteScriptEvent("OnOne"));
  EXPECT_EQ(context->Count(TFakeActionContext::Call::ExecuteScript), 1);
  // The Action parameter is Null again after the run, so the script does not hold on to its
  // action.
  EXPECT_TRUE(action_->GetScriptByName("OnOne")->GetParams()->GetParamByName("Action")->GetValue().IsNull());
}

}  // namespace
}  // namespace quillon::testing
