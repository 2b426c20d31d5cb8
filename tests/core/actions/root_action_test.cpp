/*
 * Checks how a root action supplies variables to the tree below it and how its class is registered
 * for serialization. The first test follows the lookup from an attached namespace to the project's
 * and then to nothing, as each source is taken away. The second logs which namespace owners are
 * told to re-link when a namespace is attached or detached. The last covers the names the class is
 * found under and whether its ID property is stored.
 */
#include "core/actions/root_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/class_builder.h"
#include "core/base/reflection/property_info.h"
#include "core/project/fake_project.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/namespace.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

// A project that can sit at the root of an action tree, as the project model will.
class TProjectRoot : public TSerializableObject, public testing::FakeProject {};

// An action with a namespace of its own that records when it is told to re-link it.
class TNamespaceOwner : public TKWAction, public IOwnsVariableNamespace {
 public:
  // Keeps a reference to the caller's log, so the vector must outlive the action; the test
  // declares it before the actions for that reason.
  TNamespaceOwner(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void UpdateNamespaceParent() override { log_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

std::shared_ptr<IVariableNameSpace> NewNamespace() { return std::make_shared<TVariableNamespace>(); }

}  // namespace

TEST(RootAction, AnswersTheAttachedNamespaceAndFallsBackToTheProjectsOnceItIsReleased) {
  auto project = std::make_shared<TProjectRoot>();
  auto projectVariables = NewNamespace();
  project->SetVariables(projectVariables);
  auto root = std::make_shared<TRootAction>();
  root->SetRootObject(project);
  auto child = std::make_shared<TKWAction>();
  child->SetParent(root);

  auto listVariables = NewNamespace();
  root->SetVariableNameSpace(listVariables);
  EXPECT_EQ(root->GetVariableNameSpace(), listVariables);
  // The child was given no namespace itself, so this answer has to come through its parent.
  EXPECT_EQ(child->GetVariableNameSpace(), listVariables);

  // Drops the test's own reference. The expectations below hold only if the root does not keep the
  // namespace alive, so a strong reference there would break the fallback.
  listVariables.reset();
  EXPECT_EQ(root->GetVariableNameSpace(), projectVariables);
  EXPECT_EQ(child->GetVariableNameSpace(), projectVariables);

  // With the attached namespace released and no project left, there is no source to fall back to
  // and the answer is null.
  root->SetRootObject(nullptr);
  EXPECT_EQ(root->GetVariableNameSpace(), nullptr);
}

TEST(RootAction, AttachingANamespaceRelinksOwnersInTreeOrderAndDetachingWalksNothing) {
  std::vector<std::string> log;
  auto root = std::make_shared<TRootAction>();
  auto first = std::make_shared<TNamespaceOwner>("first", log);
  auto plain = std::make_shared<TKWAction>();
  auto nested = std::make_shared<TNamespaceOwner>("nested", log);
  auto last = std::make_shared<TNamespaceOwner>("last", log);
  first->SetParent(root);
  plain->SetParent(root);
  // Puts an owner below an action that is not one. The walk must still go through plain, and must
  // reach nested before its parent's sibling last.
  nested->SetParent(plain);
  last->SetParent(root);

  auto variables = NewNamespace();
  root->SetVariableNameSpace(variables);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "nested", "last"}));

  // Emptied so that whatever is logged afterwards can come only from the detaching call.
  log.clear();
  root->SetVariableNameSpace(nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(root->GetVariableNameSpace(), nullptr);
}

TEST(RootAction, ReadsUnderItsOwnNameAndTheBaseActionsClassNameAndNeverStoresItsID) {
  RegisterRootAction();
  EXPECT_EQ(TSerializationRegistry::FindClass("rootaction"), &TRootAction::StaticClass());
  EXPECT_EQ(TSerializationRegistry::FindClass("RootAction"), &TRootAction::StaticClass());
  // The class name "TKWAction" leads to the root action's class here, not to the base class of
  // that name.
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName("TKWAction"), &TRootAction::StaticClass());
  EXPECT_EQ(TSerializationRegistry::FindSerializeName(TRootAction::StaticClass()), "rootaction");

  auto root = std::make_shared<TRootAction>();
  const TPropertyInfo* id = root->ClassType().FindProperty("ID");
  ASSERT_NE(id, nullptr);
  EXPECT_FALSE(id->IsStored(*root));
  // The base action keeps storing its own ID.
  TKWAction plain;
  EXPECT_TRUE(TKWAction::StaticClass().FindProperty("ID")->IsStored(plain));
  EXPECT_TRUE(Supports<IRootAction>(std::static_pointer_cast<IKWAction>(root)));
}

}  // namespace quillon
