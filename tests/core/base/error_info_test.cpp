/*
 * Checks a per-thread slot holding the details of the latest failure: setting overwrites it, and
 * reading hands it over and empties it.
 */
#include "core/base/error_info.h"

#include <gtest/gtest.h>

#include <thread>

namespace quillon {
namespace {

TEST(ErrorInfo, IsTakenOnceAndBelongsToItsThread) {
  TErrorInfo info;
  EXPECT_FALSE(GetErrorInfo(info));
  SetErrorInfo({"first", "{A}", "src", "help"});
  SetErrorInfo({"second", "{B}", "", ""});  // the later failure wins

  // Starts as true so that the check passes only if the other thread really ran and found nothing.
  bool otherThreadSawIt = true;
  std::thread([&] {
    TErrorInfo other;
    otherThreadSawIt = GetErrorInfo(other);
  }).join();
  EXPECT_FALSE(otherThreadSawIt);

  ASSERT_TRUE(GetErrorInfo(info));
  EXPECT_EQ(info.Description, "second");
  EXPECT_EQ(info.InterfaceId, "{B}");
  EXPECT_FALSE(GetErrorInfo(info));
}

TEST(ErrorInfo, CodesKeepTheirAutomationValues) {
  EXPECT_EQ(S_OK, 0);
  EXPECT_EQ(S_FALSE, 1);
  // The code is a negative signed number, so its bits are compared as unsigned.
  EXPECT_EQ(static_cast<std::uint32_t>(E_UNEXPECTED), 0x8000FFFFu);
  EXPECT_LT(E_UNEXPECTED, 0);  // a failure code
}

}  // namespace
}  // namespace quillon
