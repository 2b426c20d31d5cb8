/*
 * These tests cover the script functions that depend on a host: message box, caption, clipboard,
 * project saving and build status. Each call goes to a hook if one is set and otherwise falls back
 * to command-line behaviour, which is an error, a silent return or a default answer depending on
 * the function. The hooks are shared across the process, so the fixture clears the ones the tests
 * set.
 */
#include "core/scriptengines/functions/host_functions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/scriptengines/functions/script_host_hooks.h"
#include "core/scripting/host_hook.h"
#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {
namespace {

// An object reference, which has no text.
class TNoText : public TKWInterfacedDispatchWrapper {
 protected:
  DISPID GetIDOfName(std::string_view) override { return DISPID_UNKNOWN; }
};

class ScriptHostFunctions : public ::testing::Test {
 protected:
  // The lambdas installed by the tests capture locals by reference and would dangle if a hook
  // stayed set after its test.
  ~ScriptHostFunctions() override {
    ScriptHostHooks().MessageBox.Set(nullptr);
    ScriptHostHooks().SetCaption.Set(nullptr);
    ScriptHostHooks().CopyToClipBoard.Set(nullptr);
  }
};

TEST_F(ScriptHostFunctions, WithoutHooksTheCommandLineBehaviourHolds) {
  try {
    ScriptCopyToClipBoard("a");
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kNotAvailableFromCommandLine);
  }
  // Calls that need a host to do their work raise an error, whereas caption, build status and
  // alert are merely dropped.
  EXPECT_THROW(ScriptGetClipBoardText(), Exception);
  EXPECT_THROW(ScriptSaveProject(), Exception);
  EXPECT_NO_THROW(ScriptSetCaption("a"));
  EXPECT_NO_THROW(ScriptSetBuildStatusEx("a", true, 1, true, false));
  EXPECT_NO_THROW(ScriptAlert(TVariant("a")));
}

TEST_F(ScriptHostFunctions, MessageBoxWithoutHookAnswersTheDefaultButton) {
  struct Case {
    int style, result;
  };
  // Styles follow the Windows message box: the low bits choose the buttons and each 256 moves the
  // default one further. 2 | 512 picks the third of Abort, Retry, Ignore, which is 5; 3 | 768 asks
  // for a fourth button that Yes, No, Cancel lacks, so the first, 6, is answered.
  for (const Case& c : {Case{0, 1}, Case{1 | 256, 2}, Case{2 | 512, 5}, Case{3, 6}, Case{3 | 768, 6}, Case{5 | 256, 2},
                        Case{4 | 256, 7}}) {
    EXPECT_EQ(ScriptMessageBox("t", "c", c.style), c.result) << c.style;
  }
}

TEST_F(ScriptHostFunctions, ActionsAndScriptsShareOneMessageBoxHook) {
  std::vector<std::string> shown;
  MessageBoxHook().Set([&](const std::string& text, const std::string& title, int) {
    shown.push_back(title + ":" + text);
    return 6;
  });
  EXPECT_EQ(ScriptMessageBox("q", "t", 4), 6);
  // Clearing the hook through one accessor also clears what was set through the other, so the
  // second call gets its default, No (7), and adds nothing to the list.
  ScriptHostHooks().MessageBox.Set(nullptr);
  EXPECT_EQ(ShowMessageBox("r", "u", 4 | 256), 7);
  EXPECT_EQ(shown, std::vector<std::string>{"t:q"});
}

TEST_F(ScriptHostFunctions, HooksReceiveTheCalls) {
  std::vector<std::string> shown;
  ScriptHostHooks().MessageBox.Set([&](const std::string& text, const std::string& title, int) {
    shown.push_back(title + ":" + text);
    return 7;
  });
  std::string caption, copied;
  ScriptHostHooks().SetCaption.Set([&](const std::string& text) { caption = text; });
  ScriptHostHooks().CopyToClipBoard.Set([&](const std::string& text) { copied = text; });
  EXPECT_EQ(ScriptMessageBox("q", "t", 4), 7);
  ScriptAlert(TVariant(12));
  ScriptAlert(TVariant::FromDispatch(std::make_shared<TNoText>()));
  ScriptSetCaption("cap");
  ScriptCopyToClipBoard("clip");
  EXPECT_EQ(shown, (std::vector<std::string>{"t:q", "Tessera:12", "Tessera:Error converting Variant value to string"}));
  EXPECT_EQ(caption, "cap");
  EXPECT_EQ(copied, "clip");
}

TEST_F(ScriptHostFunctions, ErrorMessagesAreTheSystemsText) {
  // The expected text is taken from the system because its wording varies by platform.
  EXPECT_EQ(ScriptGetErrorMessage(ENOENT), std::system_category().message(ENOENT));
  EXPECT_FALSE(ScriptGetErrorMessage(ENOENT).empty());
}

}  // namespace
}  // namespace quillon
