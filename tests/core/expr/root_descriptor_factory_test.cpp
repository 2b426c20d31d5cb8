#include "core/expr/root_descriptor_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/expr/project_descriptor.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/trigger_files_descriptor.h"
#include "core/project/fake_project.h"
#include "core/variables/triggerfiles/trigger_files.h"

namespace quillon {
namespace {

using testing::FakeProject;

TEST(RootDescriptorFactory, WithoutAProjectTheRootHasNoMembers) {
  const auto root = TRootDescriptorFactory::For_Runtime(nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->GetMemberNames().empty());
  IDescriptorPtr member;
  for (const char* name : {"TQ", "KWTriggerFiles", "name"}) EXPECT_FALSE(root->TryGetMember(name, member)) << name;
  EXPECT_EQ(root->ToString(), "Empty TRootDescriptor descriptor");
}

TEST(RootDescriptorFactory, ProjectAndTriggerFiles) {
  ShutDownTriggerFiles();
  TriggerFiles()->Add("changed.c", "", "", "", "");
  auto project = std::make_shared<FakeProject>("/p/build.kwp");
  const auto root = TRootDescriptorFactory::For_Runtime(project);
  EXPECT_EQ(root->GetMemberNames(), (std::vector<std::string>{"TQ", "KWTriggerFiles"}));
  EXPECT_EQ(root->GetObjectTypeName(), "object");

  IDescriptorPtr tq;
  ASSERT_TRUE(root->TryGetMember("tq", tq));
  ASSERT_NE(Supports<IProjectDescriptor>(tq), nullptr);
  EXPECT_EQ(Supports<IProjectDescriptor>(tq)->GetProject(), project);

  IDescriptorPtr triggers;
  ASSERT_TRUE(root->TryGetMember("kwtriggerfiles", triggers));
  EXPECT_NE(Supports<ITriggerFilesDescriptor>(triggers), nullptr);
  IDescriptorPtr count;
  ASSERT_TRUE(triggers->TryGetMember("Count", count));
  EXPECT_EQ(count->ToString(), "1");
  ShutDownTriggerFiles();
}

}  // namespace
}  // namespace quillon
