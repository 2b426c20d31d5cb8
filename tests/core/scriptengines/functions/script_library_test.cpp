// The global functions, action methods and command-line builder methods that the first slice of
// the script library left out, each called as a script calls it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/process/command_line_builder.h"
#include "core/scriptengines/functions/cmdline_script_procs.h"
#include "core/scriptengines/functions/file_objects.h"
#include "core/scriptengines/functions/global_script_functions.h"
#include "core/scriptengines/functions/script_sleep.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/utils/crypto_utils.h"
#include "platform/actionctx/strings_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

using testing::TRecordingAction;

// Takes the script object out of a call's result so that the next call can be made on it.
std::shared_ptr<IDispatch> AsDispatch(const TVariant& value) { return Supports<IDispatch>(value.ToDispatch()); }

// Turns the outcome of a call into text: the exception's message, or "no error" if the call
// returns normally. Tests search the message for a fragment, because an error raised through
// dispatch may carry more than the original words.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

class ScriptLibraryTest : public ::testing::Test {
 protected:
  // Starts from an emptied registry and registers the service before the functions. The process id
  // in the folder name keeps test processes that run side by side out of each other's files.
  ScriptLibraryTest() {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    RegisterScriptFunctions();
    folder_ = std::filesystem::temp_directory_path() / ("quillon_script_library_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  ~ScriptLibraryTest() override {
    std::filesystem::remove_all(folder_);
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  static std::shared_ptr<IDispatch> Global() {
    for (const TClassInfo* cls : TDispatchWrapperRegistry::GlobalWrappers()) {
      if (cls != &TGlobalScriptFunctionsWrapper::StaticClass()) continue;
      auto instance = std::dynamic_pointer_cast<IInterface>(cls->Create());
      return AsDispatch(CoreScriptingService()->GetDispatchWrapper(instance, true));
    }
    return nullptr;
  }

  // Binary mode writes line breaks and byte order marks to disk exactly as given, which the
  // loading tests depend on.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path folder_;
};

TEST_F(ScriptLibraryTest, FileToStringsObjectLoadsTheLinesOrNamesTheMissingFile) {
  auto global = Global();
  ASSERT_TRUE(global);
  // The file starts with a UTF-8 byte order mark and uses Windows line ends. The first item must
  // be plain "one", without mark or carriage return, and the final line break must not count as a
  // third line.
  const std::string file = WriteFile("lines.txt", "\xEF\xBB\xBFone\r\ntwo\r\n");
  auto strings = AsDispatch(DispatchCall(*global, "FileToStringsObject", {TVariant(file)}));
  ASSERT_TRUE(strings);
  EXPECT_EQ(DispatchGet(*strings, "Count").ToInteger(), 2);
  EXPECT_EQ(DispatchGet(*strings, "Item", {TVariant(0)}).ToString(), "one");

  const std::string missing = (folder_ / "missing").string();
  EXPECT_NE(ErrorOf([&] { DispatchCall(*global, "FileToStringsObject", {TVariant(missing)}); })
                .find("File [" + missing + "] not found"),
            std::string::npos);
  // The direct call checks the exception type, which the message obtained through dispatch above
  // cannot show.
  EXPECT_THROW(FileToStringsObject(missing), EFileNotFoundException);
}

TEST_F(ScriptLibraryTest, AFileReaderLoadsWholeTextFiles) {
  auto global = Global();
  auto reader = AsDispatch(DispatchCall(*global, "CreateFileReader"));
  ASSERT_TRUE(reader);
  // The object handed to scripts also offers the native reader interface, so C++ code can use the
  // same instance.
  EXPECT_TRUE(Supports<IFileReader>(std::shared_ptr<IInterface>(reader)));
  const std::string file = WriteFile("text.txt", "caf\xC3\xA9\nline 2");
  // The whole text comes back with its accented character and line break intact, and the
  // lower-case method name is found as well.
  EXPECT_EQ(DispatchCall(*reader, "loadfromfile", {TVariant(file)}).ToString(), "caf\xC3\xA9\nline 2");
  EXPECT_NE(ErrorOf([&] { DispatchCall(*reader, "LoadFromFile", {TVariant((folder_ / "none").string())}); }),
            "no error");
}

TEST_F(ScriptLibraryTest, GlobalCiphersUseBlowfishOrTheGivenAlgorithmAndKey) {
  auto global = Global();
  const std::string sealed = DispatchCall(*global, "EncryptString", {TVariant("secret")}).ToString();
  EXPECT_NE(sealed, "secret");
  // Encrypting the same text directly shows which algorithm the short form uses. The comparison
  // holds only while equal input gives equal output on each call.
  EXPECT_EQ(sealed, TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, "secret"));
  EXPECT_EQ(DispatchCall(*global, "DecryptString", {TVariant(sealed)}).ToString(), "secret");

  // Algorithms 0 and 1 must both restore the text under the same key; a number outside the known
  // ones, here 7, raises an error that names it.
  for (int algorithm : {0, 1}) {
    const std::string withKey =
        DispatchCall(*global, "_EncryptStringWithKey", {TVariant(algorithm), TVariant("text"), TVariant("k1")}).ToString();
    EXPECT_EQ(
        DispatchCall(*global, "_DecryptStringWithKey", {TVariant(algorithm), TVariant(withKey), TVariant("k1")}).ToString(),
        "text");
  }
  EXPECT_NE(ErrorOf([&] {
              DispatchCall(*global, "_EncryptStringWithKey", {TVariant(7), TVariant("text"), TVariant("k1")});
            }).find("no cipher algorithm 7"),
            std::string::npos);
}

// Adds a recording action and its script object. The base constructor has already registered the
// scripting service that creates the wrapper.
class ActionScriptMethodsTest : public ScriptLibraryTest {
 protected:
  ActionScriptMethodsTest() : action_(testing::NewAction<TRecordingAction>()) {
    object_ = AsDispatch(CoreScriptingService()->GetDispatchWrapper(action_));
  }
  std::shared_ptr<TRecordingAction> action_;
  std::shared_ptr<IDispatch> object_;
};

TEST_F(ActionScriptMethodsTest, LoggingMethods) {
  ASSERT_TRUE(object_);
  DispatchCall(*object_, "Echo", {TVariant("hello")});
  DispatchCall(*object_, "SendLogMessage", {TVariant("careful"), TVariant(int(TStatusTag::Warning))});
  // Without a tag the message counts as Information, and a call without arguments logs nothing, so
  // four calls leave three messages.
  DispatchCall(*object_, "SendLogMessage", {TVariant("plain")});
  DispatchCall(*object_, "SendLogMessage", {});
  ASSERT_EQ(action_->Messages.size(), 3u);
  EXPECT_EQ(action_->Messages[0], std::make_pair(std::string("hello"), TStatusTag::Information));
  EXPECT_EQ(action_->Messages[1], std::make_pair(std::string("careful"), TStatusTag::Warning));
  EXPECT_EQ(action_->Messages[2], std::make_pair(std::string("plain"), TStatusTag::Information));
}

TEST_F(ActionScriptMethodsTest, TreeAndProtectedTexts) {
  // The action stands alone, and a missing parent or child comes back as null instead of an error.
  EXPECT_TRUE(DispatchCall(*object_, "Parent").IsNull());
  EXPECT_TRUE(DispatchCall(*object_, "ChildActions", {TVariant(0)}).IsNull());
  const std::string sealed = DispatchCall(*object_, "EncryptString", {TVariant("pw")}).ToString();
  // The script method must give what the action's own method gives, so texts sealed on either side
  // can be exchanged.
  EXPECT_EQ(sealed, action_->EncryptString("pw"));
  EXPECT_EQ(DispatchCall(*object_, "DecryptString", {TVariant(sealed)}).ToString(), "pw");
  EXPECT_EQ(DispatchCall(*object_, "ExpandExpression", {TVariant("plain text")}).ToString(), "plain text");
  EXPECT_EQ(DispatchCall(*object_, "ExpandExpression", {}).ToString(), "");
}

// Sleep(60000) must end on the action's stop and on the engine's interrupt; a watchdog fails
// the test instead of letting it hang.
TEST_F(ActionScriptMethodsTest, SleepEndsOnStopAndOnInterrupt) {
  // Each sleep runs on its own thread, and the interrupt scope is opened there, around the call it
  // has to end.
  auto sleepIn = [this](const CancellationTokenPtr& token) {
    return std::async(std::launch::async, [this, token] {
      TScriptInterruptScope scope(token);
      DispatchCall(*object_, "Sleep", {TVariant(60000)});
    });
  };
  auto token = std::make_shared<CancellationToken>();
  auto interrupted = sleepIn(token);
  // The short pause gives the other thread time to enter the sleep, so that the signal is meant to
  // arrive while it is waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  token->Signal();
  ASSERT_EQ(interrupted.wait_for(std::chrono::seconds(10)), std::future_status::ready);

  // This token is never signalled, so only the action's stop can end the second sleep early.
  auto stopped = sleepIn(std::make_shared<CancellationToken>());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  action_->StopSignalled();
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(ScriptLibraryTest, CommandLineBuilderMethods) {
  auto builder = std::make_shared<TCommandLine>();
  auto object = AsDispatch(CommandLineScriptObject(builder));
  ASSERT_TRUE(object);
  // Rule 4 is qtAutoDouble, which puts double quotes around "my file" because of its space.
  auto first = AsDispatch(DispatchCall(*object, "AddArgument", {TVariant("/out:"), TVariant("my file"), TVariant(4)}));
  ASSERT_TRUE(first);
  DispatchCall(*object, "AddPasswordArgument", {TVariant("-p"), TVariant("pw"), TVariant(0)});
  DispatchCall(*object, "AddArgument", {TVariant("-v"), TVariant(""), TVariant(0)});
  // The log form masks the password value but keeps its name, and the empty value of -v leaves no
  // trailing space.
  EXPECT_EQ(builder->GetAsLogString(), "/out: \"my file\" -p **** -v");
  // Index 5 lies past the three arguments, and names are matched with case, so "-P" does not find
  // "-p"; both answer null.
  EXPECT_TRUE(DispatchCall(*object, "GetArgument", {TVariant(5)}).IsNull());
  EXPECT_TRUE(DispatchCall(*object, "GetArgumentByName", {TVariant("-P")}).IsNull());
  auto byName = DispatchCall(*object, "GetArgumentByName", {TVariant("-p")});
  // An argument can be removed through the object a lookup returned, by its name, or through the
  // object AddArgument returned. The first two calls bring the count from three to one, the last
  // to zero.
  DispatchCall(*object, "RemoveArgument", {byName});
  DispatchCall(*object, "RemoveArgumentByName", {TVariant("-v")});
  EXPECT_EQ(builder->GetCount(), 1);
  DispatchCall(*object, "RemoveArgument", {TVariant::FromDispatch(first)});
  EXPECT_EQ(builder->GetCount(), 0);
  // The quoting rules run from 0 to 4; any other number, such as 9, is refused with a message that
  // names it.
  EXPECT_NE(ErrorOf([&] { DispatchCall(*object, "AddArgument", {TVariant("a"), TVariant("b"), TVariant(9)}); })
                .find("no quoting rule 9"),
            std::string::npos);
}

}  // namespace
}  // namespace quillon
