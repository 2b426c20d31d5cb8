/*
 * Checks the message object handed to status message scripts. The text is held as a list of lines:
 * the constructor and SetMessageText split it, and reading it joins the lines again, so edits to
 * either side show in the other. The last test makes the same edits through a dispatch wrapper, as
 * a script would, which needs the scripting service registered first.
 */
#include "core/actions/action_status_message.h"

#include <gtest/gtest.h>

#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

// CRLF, a lone LF and a lone CR each end a line. "a\n\nb" gives three lines because the blank one
// counts, while a break at the very end adds no line and is lost when joining.
TEST(ActionStatusMessage, SplitsIntoLinesAndJoinsWithCrLfWithoutTrailingBreak) {
  struct Case {
    const char* text;
    int lines;
    const char* joined;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"one", 1, "one"},
      {"one\r\ntwo", 2, "one\r\ntwo"},
      {"one\ntwo\rthree", 3, "one\r\ntwo\r\nthree"},
      {"one\r\n", 1, "one"},
      {"a\n\nb", 3, "a\r\n\r\nb"},
  };
  for (const Case& c : cases) {
    TActionStatusMessageScriptImpl message(c.text, TStatusTag::Warning, "title");
    EXPECT_EQ(message.GetLines().Count(), c.lines) << c.text;
    EXPECT_EQ(message.GetMessageText(), c.joined) << c.text;
  }
}

TEST(ActionStatusMessage, EditingTheLinesOrTheTextChangesTheMessage) {
  TActionStatusMessageScriptImpl message("first\nsecond", TStatusTag::Information, "");
  message.Lines().Delete(0);
  message.Lines().Add("third");
  EXPECT_EQ(message.GetMessageText(), "second\r\nthird");
  message.SetMessageText("x\ny");
  EXPECT_EQ(message.GetLines().Count(), 2);
  EXPECT_EQ(message.GetLines()[1], "y");
}

// Scripts reach the message through its published properties.
TEST(ActionStatusMessage, ScriptsReadAndRewriteTextTagAndTitle) {
  // Container and wrapper registry are shared by the process, so leftovers of other suites are
  // cleared before the service is registered.
  TCoreIoC::ReleaseSingletons();
  TDispatchWrapperRegistry::Cleanup();
  RegisterCoreScriptingService();
  auto message = std::make_shared<TActionStatusMessageScriptImpl>("build failed", TStatusTag::Error, "Title");
  auto object = Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(message).ToDispatch());
  ASSERT_TRUE(object);
  EXPECT_EQ(DispatchGet(*object, "MessageText").ToString(), "build failed");
  EXPECT_EQ(DispatchGet(*object, "StatusTag").ToInteger(), static_cast<int>(TStatusTag::Error));
  EXPECT_EQ(DispatchGet(*object, "MessageTitle").ToString(), "Title");
  DispatchPut(*object, "MessageText", TVariant("build ok\nall done"));
  // The tag crosses the dispatch boundary as its ordinal number, both when read and when written.
  DispatchPut(*object, "StatusTag", TVariant(int32_t(TStatusTag::Success)));
  EXPECT_EQ(message->GetMessageText(), "build ok\r\nall done");
  EXPECT_EQ(message->GetLines().Count(), 2);
  EXPECT_EQ(message->GetStatusTag(), TStatusTag::Success);
  TDispatchWrapperRegistry::Cleanup();
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon
