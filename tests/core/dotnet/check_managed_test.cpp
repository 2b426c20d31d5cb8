/*
 * Checks how CheckManaged turns a failed status into an exception. It consults the pending error
 * information: with a managed exception attached it raises ECLRException, otherwise EOleException.
 * Each test therefore sets or drains that information before the call.
 */
#include "core/dotnet/check_managed.h"

#include <gtest/gtest.h>

#include "core/dotnet/fake_clr_runtime.h"
#include "platform/clr/clr_exception.h"

namespace quillon {
namespace {

using testing::FakeException;

TEST(CheckManagedTest, ASuccessRaisesNothingAndLeavesTheErrorInformation) {
  SetErrorInfo(TErrorInfo{"left", {}, {}, {}});
  EXPECT_NO_THROW(CheckManaged(S_OK));
  // S_FALSE is a success code too. The information set above must still be there to read
  // afterwards.
  EXPECT_NO_THROW(CheckManaged(S_FALSE));
  TErrorInfo info;
  EXPECT_TRUE(GetErrorInfo(info));
}

TEST(CheckManagedTest, WithoutAManagedExceptionTheFailureIsAnOleException) {
  TErrorInfo stale;
  // Reading takes the pending information away, so the first failure below has no description and
  // its message is empty.
  GetErrorInfo(stale);
  try {
    CheckManaged(E_FAIL);
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "");
    EXPECT_EQ(e.ErrorCode(), E_FAIL);
  }
  SetErrorInfo(TErrorInfo{"Described", {}, "Somewhere", {}});
  try {
    CheckManaged(E_FAIL);
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Described");
    EXPECT_EQ(e.Source(), "Somewhere");
  }
}

TEST(CheckManagedTest, AManagedExceptionGivesItsTextsWithTheFirstInnerLevel) {
  // Three levels are chained, but the texts go no deeper than the first inner one, so "Innermost"
  // must not appear.
  auto innermost = std::make_shared<FakeException>("Innermost", "at Innermost");
  auto inner = std::make_shared<FakeException>("System.IO.IOException: inner", "at Inner()", "Inner", innermost);
  auto outer = std::make_shared<FakeException>("System.Exception: outer", "at Outer()", "Outer.dll", inner);
  SetErrorInfo(TErrorInfo{"outer", {}, "ignored", {}}, outer);
  try {
    CheckManaged(COR_E_EXCEPTION);
    FAIL() << "no exception";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Message(), "System.Exception: outer\r\nSystem.IO.IOException: inner");
    EXPECT_EQ(e.StackTrace(), "at Outer()\r\nat Inner()");
    // The source comes from the managed exception and not from the error information, which says
    // "ignored".
    EXPECT_EQ(e.Source(), "Outer.dll");
    // ToString gives the outer text alone, while Message joins both levels with a line break.
    EXPECT_EQ(e.ToString(), "System.Exception: outer");
    EXPECT_EQ(e.ManagedException(), outer);
    EXPECT_EQ(e.Get_InnerException(), inner);
    EXPECT_EQ(e.ClassName(), "ECLRException");

    const ECLRException clone = e.Clone("More.");
    // Clone puts a space before the added text; an empty addition leaves the message as it was,
    // with no trailing space.
    EXPECT_EQ(clone.Message(), e.Message() + " More.");
    EXPECT_EQ(clone.StackTrace(), e.StackTrace());
    EXPECT_EQ(clone.ManagedException(), outer);
    EXPECT_EQ(e.Clone("").Message(), e.Message());
  }
}

TEST(CheckManagedTest, AnExceptionWithoutInnerOneKeepsItsOwnTexts) {
  SetErrorInfo(TErrorInfo{"d", {}, {}, {}}, std::make_shared<FakeException>("Only", "at Only()", "Src"));
  try {
    CheckManaged(COR_E_EXCEPTION);
    FAIL() << "no exception";
  } catch (const ECLRException& e) {
    // Without an inner exception no line break is added to either text.
    EXPECT_EQ(e.Message(), "Only");
    EXPECT_EQ(e.StackTrace(), "at Only()");
    EXPECT_FALSE(e.Get_InnerException());
  }
}

}  // namespace
}  // namespace quillon
