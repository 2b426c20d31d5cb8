/*
 * Checks the objects that custom actions and their scripts are handed: they are created by class
 * ID, answer the expected interfaces, and pass calls on to whatever was bound into them. A
 * table-driven test covers creation and interfaces, while the later tests bind a recording fake,
 * open a mailbox and fill a command line. Members are called both through the typed interface and
 * by name as a script would, and both ways have to reach the same state. The classes must be
 * registered before the first creation, which the suites do once in their setup.
 */
#include "core/actions/custom/context/action_context_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/custom/context/custom_action_message.h"
#include "core/contracts/custom_action_contract.h"
#include "core/scriptengines/functions/file_objects.h"
#include "platform/actionctx/file_reader.h"
#include "platform/activescript/script_engine_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

// One class to create and the test its object has to pass. The check is a function rather than a
// single interface because some classes must answer two at once.
struct TCoClassCase {
  const char* Name;
  std::string_view ClassID;
  std::function<bool(const std::shared_ptr<IInterface>&)> Answers;
};

// Turns the interface query into a yes or no. Being a plain function for a given T, it can go into
// the table by address, as &Is<IProperty>.
template <class T>
bool Is(const std::shared_ptr<IInterface>& object) {
  return Supports<T>(object) != nullptr;
}

class CoClassTest : public ::testing::TestWithParam<TCoClassCase> {
 protected:
  // Runs once for the whole suite, since registration is by class ID and not tied to a single
  // test. The file reader has a registration call of its own, and its table row would find no
  // class without it.
  static void SetUpTestSuite() {
    RegisterActionContextServer();
    RegisterFileReaderClass();
  }
};

TEST_P(CoClassTest, IsMadeByClassIDAndAnswersItsInterface) {
  auto object = TScriptEngineRegistry::Create(GetParam().ClassID);
  // Stops here on a null object, so the checks below always have something to query.
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(GetParam().Answers(object));
  // On top of its own interface, an object has to be callable by name or be a property.
  EXPECT_TRUE(Is<IDispatch>(object) || Is<IProperty>(object));
}

namespace id = actionctx_class;
// The name becomes the end of the test's name, so it has to be unique and made of letters, digits
// or underscores, as GoogleTest requires. Classes that are filled in by the engine are also
// checked for their builder interface, the side through which that happens.
const TCoClassCase kCoClasses[] = {
    {"StringsImpl", id::kStrings, &Is<IStringsObject>},
    {"PropertyImpl", id::kProperty, &Is<IProperty>},
    {"PropertyStoreImpl", id::kPropertyStore,
     [](const auto& o) { return Is<IPropertyStore>(o) && Is<IPropertyStoreBuilder>(o); }},
    {"ExecuteContext", id::kExecuteContext,
     [](const auto& o) { return Is<ICustomActionExecuteContext>(o) && Is<ICustomActionContextBuilder>(o); }},
    {"ValidateContext", id::kValidateContext,
     [](const auto& o) { return Is<ICustomActionValidateContext>(o) && Is<ICustomActionContextBuilder>(o); }},
    {"Argument", id::kArgument, &Is<actionctx::IArgument>},
    {"CommandLineBuilder", id::kCommandLineBuilder, &Is<actionctx::ICommandLineBuilder>},
    {"VariablesList", id::kVariablesList,
     [](const auto& o) { return Is<IVariablesList>(o) && Is<IVariablesListBuilder>(o); }},
    {"IteratorItemsImpl", id::kIteratorItems, &Is<IStringsObject>},
    {"DesignTimeContext", id::kDesignTimeContext,
     [](const auto& o) { return Is<ICustomActionDesignTimeContext>(o) && Is<ICustomActionContextBuilder>(o); }},
    {"MailboxContext", id::kMailboxContext,
     [](const auto& o) { return Is<ICustomActionMailboxContext>(o) && Is<ICustomActionContextBuilder>(o); }},
    {"Mailbox", id::kMailbox, &Is<ICustomActionMailbox>},
    {"FileReaderImpl", kFileReaderClassID, &Is<IFileReader>},
};

INSTANTIATE_TEST_SUITE_P(CoClasses, CoClassTest, ::testing::ValuesIn(kCoClasses),
                         [](const auto& info) { return std::string(info.param.Name); });

// Records what the context forwards; the rest is never called here.
class TFakeActionInfo final : public IActionInfo, public IActionInfoPrivate {
 public:
  // Calls in the order they arrived. A log entry reads "log 2 hello", with the tag before the
  // text, and a validation error reads "validation Path=...", so one comparison covers kind,
  // arguments and order.
  std::vector<std::string> Calls;

  void PrivateSendLogMessage(const std::string& text, uint32_t tag) override {
    Calls.push_back("log " + std::to_string(tag) + " " + text);
  }
  void PrivateSendValidationErrorMessage(const std::string& caption, const std::string& message) override {
    Calls.push_back("validation " + caption + "=" + message);
  }
  bool PrivateTryExpandExpression(const std::string&, const std::string& text, bool, std::string& result) override {
    // The one text that fails, leaving result untouched. Other texts come back in brackets, "x" as
    // "[x]", which shows that the answer went through this object.
    if (text == "bad") return false;
    result = "[" + text + "]";
    return true;
  }

  // The overrides from here on give neutral answers, just enough to make the class complete.
  void PrivateSendProgressMessage(const std::string&, int32_t) override {}
  bool PrivateExecuteScriptEvent(const std::string&) override { return false; }
  std::string PrivateExpandExpression(const std::string& text, bool) override { return text; }
  std::shared_ptr<IDispatch> GetScriptEvents() override { return nullptr; }
  std::shared_ptr<IVariablesList> PrivateGetVariablesList(bool) override { return nullptr; }
  void PrivateSetVariable(const std::string&, const TVariant&) override {}
  std::shared_ptr<IDispatch> PrivateGetOptionsObject(const std::string&, const std::string&) override { return nullptr; }
  bool PrivateTryExpandExpressionValidate(const std::string&, const std::string&, bool, std::string&) override {
    return false;
  }
  std::string DecryptString(const std::string& text) override { return text; }
  std::string EncryptString(const std::string& text) override { return text; }
  TVariant PrivateGetVariable(const std::string&) override { return {}; }
  bool GetIsStopSignalled() override { return false; }
  void PrivateStartMessageGroup(const std::string&) override {}
  void PrivateEndMessageGroup() override {}
  void PrivateSendOptionsValidationError(const std::string&) override {}
  void PrivateSendStringMetric(const std::string&, const std::string&, const std::string&) override {}
  void PrivateSendIntegerMetric(const std::string&, const std::string&, int32_t) override {}
  void PrivateSetLogTitle(const std::string&) override {}

  bool GetEnabled() override { return true; }
  void SetEnabled(bool) override {}
  bool GetIgnoreFailure() override { return false; }
  void SetIgnoreFailure(bool) override {}
  // Read back through the context, to show that GetActionInfo leads to this object.
  std::string GetDescription() override { return "fake"; }
  void SetDescription(const std::string&) override {}
  std::string GetComment() override { return {}; }
  void SetComment(const std::string&) override {}
  int32_t GetPauseInterval() override { return 0; }
  void SetPauseInterval(int32_t) override {}
  int32_t GetMaxRetryAttempts() override { return 0; }
  void SetMaxRetryAttempts(int32_t) override {}
  int32_t GetRetryPauseInterval() override { return 0; }
  void SetRetryPauseInterval(int32_t) override {}
  bool GetSuppressStatusMessages() override { return false; }
  void SetSuppressStatusMessages(bool) override {}
  std::string GetLogToVariable() override { return {}; }
  void SetLogToVariable(const std::string&) override {}
  std::string GetExecuteConditionScriptText() override { return {}; }
  void SetExecuteConditionScriptText(const std::string&) override {}
  std::string GetExecuteConditionScriptLang() override { return {}; }
  void SetExecuteConditionScriptLang(const std::string&) override {}
  std::string GetCopyright() override { return {}; }
  bool GetCanTimeout() override { return false; }
  bool GetEnableTimeout() override { return false; }
  void SetEnableTimeout(bool) override {}
  int32_t GetTimeoutLength() override { return 0; }
  void SetTimeoutLength(int32_t) override {}
  std::shared_ptr<ICustomEnvironmentBlock> GetEnvironmentBlock() override { return nullptr; }
};

// A script's call of a context member by name.
TVariant Call(IDispatch& object, std::string_view name, std::vector<TVariant> args) {
  // The arguments are taken by value so that a call can list them in braces, and are then moved
  // on.
  return DispatchCall(object, name, std::move(args));
}

// Registers the context classes once, before the tests create them by class ID.
class ContextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterActionContextServer(); }
};

// Follows a context through its life: bind, use by type and by name, unbind. The last part matters
// because a script may keep its context longer than the action lives.
TEST_F(ContextTest, ABoundContextForwardsAndHoldsNothingAfterRelease) {
  auto context = CreateClassObject<ICustomActionValidateContext>(actionctx_class::kValidateContext);
  ASSERT_NE(context, nullptr);
  auto info = std::make_shared<TFakeActionInfo>();
  auto store = NewPropertyStore();
  // A second fake that is only compared by identity. Its own Calls list is not looked at, so the
  // calls below have to show up in info.
  auto service = std::make_shared<TFakeActionInfo>();
  // Weak pointers see whether the objects are still held without holding them themselves.
  std::weak_ptr<TFakeActionInfo> watched = info;
  std::weak_ptr<IPropertyStore> watchedStore = store;
  Supports<ICustomActionContextBuilder>(context)->Bind(info, store, service, nullptr, service);

  EXPECT_EQ(context->GetActionInfo()->GetDescription(), "fake");
  EXPECT_EQ(context->GetProperties(), store);
  EXPECT_EQ(context->GetPropertySetService(), service);
  Call(*context, "SendLogMessage", {TVariant("hello"), TVariant(2)});
  // The name is in lower case and must still find the member, as script languages such as VBScript
  // ignore case.
  Call(*context, "addvalidationerror", {TVariant("Path"), TVariant("Property Path cannot be blank!")});
  // By name there is no output parameter, so the expanded text is the return value. The next call
  // shows that a failed expansion gives Null, which a script can tell from an empty text.
  EXPECT_EQ(Call(*context, "TryExpandExpression", {TVariant("P"), TVariant("x"), TVariant(false)}).ToString(), "[x]");
  EXPECT_TRUE(Call(*context, "TryExpandExpression", {TVariant("P"), TVariant("bad"), TVariant(false)}).IsNull());
  // The expansions are missing here because the fake does not record them.
  EXPECT_EQ(info->Calls, (std::vector<std::string>{"log 2 hello", "validation Path=Property Path cannot be blank!"}));

  // Binding nulls lets go of the former objects. The test then drops its own references, so
  // anything still alive would have to be held by the context.
  Supports<ICustomActionContextBuilder>(context)->Bind(nullptr, nullptr, nullptr, nullptr, nullptr);
  info.reset();
  store.reset();
  service.reset();
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(watchedStore.expired());
  // An unbound context raises an error here rather than handing out a null that the caller would
  // go on to use.
  EXPECT_THROW(context->Info(), Exception);
}

// Keeps what the mailbox delivers. Posted text is stored as it is and a message object as "message
// " plus its name, so one list shows both kinds in order.
class TOpener final : public IActionMailboxPrivate {
 public:
  void ReceiveMail(const std::string& message) override { Mail.push_back(message); }
  void ReceiveMessage(const std::shared_ptr<ICustomActionMessage>& message) override {
    Mail.push_back("message " + message->Get_Name());
  }
  std::vector<std::string> Mail;
};

TEST_F(ContextTest, MailReachesTheOpenerWhileItIsOpen) {
  auto context = CreateClassObject<ICustomActionMailboxContext>(actionctx_class::kMailboxContext);
  ASSERT_NE(context, nullptr);
  auto mailbox = context->GetMailbox();
  // Asking twice gives the same mailbox, otherwise the side that opens it and the side that posts
  // could hold different ones.
  EXPECT_EQ(mailbox, context->GetMailbox());
  auto opener = std::make_shared<TOpener>();
  // Before Open there is nobody to deliver to: the post answers false and the text is dropped, not
  // kept for later.
  EXPECT_FALSE(mailbox->PostMail("early"));
  mailbox->Open(opener);
  EXPECT_TRUE(mailbox->PostMail("one"));
  EXPECT_TRUE(Call(*mailbox, "PostMail", {TVariant("two")}).ToBoolean());
  // Send returns nothing, so its delivery can only be seen in the opener's list.
  mailbox->Send(std::make_shared<TKWCustomActionMessageImpl>("three"), nullptr);
  // A mailbox cannot be attached to itself; the call raises an error.
  EXPECT_THROW(mailbox->Attach(mailbox), Exception);
  mailbox->Close();
  EXPECT_FALSE(mailbox->PostMail("late"));
  // After Close a Send is dropped without an error, where PostMail answers false.
  mailbox->Send(std::make_shared<TKWCustomActionMessageImpl>("later"), nullptr);
  // "early", "late" and "later" are missing, so only what came between Open and Close got through.
  EXPECT_EQ(opener->Mail, (std::vector<std::string>{"one", "two", "message three"}));
}

TEST_F(ContextTest, TheCommandLineBuilderIsTheEnginesBuilder) {
  auto builder = CreateClassObject<actionctx::ICommandLineBuilder>(actionctx_class::kCommandLineBuilder);
  ASSERT_NE(builder, nullptr);
  builder->AddArgument("-o", "out dir", TQuoted::qtAutoDouble);
  // Called as a script would, without the quoting argument that the typed call passes.
  Call(*builder, "AddArgument", {TVariant("-v"), TVariant("")});
  // The typed call and the call by name both add to the same inner builder, hence 2.
  EXPECT_EQ(builder->Inner()->GetCount(), 2);
  EXPECT_EQ(Call(*builder, "AsString", {}).ToString(), builder->Inner()->GetAsString());
}

}  // namespace
}  // namespace quillon
