#include "core/scriptengines/managed/host_error_place.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct TPlaceCase {
  const char* name;
  std::string message;
  THostScriptLayout layout;
  std::string text;
  std::string place;
};

class HostErrorPlaceTest : public ::testing::TestWithParam<TPlaceCase> {};

// The event's code starts after the two common scripts; its first line is the frame's second,
// as in a JavaScript function or a VBScript Sub.
TEST_P(HostErrorPlaceTest, TheTextIsTheErrorsLastLineAndThePlaceCountsInTheEventsFrame) {
  const THostErrorPlace answer = LocateHostError(GetParam().message, GetParam().layout);
  EXPECT_EQ(answer.Text, GetParam().text);
  EXPECT_EQ(answer.Place, GetParam().place);
}

const std::string kRaise =
    "Traceback (most recent call last):\n  File \"<script>\", line 4, in <module>\nRuntimeError: boom";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostErrorPlaceTest,
    ::testing::Values(
        TPlaceCase{"RaiseInTheEvent", kRaise, {}, "RuntimeError: boom", "Line: 3"},
        TPlaceCase{"SyntaxErrorWithItsCaret",
                   "  File \"<script>\", line 3\n    broken = (\n             ^\nSyntaxError: '(' was never closed\n",
                   {}, "SyntaxError: '(' was never closed", "Line: 2"},
        // The innermost frame in the script counts: a helper of the package's common script.
        TPlaceCase{"InThePackageCommonScript",
                   "Traceback (most recent call last):\n  File \"<script>\", line 6, in <module>\n"
                   "  File \"<script>\", line 3, in helper\nValueError: bad",
                   {"", "def helper():\n  raise ValueError('bad')"}, "ValueError: bad",
                   "In Package Common Script, Line: 2"},
        TPlaceCase{"InTheActionCommonScript", kRaise, {"a = 1\nb = 2\nc = 3\nd = 4", ""}, "RuntimeError: boom",
                   "In Action CommonScript, Line: 4"},
        TPlaceCase{"EventAfterBothCommonScripts", kRaise, {"a = 1\nb = 2", "x = 1"}, "RuntimeError: boom", "Line: 2"},
        // No trace: an interrupted run, a host that could not start.
        TPlaceCase{"NoTrace", "Script execution interrupted.", {}, "Script execution interrupted.", ""},
        TPlaceCase{"ALineNumberTooLargeNamesNoPlace",
                   "  File \"<script>\", line 99999999999\nSyntaxError: too many", {}, "  File \"<script>\", line "
                   "99999999999\nSyntaxError: too many", ""}),
    [](const ::testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
