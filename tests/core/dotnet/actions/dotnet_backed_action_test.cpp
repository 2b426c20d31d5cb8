/*
 * Checks actions that combine native properties with a backing object from the test assembly.
 * Class registration attaches a PropertyDefinition to chosen properties, and starting an action
 * gives a property store that the tests read as text lines. SetUp registers one hub as the backing
 * class, so actions started in the same test talk to the same object. Mail therefore travels from
 * the sender through the hub to the attached mailboxes. The remaining tests cover description
 * tags, validation lines and the lookup of message members by name.
 */
#include "core/dotnet/actions/dotnet_backed_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/custom/context/custom_action_message.h"
#include "core/actions/recording_validation_errors.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/managed_kind_fixture.h"
#include "core/dotnet/actions/property_definition.h"

namespace quillon::testing {

// A descendant over two levels: the base tags one property, the class two more and leaves one
// untagged.
class TTestBackedBase : public TKWDotNetBackedAction {
  QUILLON_ACTION(TTestBackedBase, TKWDotNetBackedAction)

 public:
  std::string GetBackingAssemblyName() override { return "TestActions"; }
  std::string GetBackingClassName() override { return BackingClass; }
  std::string BackingClass = "TestActions.Backed";
  std::string Folder;
};

// Adds its own properties to the inherited Folder, so one instance shows both the merging of
// tagged properties and the order in which they are listed.
class TTestBacked : public TTestBackedBase {
  QUILLON_ACTION(TTestBacked, TTestBackedBase)

 public:
  // Gives the tests a public way to set the format that GetFormattedDescription expands.
  void Describe(const std::string& format) { SetDescriptionFormat(format); }
  int32_t Count = 0;
  bool Verbose = false;
  std::string Untagged;
};

// Tags nothing.
class TPlainBacked : public TKWDotNetBackedAction {
  QUILLON_ACTION(TPlainBacked, TKWDotNetBackedAction)

 public:
  std::string GetBackingAssemblyName() override { return "TestActions"; }
  std::string GetBackingClassName() override { return "TestActions.Backed"; }
  std::string Folder;
};

QUILLON_IMPLEMENT_CLASS(TTestBackedBase) {
  // After type, default, description, category and alias come an empty string, the string subtype
  // 1, hidden false and read-only true. The store test expects all but the empty string back in
  // its Folder line.
  c.Property("Folder", &TTestBackedBase::Folder)
      .Attribute(std::make_shared<PropertyDefinition>(TKWUserActionPropertyType::ptString, "/tmp", "Where it works",
                                                      "Paths", "Work Folder", "", 1, false, true));
}

QUILLON_IMPLEMENT_CLASS(TTestBacked) {
  c.Property("Count", &TTestBacked::Count)
      .Attribute(std::make_shared<PropertyDefinition>(TKWUserActionPropertyType::ptInteger, "3", "How many", "Run"));
  // The empty alias and the subtype 0 are spelled out only to reach the two flags at the end,
  // which make this property hidden but not read-only.
  c.Property("Verbose", &TTestBacked::Verbose)
      .Attribute(std::make_shared<PropertyDefinition>(TKWUserActionPropertyType::ptBoolean, "False", "Say more", "Run",
                                                      "", "", 0, true, false));
  // Registered without a PropertyDefinition, so the store must leave it out although the class
  // knows the property.
  c.Property("Untagged", &TTestBacked::Untagged);
}

// Folder is registered here without a tag, which must give an empty store rather than an entry
// with default attributes.
QUILLON_IMPLEMENT_CLASS(TPlainBacked) { c.Property("Folder", &TPlainBacked::Folder); }

namespace {

using V = std::vector<std::string>;

// Several actions' instances are one object: the managed side's mailbox that every attached
// action's mailbox hears.
class TManagedMailbox final : public ICustomAction, public ICustomActionMailbox {
 public:
  // Adds one line and refuses, so a test can see both the result and the text pass through the
  // action.
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) override {
    context->AddValidationError("Managed", "a line from the managed code");
    return false;
  }
  bool Execute(const std::shared_ptr<ICustomActionExecuteContext>&) override { return true; }
  bool GetCanTerminate() override { return false; }
  void Terminate(const std::shared_ptr<ICustomActionExecuteContext>&) override {}

  void Open(const std::shared_ptr<IActionMailboxPrivate>&) override {}
  void Close() override {}
  bool PostMail(const std::string&) override { return false; }
  void Attach(const std::shared_ptr<ICustomActionMailbox>& mailbox) override {
    std::lock_guard guard(lock_);
    // The hub shares ownership, so an attached mailbox stays alive until it is detached.
    attached_.push_back(mailbox);
  }
  void Detach(const std::shared_ptr<ICustomActionMailbox>& mailbox) override {
    std::lock_guard guard(lock_);
    // Compares pointers, removes each matching entry and leaves the list alone when the mailbox
    // was not attached.
    std::erase(attached_, mailbox);
  }
  void Send(const std::shared_ptr<ICustomActionMessage>& message,
            const std::shared_ptr<ICustomActionMailboxContext>& context) override {
    // The list is copied under the lock and the mailboxes are called after its release. A handler
    // that attaches or detaches would otherwise block on the mutex its own thread holds, and the
    // copied pointers keep each mailbox alive during its call.
    std::vector<std::shared_ptr<ICustomActionMailbox>> attached;
    {
      std::lock_guard guard(lock_);
      attached = attached_;
    }
    for (const auto& mailbox : attached) mailbox->Send(message, context);
  }
  HRESULT GetTypeInfoCount(unsigned& count) override {
    count = 0;
    return S_OK;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<DISPID>&) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID, std::uint16_t, const TDispParams&, TVariant*, TExcepInfo*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  size_t Attached() {
    std::lock_guard guard(lock_);
    return attached_.size();
  }

 private:
  std::mutex lock_;
  std::vector<std::shared_ptr<ICustomActionMailbox>> attached_;
};

class DotNetBackedActionTest : public ManagedKindTest {
 protected:
  void SetUp() override {
    ManagedKindTest::SetUp();
    hub_ = std::make_shared<TManagedMailbox>();
    // The factory captures the shared pointer and hands out the same hub at each call. A new
    // object per call would leave sender and receiver without a common hub.
    assembly_->AddType("TestActions.Backed", [hub = hub_] { return TVariant::FromDispatch(hub); });
  }

  // Makes an action, starts it with a fake context and stores both in started_. The fixture thus
  // holds a reference of its own, and a test that wants the action destroyed must drop that entry
  // as well as its local pointer.
  template <class A>
  std::shared_ptr<A> Started() {
    auto action = std::make_shared<A>();
    auto context = std::make_shared<TFakeActionContext>();
    action->StartAction(context);
    started_.emplace_back(action, context);
    return action;
  }

  // Turns each store entry into "name type [value] description/category/alias/subtype" plus its
  // flags. Count gives "[3] How many/Run//0" after its type, where the double slash marks the
  // empty alias.
  static V StoreLines(IPropertyStore& store) {
    V lines;
    for (int i = 0; i < store.Count(); ++i) {
      auto property = store.GetProperty(i);
      const TPropertyAttributes a = property->GetAttributes();
      lines.push_back(property->GetName() + " " + std::to_string(property->GetType()) + " [" +
                      property->GetAsString() + "] " + a.Description + "/" + a.Category + "/" + a.Alias + "/" +
                      std::to_string(a.StringSubType) + (a.Hidden ? " hidden" : "") + (a.ReadOnly ? " read-only" : ""));
    }
    return lines;
  }

  std::shared_ptr<TManagedMailbox> hub_;
};

TEST_F(DotNetBackedActionTest, TaggedPropertiesMakeTheStoreInheritedOnesIncluded) {
  auto plain = Started<TPlainBacked>();
  EXPECT_EQ(plain->GetPropertyStore()->Count(), 0);

  auto action = Started<TTestBacked>();
  // Type numbers are taken from the conversion function, so the expected lines do not fix their
  // values.
  const std::string integer = std::to_string(UserPropTypeToConst(TKWUserActionPropertyType::ptInteger));
  const std::string boolean = std::to_string(UserPropTypeToConst(TKWUserActionPropertyType::ptBoolean));
  const std::string text = std::to_string(UserPropTypeToConst(TKWUserActionPropertyType::ptString));
  // The comparison covers order too: the class's own properties come first, then the inherited
  // Folder. Untagged must not appear.
  EXPECT_EQ(StoreLines(*action->GetPropertyStore()),
            (V{"Count " + integer + " [3] How many/Run//0", "Verbose " + boolean + " [False] Say more/Run//0 hidden",
               "Folder " + text + " [/tmp] Where it works/Paths/Work Folder/1 read-only"}));
}

struct DescriptionCase {
  const char* format;
  bool verbose;
  const char* expected;
};

class BackedDescription : public DotNetBackedActionTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(BackedDescription, ConditionalTagsChooseByTheProperty) {
  auto action = Started<TTestBacked>();
  action->Describe(GetParam().format);
  // Set in every case, including false, so the outcome does not lean on the property's default.
  action->GetPropertyStore()->FindProperty("Verbose")->SetAsBoolean(GetParam().verbose);
  std::string expected = GetParam().expected;
  // The action name is known only at run time, so the table writes the six characters "<name>" and
  // the first occurrence is replaced here. A case without the marker is compared as it stands.
  if (const size_t at = expected.find("<name>"); at != std::string::npos) {
    expected.replace(at, 6, action->InternalGetActionName());
  }
  EXPECT_EQ(action->GetFormattedDescription(), expected);
}

// Without a second branch, a false condition yields empty text and the following space stays,
// hence " x 3". The 3 is Count's tagged default. The last case shows that the action name tag also
// matches in another letter case.
INSTANTIATE_TEST_SUITE_P(Tags, BackedDescription,
                         ::testing::Values(DescriptionCase{"{?Verbose:loudly:quietly?} {action name}", true, "loudly <name>"},
                                           DescriptionCase{"{?Verbose:loudly:quietly?} {action name}", false, "quietly <name>"},
                                           DescriptionCase{"{?Verbose:loudly?} x {Count}", true, "loudly x 3"},
                                           DescriptionCase{"{?Verbose:loudly?} x {Count}", false, " x 3"},
                                           DescriptionCase{"{Action Name}", true, "<name>"}));

TEST_F(DotNetBackedActionTest, RenamingIsNotImplementedAndValidationLinesReachTheList) {
  auto action = Started<TTestBacked>();
  try {
    action->RenameVariableReference(TStringList());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not implemented");
  }
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (V{"Managed=a line from the managed code"}));
}

// A negative id means that the name must not be found.
struct MemberCase {
  const char* name;
  DISPID id;
};

class MessageMembers : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MessageMembers, AreFoundByTheirExactNames) {
  TKWCustomActionMessageImpl message("Build");
  std::vector<DISPID> ids;
  const HRESULT status = message.GetIDsOfNames({GetParam().name}, ids);
  if (GetParam().id < 0) {
    EXPECT_EQ(status, DISP_E_UNKNOWNNAME);
  } else {
    // Stops the test when the lookup fails, because ids[0] might then not exist.
    ASSERT_EQ(status, S_OK);
    EXPECT_EQ(ids[0], GetParam().id);
  }
}

// The last two cases differ from real members only in letter case and must be refused.
INSTANTIATE_TEST_SUITE_P(Names, MessageMembers,
                         ::testing::Values(MemberCase{"Get_Name", 200}, MemberCase{"Set_Name", 201},
                                           MemberCase{"Get_Params", 202}, MemberCase{"Set_Params", 203},
                                           MemberCase{"get_name", -1}, MemberCase{"GET_PARAMS", -1}));

TEST_F(DotNetBackedActionTest, MailSentByOneActionReachesTheOthersHandlerOnTheSendersThread) {
  auto sender = Started<TTestBacked>();
  auto receiver = Started<TTestBacked>();
  struct TArrival {
    std::string name, params;
    std::thread::id thread;
    std::shared_ptr<IKWAction> at;
  };
  std::vector<TArrival> arrivals;
  // The handler appends without a lock. That holds because it runs on the sending thread, which is
  // joined before the arrivals are read.
  receiver->SetOnReceivedActionMail(
      [&](const std::shared_ptr<ICustomActionMessage>& message, const std::shared_ptr<IKWAction>& at) {
        arrivals.push_back({message->Get_Name(), message->Get_Params(), std::this_thread::get_id(), at});
      });
  // Two actions are started but only one is attached: the sender has no mail handler.
  EXPECT_EQ(hub_->Attached(), 1u);

  auto message = std::make_shared<TKWCustomActionMessageImpl>("Build");
  message->Set_Params("target=all");
  std::thread::id senderThread;
  // A thread of its own gives the sender an id different from the test's, so a handler run on the
  // main thread would be noticed.
  std::thread([&] {
    senderThread = std::this_thread::get_id();
    sender->SendToAll(message);
  }).join();
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].name, "Build");
  EXPECT_EQ(arrivals[0].params, "target=all");
  EXPECT_EQ(arrivals[0].thread, senderThread);
  EXPECT_EQ(arrivals[0].at, receiver->Self());

  // Each arrival holds a pointer to the receiver, so the list must be emptied first. Then pop_back
  // drops the fixture's reference, which works because the receiver was started last, and reset
  // drops the local one. Only then can the receiver go and leave the hub.
  arrivals.clear();
  started_.pop_back();
  receiver.reset();
  EXPECT_EQ(hub_->Attached(), 0u);
  sender->SendToAll(message);
  EXPECT_TRUE(arrivals.empty());
}

}  // namespace
}  // namespace quillon::testing
