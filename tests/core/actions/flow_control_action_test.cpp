/*
 * Checks, through a probe subclass that adds nothing of its own, the answers a flow-control action
 * inherits. One test writes the failure flag by reflection and by setter and reads it back; the
 * other compares the hidden property names with those of a plain TKWAction.
 */
#include "core/actions/flow_control_action.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/reflection/class_builder.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/serialization/rtti.h"

namespace quillon {

namespace {

class TFlowProbe : public TKWFlowControlAction {
  QUILLON_ACTION(TFlowProbe, TKWFlowControlAction)
};

QUILLON_IMPLEMENT_CLASS(TFlowProbe) {}

}  // namespace

TEST(FlowControlAction, IgnoreFailureReadsFalseEvenWhenStoredTrue) {
  auto action = std::make_shared<TFlowProbe>();
  SetPropAsString(*action, action->ClassType().FindProperty("IgnoreFailure"), "True");
  EXPECT_FALSE(action->GetIgnoreFailure());
  action->SetIgnoreFailure(true);
  EXPECT_FALSE(action->GetIgnoreFailure());
  EXPECT_FALSE(action->GetCanIgnoreFailure());
  EXPECT_FALSE(action->GetCanHaveScripts());
  EXPECT_TRUE(action->GetIsErrorFatal());
}

// The base list (which hides IgnoreFailure for an action that cannot ignore a failure) comes
// first, the retry options last.
TEST(FlowControlAction, HidesIgnoreFailureAndTheRetryOptions) {
  TFlowProbe action;
  TStringList hidden;
  action.GetHiddenProperties(hidden);
  // Ends the test here on a short list, because n - 3 below would otherwise be a negative index.
  // With 5 entries the retry names must sit at 2, 3 and 4.
  ASSERT_GE(hidden.Count(), 3);
  EXPECT_GE(hidden.IndexOf("IgnoreFailure"), 0);
  const int n = hidden.Count();
  EXPECT_EQ(hidden[n - 3], "MaxRetryAttempts");
  EXPECT_EQ(hidden[n - 2], "RetryCount");
  EXPECT_EQ(hidden[n - 1], "RetryPauseInterval");
  TStringList plain;
  TKWAction().GetHiddenProperties(plain);
  EXPECT_LT(plain.IndexOf("IgnoreFailure"), 0);
}

}  // namespace quillon
