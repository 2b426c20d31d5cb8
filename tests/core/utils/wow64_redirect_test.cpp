/*
 * Checks a guard that switches redirection off and restores it, at the latest when the guard is
 * released. A fake switch logs the calls, so their number and order can be compared as a string.
 */
#include "core/utils/wow64_redirect.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

// Records what the guard asks of a platform switch.
struct FakeSwitch {
  // "D" is a disable, "R" a revert that got back the pointer handed out by the disable, and "?" a
  // revert with some other pointer.
  std::string calls;
  bool disableWorks = true;
  int token = 42;

  // The lambdas keep this object's address, so it has to outlive the guard, whose release may
  // still call them.
  TWow64RedirectionSwitch Make() {
    return {[this](void*& old) {
              calls += "D";
              old = &token;
              return disableWorks;
            },
            [this](void* old) {
              calls += old == &token ? "R" : "?";
              return true;
            }};
  }
};

TEST(Wow64RedirectTest, SwitchesOffOnceAndBackOn) {
  FakeSwitch platform;
  auto guard = NewWow64Redirect(platform.Make());
  EXPECT_TRUE(guard->Is64Bit());
  EXPECT_EQ(platform.calls, "");  // nothing at creation
  guard->DisableRedirection();
  // Calls do not nest: the second has no effect, and a single revert undoes both.
  guard->DisableRedirection();
  EXPECT_EQ(platform.calls, "D");
  guard->RevertRedirection();
  guard->RevertRedirection();
  EXPECT_EQ(platform.calls, "DR");
  guard->DisableRedirection();
  EXPECT_EQ(platform.calls, "DRD");
  guard.reset();  // the last reference reverts
  EXPECT_EQ(platform.calls, "DRDR");
}

TEST(Wow64RedirectTest, AFailedSwitchIsNotReverted) {
  FakeSwitch platform;
  platform.disableWorks = false;
  auto guard = NewWow64Redirect(platform.Make());
  guard->DisableRedirection();
  guard->RevertRedirection();
  guard.reset();
  EXPECT_EQ(platform.calls, "D");
}

TEST(Wow64RedirectTest, ThisPlatformHasNoRedirection) {
  auto guard = NewWow64Redirect();
  EXPECT_FALSE(guard->Is64Bit());
  guard->DisableRedirection();
  guard->RevertRedirection();
}

}  // namespace
}  // namespace quillon
