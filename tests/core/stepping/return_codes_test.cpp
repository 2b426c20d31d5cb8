/*
 * Checks that return codes translate to their fixed names and that any code without an entry gives
 * one common text.
 */
#include "core/stepping/return_codes.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ReturnCodeToTextTest, NamesEachCodeOfTheTable) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "OK"},           {1, "BUILDFAILED"},          {2, "INVALIDARGS"},
      {3, "FILENOTFOUND"}, {7, "PROJTHREADEXCEPTION"},  {9, "PROJECTLOADERROR"},
      {10, "INITERROR"},   {17, "PARAMFILEERROR"},      {21, "PROJECTINFOREADONLY"},
      {23, "EMPTYMAINACTIONLIST"}, {25, "NOMSXML"},     {9999, "TERMINATED"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ReturnCodeToText(code), text) << code;
}

TEST(ReturnCodeToTextTest, CodesOutsideTheTableAreUnknown) {
  // The list covers a negative code, gaps between known codes such as 22 between 21 and 23, codes
  // past 25, and 9998 right beside the known 9999.
  for (int32_t code : {-1, 18, 19, 20, 22, 24, 26, 128, 9998}) {
    EXPECT_EQ(ReturnCodeToText(code), "Unknown Error Code") << code;
  }
}

}  // namespace
}  // namespace quillon
