/*
 * Checks that a channel proxy keeps an owner ID and include-parent flag of its own, while its
 * error hook, enabled state, subscriptions and posts go through to the parent channel it wraps.
 * Each fixture test changes one side and reads the result on the other.
 */
#include "core/messaging/message_channel_proxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/messaging_control.h"
#include "core/messaging/messaging_test_support.h"

namespace quillon {
namespace {

using testing::RecordingTarget;
using testing::Title;

class MessageChannelProxyTest : public ::testing::Test {
 protected:
  // Declaration order matters: each member is built from the one above it.
  std::shared_ptr<TMessagingControl> control = std::make_shared<TMessagingControl>();
  std::shared_ptr<IMessageChannel> parent = TMessageChannelFactory::CreateChannel(control);
  std::shared_ptr<TQuillonMessageChannelProxy> proxy =
      std::make_shared<TQuillonMessageChannelProxy>(parent);
};

TEST_F(MessageChannelProxyTest, OwnerIdIncludesTheParentsOnlyWhenAskedTo) {
  parent->SetOwnerID("{parent}");
  EXPECT_EQ(proxy->GetOwnerID(), "");  // its own, even when empty
  proxy->SetOwnerID("{child}");
  EXPECT_EQ(proxy->GetOwnerID(), "{child}");
  // The flag changes only what the proxy reports: "{parent}" and "{child}" join as
  // "{parent},{child}", parent first, and the parent's own ID and flag stay as they were.
  proxy->SetIncludeParentID(true);
  EXPECT_EQ(proxy->GetOwnerID(), "{parent},{child}");
  EXPECT_EQ(parent->GetOwnerID(), "{parent}");
  EXPECT_FALSE(parent->GetIncludeParentID());
}

TEST_F(MessageChannelProxyTest, EverythingElseIsTheParentChannels) {
  RecordingTarget target;
  auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
  dispatcher->SetTarget(&target);
  dispatcher->SetChannel(proxy);  // subscribes to the parent
  std::string error;
  proxy->SetOnError([&](const std::string& text) { error = text; });
  parent->HandleError("through the parent");
  EXPECT_EQ(error, "through the parent");
  proxy->SetEnabled(false);
  EXPECT_FALSE(parent->GetEnabled());
  proxy->SetEnabled(true);

  // Three routes from one thread into the same subscription, so the posting order must survive.
  parent->GetQueue().PostMessage(Title("parent"));
  proxy->GetQueue().PostMessage(Title("helper"));
  proxy->PostMessage(std::make_shared<TQLMessageWrapper<TCoreBuildSetLogTitleMessage>>(Title("post")));
  ASSERT_TRUE(target.WaitFor(3));
  EXPECT_EQ(target.Received(), (std::vector<std::string>{"parent", "helper", "post"}));
  EXPECT_FALSE(Supports<IMessageChannelPost>(std::shared_ptr<IMessageChannel>(proxy)));
  // The parent, a fixture member, outlives the local target, so the subscription that keeps the
  // dispatcher alive must end here.
  dispatcher->SetChannel(nullptr);
}

TEST(MessageChannelProxy, NeedsAChannel) {
  EXPECT_THROW(TQuillonMessageChannelProxy(nullptr), EArgumentException);
}

}  // namespace
}  // namespace quillon
