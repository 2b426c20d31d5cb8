// If COM Class Registered over a test class in the process's class factories: by ProgID and by
// class ID, braces added, a text that is no GUID, inversion, failure and skipped children.
#include "plugins/file/system/com_class_registered_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/activescript/script_engine_registry.h"
#include "plugins/file/file_action_fixture.h"

namespace quillon::filetest {
namespace {

// Written with its braces, the form in which the class is registered and in which the messages
// name it.
constexpr const char* kClassID = "{6F1D2A53-0B7E-4C1A-9E3D-5A4B3C2D1E0F}";
constexpr const char* kProgID = "Quillon.ComTestClass";

class TComTestObject : public IInterface {};

class IfCOMClassTest : public FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    // The class is entered in the process's own factory table, so the tests need no registration
    // on the machine.
    TScriptEngineRegistry::RegisterClass(kClassID, kProgID, [] { return std::make_shared<TComTestObject>(); });
  }
  void TearDown() override {
    // Class ID and ProgID are removed one by one, since the table belongs to the process and would
    // keep either for later tests.
    TScriptEngineRegistry::Unregister(kClassID);
    TScriptEngineRegistry::Unregister(kProgID);
    FileActionTest::TearDown();
  }
  // Relies on a new action looking up by ProgID; ByClassID has to switch that off.
  std::shared_ptr<TKWIfCOMClassRegistered> ByProgID(const std::string& progID) {
    auto action = Make<TKWIfCOMClassRegistered>();
    action->ProgID = progID;
    return action;
  }
  std::shared_ptr<TKWIfCOMClassRegistered> ByClassID(const std::string& classID) {
    auto action = Make<TKWIfCOMClassRegistered>();
    action->UseProgID = false;
    action->CLSID = classID;
    return action;
  }
};

TEST_F(IfCOMClassTest, ARegisteredClassIsFoundByProgIDAndByClassID) {
  EXPECT_TRUE(Run(*ByProgID(kProgID)));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, std::string("COM Class ") + kProgID + " is registered.")) << Log();
  EXPECT_TRUE(Run(*ByClassID(kClassID)));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, std::string("COM Class ") + kClassID + " is registered.")) << Log();
}

TEST_F(IfCOMClassTest, AClassIDWithoutBracesIsWrapped) {
  // Skips the opening brace and takes the 36 characters of the GUID, 32 digits and 4 hyphens,
  // which leaves out the closing brace too.
  const std::string bare = std::string(kClassID).substr(1, 36);
  EXPECT_TRUE(Run(*ByClassID(bare)));
  // The message shows the ID with its braces, so they were added before the lookup and not just
  // tolerated.
  EXPECT_TRUE(HasMessage(TStatusTag::Information, std::string("COM Class ") + kClassID + " is registered.")) << Log();
}

TEST_F(IfCOMClassTest, ALoneBraceIsNoGUID) {
  // The error repeats the text as given, a single brace with nothing added.
  EXPECT_FALSE(Run(*ByClassID("{")));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Class ID { is not a valid GUID.")) << Log();
}

// Invert turns the condition round: with failure switched on, the registered class now fails and
// the unknown one passes. The message still tells the actual state, "is not registered", and not
// the inverted verdict.
TEST_F(IfCOMClassTest, InvertedWithFailureItFailsOnARegisteredClass) {
  auto action = ByProgID(kProgID);
  action->Invert = true;
  action->FailIfNotRegistered = true;
  EXPECT_FALSE(Run(*action));
  action = ByProgID("Nobody.Nothing");
  action->Invert = true;
  action->FailIfNotRegistered = true;
  EXPECT_TRUE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "COM Class Nobody.Nothing is not registered.")) << Log();
}

TEST_F(IfCOMClassTest, AConditionThatDoesNotHoldSkipsTheChildren) {
  auto action = ByProgID("Nobody.Nothing");
  // The child is nested under the condition and "after" follows it, so the order returned by Drive
  // shows that only the nested step was left out.
  Step("child", action);
  Step("after");
  EXPECT_EQ(Drive(action), (std::vector<std::string>{"If COM Class Registered", "after"}));
  // With FailIfNotRegistered left alone, an unmet condition ends as skipped and not as failed.
  EXPECT_EQ(action->GetActionStatus(), bsCompletedSkipped);
  auto registered = ByProgID(kProgID);
  Step("inside", registered);
  EXPECT_EQ(Drive(registered), (std::vector<std::string>{"If COM Class Registered", "inside"}));
}

// An empty identifier is an error in itself, even though failing on an unregistered class was not
// asked for.
TEST_F(IfCOMClassTest, AnEmptyIdentifierFails) {
  EXPECT_FALSE(Run(*ByProgID("")));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Programmatic ID is invalid.")) << Log();
  EXPECT_FALSE(Run(*ByClassID("")));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Class ID (GUID) is invalid.")) << Log();
}

}  // namespace
}  // namespace quillon::filetest
