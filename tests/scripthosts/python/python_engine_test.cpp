// The "Python" engine end to end: scripts run in the embedded interpreter of the QLDLRHost
// library that lies beside the test program.
#include "core/scriptengines/managed/python_script_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/event_script_call.h"
#include "core/actions/test_actions.h"
#include "core/base/exception.h"
#include "core/scriptengines/engine/fake_user_script_def.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/managed/script_host_loader.h"
#include "core/scriptengines/managed/script_param_collection.h"
#include "core/scripting/lent_script_engine.h"
#include "core/scripting/scripting_services_fixture.h"

namespace quillon {
namespace {

using testing::TRecordingAction;

class PythonEngineTest : public testing::ScriptingServicesFixture<> {
 protected:
  void SetUp() override {
    ScriptingServicesFixture::SetUp();
    RegisterScriptEngineProviderTypes();
    RegisterManagedScriptEngines();
    action_ = NewRecordingAction("python");
  }

  static std::shared_ptr<TRecordingAction> NewRecordingAction(const std::string& text) {
    return testing::NewAction<TRecordingAction>(text);
  }
  static std::shared_ptr<IKWActionScript> OnTest(TRecordingAction& action, const std::string& body) {
    auto script = action.AddScript("OnTest");
    script->SetScriptLanguage("Python");
    script->SetScript(body);
    script->GetParams()->Add("Action", ptConst);
    script->GetParams()->Add("Count", ptVar)->SetValue(TVariant(1));
    return script;
  }
  std::shared_ptr<IKWActionScript> OnTest(const std::string& body) { return OnTest(*action_, body); }

  // One loan: bind, run OnTest, unbind and give back.
  static bool Run(const std::shared_ptr<TRecordingAction>& action, TVariant& result, std::string& errorText) {
    TLentScriptEngine engine("Python");
    engine->SetAction(action);
    const bool ok = engine->ExecuteScript("OnTest", result, {}, errorText);
    engine->SetAction(nullptr);
    return ok;
  }
  bool Run(std::string& errorText) {
    TVariant result;
    return Run(action_, result, errorText);
  }
  std::vector<std::string> Messages(TStatusTag tag) const {
    std::vector<std::string> texts;
    for (const auto& [text, messageTag] : action_->Messages) {
      if (messageTag == tag) texts.push_back(text);
    }
    return texts;
  }
  TVariant Param(const std::string& name) const {
    return action_->GetScriptByName("OnTest")->GetParams()->GetParamByName(name)->GetValue();
  }

  std::shared_ptr<TRecordingAction> action_;
};

TEST_F(PythonEngineTest, OnTestChangesItsVarParameterAndPrints) {
  OnTest("Count = Count + 1\nprint(\"n=%d\" % Count)");
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  EXPECT_EQ(Param("Count").ToInteger(), 2);
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"n=2"});
}

TEST_F(PythonEngineTest, TextIsUtf8AndExtensionModulesImport) {
  OnTest("print(\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\")\nimport json, decimal\nprint(json.dumps([decimal.Decimal('1.5').is_finite()]))");
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  EXPECT_EQ(Messages(TStatusTag::Information), (std::vector<std::string>{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "[true]"}));
}

// The program leaves the process locale alone; scripts still read and write text files and
// file names as UTF-8 by default, as a Python program started on the same machine does.
TEST_F(PythonEngineTest, FilesAndFileNamesAreUtf8ByDefault) {
  const auto folder = std::filesystem::temp_directory_path() / "quillon-python-utf8-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  OnTest("import os, sys\n"
         "name = os.path.join(Count, '\u00e9t\u00e9.txt')\n"
         "with open(name, 'w') as f:\n"
         "    f.write('caf\u00e9 \u20ac')\n"
         "with open(name) as f:\n"
         "    print(f.read())\n"
         "print(sys.getfilesystemencoding())\n");
  action_->GetScriptByName("OnTest")->GetParams()->GetParamByName("Count")->SetValue(TVariant(folder.string()));
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  EXPECT_EQ(Messages(TStatusTag::Information), (std::vector<std::string>{"caf\xC3\xA9 \xE2\x82\xAC", "utf-8"}));
  std::ifstream written(folder / "\xC3\xA9t\xC3\xA9.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "caf\xC3\xA9 \xE2\x82\xAC");
  std::filesystem::remove_all(folder);
}

TEST_F(PythonEngineTest, EvaluateGivesTheConditionOrTheSyntaxError) {
  TLentScriptEngine engine("Python");
  engine->SetAction(action_);
  action_->AddScript("Condition")->SetScript("1 == 1");
  EXPECT_TRUE(engine->Evaluate("Condition"));
  action_->GetScriptByName("Condition")->SetScript("1 == 2");
  EXPECT_FALSE(engine->Evaluate("Condition"));
  action_->GetScriptByName("Condition")->SetScript("1 ==");
  try {
    engine->Evaluate("Condition");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Failed to evaluate script.\n", 0), 0u) << e.Message();
    EXPECT_NE(e.Message().find("SyntaxError"), std::string::npos) << e.Message();
  }
  engine->SetAction(nullptr);
}

TEST_F(PythonEngineTest, StandardErrorLinesAreWarningsAndFailNothing) {
  OnTest("import sys, warnings\nsys.stderr.write(\"note\\n\")\nwarnings.warn('x')\nprint(\"after\")");
  std::string errorText;
  EXPECT_TRUE(Run(errorText)) << errorText;
  const std::vector<std::string> warnings = Messages(TStatusTag::Warning);
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "note");
  EXPECT_NE(warnings[1].find("UserWarning: x"), std::string::npos) << warnings[1];
  EXPECT_TRUE(Messages(TStatusTag::Error).empty());
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"after"});
}

struct FailureCase {
  const char* name;
  const char* body;
  const char* shown;  // part of the logged text
};

class PythonFailureTest : public PythonEngineTest, public ::testing::WithParamInterface<FailureCase> {};

// A failure is logged as the other languages log theirs: the script's name, then the text.
TEST_P(PythonFailureTest, IsLoggedWithTheScriptsName) {
  OnTest(GetParam().body);
  std::string errorText;
  EXPECT_FALSE(Run(errorText));
  const std::vector<std::string> errors = Messages(TStatusTag::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Error Executing script : OnTest");
  EXPECT_NE(errors[1].find(GetParam().shown), std::string::npos) << errors[1];
  EXPECT_EQ(errors[1], errorText);
}

INSTANTIATE_TEST_SUITE_P(Failures, PythonFailureTest,
                         ::testing::Values(FailureCase{"Division", "x = 1\nx = 1/0", "line 2"},
                                           FailureCase{"Raise", "raise ValueError('x')", "ValueError: x"},
                                           FailureCase{"Exit", "import sys\nsys.exit(1)", "SystemExit: 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PythonEngineTest, AnUncaughtExceptionGivesItsTracebackAsTheErrorText) {
  OnTest("x = 1\nx = 1/0");
  std::string errorText;
  EXPECT_FALSE(Run(errorText));
  EXPECT_NE(errorText.find("ZeroDivisionError: division by zero"), std::string::npos) << errorText;
  EXPECT_NE(errorText.find("line 2"), std::string::npos) << errorText;
  EXPECT_EQ(Param("Count").ToInteger(), 1);
}

struct ExitCase {
  const char* name;
  const char* body;
  bool ok;
};

class PythonExitTest : public PythonEngineTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(PythonExitTest, SystemExitEndsTheRunNotTheProcess) {
  OnTest(GetParam().body);
  std::string errorText;
  EXPECT_EQ(Run(errorText), GetParam().ok) << errorText;
}

INSTANTIATE_TEST_SUITE_P(Codes, PythonExitTest,
                         ::testing::Values(ExitCase{"Three", "raise SystemExit(3)", false},
                                           ExitCase{"NoCode", "import sys\nsys.exit()", true},
                                           ExitCase{"Zero", "import sys\nsys.exit(0)", true},
                                           ExitCase{"Text", "import sys\nsys.exit('stopped')", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PythonEngineTest, WithoutAResultParameterTheCallersResultStays) {
  OnTest("Count = 5");
  TVariant result("unchanged");
  std::string errorText;
  EXPECT_TRUE(Run(action_, result, errorText));
  EXPECT_EQ(result.ToString(), "unchanged");
}

// The error's text and its line in the event's frame, as the other languages log them.
TEST_F(PythonEngineTest, APackageScriptThatRaisesAnswersFalseAndLogsTheErrorAndItsLine) {
  auto def = std::make_shared<testing::TFakeUserScriptDef>("Build", "raise ValueError('no')", TKWScriptType::stProcedure);
  def->GetParams()->AddParam("Out", TKWEventParamType::ptInOut)->SetValue(TVariant(1));
  TLentScriptEngine engine("Python");
  engine->SetAction(action_);
  TVariant result;
  EXPECT_FALSE(engine->ExecuteScript(def, result, false, {}, {}));
  EXPECT_EQ(Messages(TStatusTag::Error),
            (std::vector<std::string>{"Error Executing script : Build", "ValueError: no", "Line: 2"}));
  def->SetScript("Out = Out + 1\nResult = 'done'");
  EXPECT_TRUE(engine->ExecuteScript(def, result, false, "a = 1", "b = 2"));
  EXPECT_EQ(def->GetParams()->FindParam("Out")->GetValue().ToInteger(), 2);
  EXPECT_EQ(result.ToString(), "done");
  engine->SetAction(nullptr);
}

TEST_F(PythonEngineTest, NativeObjectsReadPropertiesAndRaiseTheirErrorsAsPythonExceptions) {
  auto script = OnTest("print(Action.Description)\n"
                       "try:\n"
                       "    KWVariables.GetVariable('nope')\n"
                       "except Exception as e:\n"
                       "    print('caught %s' % type(e).__name__)\n"
                       "    Count = str(e)\n");
  script->GetParams()->GetParamByName("Action")->SetValue(ScriptObjectOf(action_));
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  const auto lines = Messages(TStatusTag::Information);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], action_->GetDescription());
  EXPECT_EQ(lines[1], "caught NativeError");
  EXPECT_FALSE(Param("Count").ToString().empty());
}

// An action publishes its name as "ActionName"; it has no member "Name", and reading one is the
// AttributeError Python code expects of a missing attribute (so hasattr works), naming it.
TEST_F(PythonEngineTest, ActionNameIsPublishedAsActionNameAndNameIsUnknown) {
  auto script = OnTest("print(Action.ActionName)\n"
                       "try:\n"
                       "    print(Action.Name)\n"
                       "except Exception as e:\n"
                       "    print('caught %s: %s' % (type(e).__name__, e))\n");
  script->GetParams()->GetParamByName("Action")->SetValue(ScriptObjectOf(action_));
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  const auto lines = Messages(TStatusTag::Information);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], action_->InternalGetActionName());
  EXPECT_EQ(lines[1], "caught AttributeError: native object has no member 'Name'");
}

struct ValueCase {
  const char* name;
  const char* body;  // assigns Count
  uint16_t varType;
  const char* text;  // empty: not compared
};

class PythonValuesTest : public PythonEngineTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(PythonValuesTest, ValuesComeBackInTheirKinds) {
  OnTest(GetParam().body);
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  const TVariant value = Param("Count");
  EXPECT_EQ(value.VarType(), GetParam().varType);
  if (*GetParam().text) {
    EXPECT_EQ(value.ToString(), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PythonValuesTest,
    ::testing::Values(ValueCase{"Bool", "Count = True", varBoolean, "True"},
                      ValueCase{"Small", "Count = -7", varInteger, "-7"},
                      ValueCase{"Large", "Count = 2**40", varInt64, "1099511627776"},
                      ValueCase{"Float", "Count = 2.5", varDouble, "2.5"},
                      ValueCase{"Text", "Count = 'abc'", varUString, "abc"},
                      ValueCase{"None", "Count = None", varEmpty, ""},
                      ValueCase{"Date", "import datetime\nCount = datetime.datetime(2024, 1, 31, 12, 30)", varDate,
                                ""},
                      ValueCase{"List", "Count = [1, 'a', [2]]", uint16_t(varArray | varVariant), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PythonEngineTest, ValuesRoundTripAndAValueWithoutAFormFailsNamingParameterAndType) {
  auto script = OnTest("assert isinstance(Count, datetime.datetime), type(Count)\nassert When == [1, 'x']\n");
  script->SetScript("import datetime\n" + script->GetScript());
  script->GetParams()->GetParamByName("Count")->SetValue(TVariant::FromDate(45322.5));
  script->GetParams()->Add("When", ptVar)->SetValue(TVariant::Array({TVariant(1), TVariant("x")}));
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  EXPECT_EQ(Param("Count").VarType(), varDate);
  EXPECT_DOUBLE_EQ(Param("Count").ToDateTime(), 45322.5);

  script->SetScript("Count = {}");
  EXPECT_FALSE(Run(errorText));
  EXPECT_NE(errorText.find("\"Count\""), std::string::npos) << errorText;
  EXPECT_NE(errorText.find("dict"), std::string::npos) << errorText;
}

// ---- Stopping a run from another thread.

struct StopCase {
  const char* name;
  const char* body;
};

class PythonStopTest : public PythonEngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PythonStopTest, InterruptEndsTheRunAndTheNextLoanRuns) {
  OnTest(GetParam().body);
  auto engine = std::make_shared<TLentScriptEngine>("Python");
  (*engine)->SetAction(action_);
  auto done = std::async(std::launch::async, [&] {
    TVariant result;
    std::string errorText;
    const bool ok = (*engine)->ExecuteScript("OnTest", result, {}, errorText);
    return std::make_pair(ok, errorText);
  });
  // Interrupt once the run is under way; repeat in case the first landed before it started.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    (*engine)->InterruptScript();
  }
  ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "watchdog";
  const auto [ok, errorText] = done.get();
  EXPECT_FALSE(ok);
  EXPECT_EQ(errorText, "Script execution interrupted.");
  (*engine)->SetAction(nullptr);
  engine.reset();

  action_->GetScriptByName("OnTest")->SetScript("Count = 7");
  std::string errorText2;
  EXPECT_TRUE(Run(errorText2)) << errorText2;
  EXPECT_EQ(Param("Count").ToInteger(), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, PythonStopTest,
    ::testing::Values(StopCase{"EndlessLoop", "while True: pass"},
                      StopCase{"CatchingBaseException",
                               "while True:\n    try:\n        while True: pass\n    except BaseException:\n        pass"},
                      StopCase{"CatchingOnOneLine",
                               "while True:\n    try:\n        while True: pass\n    except BaseException: pass"},
                      StopCase{"Sleep", "import time\ntime.sleep(60)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two runs on parallel threads print their names; each action logs only its own lines.
TEST_F(PythonEngineTest, ParallelRunsKeepTheirOutputApart) {
  auto first = NewRecordingAction("first");
  auto second = NewRecordingAction("second");
  OnTest(*first, "for i in range(1000): print('first')");
  OnTest(*second, "for i in range(1000): print('second')");
  auto runOne = [](std::shared_ptr<TRecordingAction> action) {
    TVariant result;
    std::string errorText;
    return Run(action, result, errorText);
  };
  auto a = std::async(std::launch::async, runOne, first);
  auto b = std::async(std::launch::async, runOne, second);
  EXPECT_TRUE(a.get());
  EXPECT_TRUE(b.get());
  for (const auto& [action, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
    ASSERT_EQ(action->Messages.size(), 1000u);
    for (const auto& [text, tag] : action->Messages) ASSERT_EQ(text, name);
  }
}

TEST_F(PythonEngineTest, ThreadsLeftBehindWriteNowhereAndTheNextRunIsClean) {
  OnTest("import threading, time\n"
         "def late():\n"
         "    time.sleep(0.2)\n"
         "    print('late')\n"
         "threading.Thread(target=late, daemon=True).start()\n"
         "print('done')");
  std::string errorText;
  ASSERT_TRUE(Run(errorText)) << errorText;
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(Messages(TStatusTag::Information), std::vector<std::string>{"done"});
}

// A thread keeps its Python thread state from one run to the next, as a Python thread would,
// and gives it up when it ends: a thread-local value counts on within a thread, and a new
// thread starts from nothing. (A loan here first: the interpreter starts with it, on this
// thread, and so belongs to none of the new ones.)
TEST_F(PythonEngineTest, AThreadKeepsItsThreadLocalsBetweenRunsUntilItEnds) {
  { TLentScriptEngine started("Python"); }
  OnTest("import sys, threading\n"
         "probe = sys.__dict__.setdefault('quillon_thread_probe', threading.local())\n"
         "probe.runs = getattr(probe, 'runs', 0) + 1\n"
         "Count = probe.runs");
  auto runsOnANewThread = [this](int loans) {
    std::vector<int64_t> counts;
    std::thread([&] {
      for (int i = 0; i < loans; ++i) {
        TVariant result;
        std::string errorText;
        counts.push_back(Run(action_, result, errorText) ? Param("Count").ToInt64() : -1);
      }
    }).join();
    return counts;
  };
  EXPECT_EQ(runsOnANewThread(3), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(runsOnANewThread(1), std::vector<int64_t>{1});
}

TEST_F(PythonEngineTest, TheHostLibraryIsInstalledBesideTheProgram) {
  TLentScriptEngine engine("Python");
  auto* python = dynamic_cast<TKWDLRScriptEngine*>(engine.Get().get());
  ASSERT_TRUE(python);
  EXPECT_TRUE(python->IsInstalled());
}

// Output of a host engine called directly, without an engine around it.
class TLinesCallback final : public IQLScriptCallback {
 public:
  void WriteProgress(const std::string&, const std::string&, int32_t, int32_t, int32_t, const std::string&) override {}
  void WriteDebugLine(const std::string&) override {}
  void WriteErrorLine(const std::string& text) override { Lines.push_back("error: " + text); }
  void WriteLine(const std::string& text) override { Lines.push_back(text); }
  void WriteVerboseLine(const std::string&) override {}
  void WriteWarningLine(const std::string&) override {}
  std::vector<std::string> Lines;
};

TEST_F(PythonEngineTest, TheLibraryFolderGoesFirstOnTheImportPath) {
  const auto folder = std::filesystem::temp_directory_path() / "quillon-python-library-test";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "quillon_probe_module.py") << "ANSWER = 42\n";
  std::string error;
  auto library = TScriptHostLoader::Open("QLDLRHost", error);
  ASSERT_TRUE(library) << error;
  auto host = library->CreateEngine("quillon.dlrhost.ironpythonhost");
  ASSERT_TRUE(host);
  host->SetLibraryFolder(folder.string());
  host->SetLibraryFolder(folder.string());  // stays first, once
  auto params = std::make_shared<TQLScriptParamCollection>();
  params->Add("Count", TVariant());
  auto callback = std::make_shared<TLinesCallback>();
  EXPECT_TRUE(host->Execute("import sys, quillon_probe_module\n"
                            "print(sys.path.count(sys.path[0]))\n"
                            "Count = quillon_probe_module.ANSWER",
                            params, callback, std::make_shared<TScriptTerminateEvent>()));
  EXPECT_EQ(params->GetValue("Count").ToInteger(), 42);
  EXPECT_EQ(callback->Lines, std::vector<std::string>{"1"});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quillon
