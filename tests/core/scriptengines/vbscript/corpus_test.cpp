// Runs every tests/vbscript/*.vbs file; each checks itself through the host's ok(cond, msg).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/scriptengines/runtime/reg_scripting_runtime.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/test_host.h"
#include "test_paths.h"

namespace quillon::vbscript {
namespace {

std::filesystem::path CorpusDir() { return std::filesystem::path(quillon::testing::FixturesDir()).parent_path() / "vbscript"; }

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir(), ec))
    if (entry.path().extension() == ".vbs") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class VbsCorpus : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { RegisterScriptingRuntime(); }
};

TEST_P(VbsCorpus, PassesItsOwnChecks) {
  std::ifstream in(CorpusDir() / (GetParam() + ".vbs"), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  std::stringstream text;
  text << in.rdbuf();
  auto host = std::make_shared<testing::TestHost>();
  {
    Interpreter interpreter;
    interpreter.AddNamedItem("Host", host, true);
    try {
      interpreter.AddCode(text.str());
    } catch (const ScriptError& e) {
      FAIL() << GetParam() << ": error " << e.Number() << " \"" << e.Message() << "\" at line " << e.Line() + 1
             << ", column " << e.Column() + 1;
    }
  }
  for (const std::string& failure : host->failures) ADD_FAILURE() << GetParam() << ": " << failure;
  EXPECT_GT(host->checks, 0) << GetParam() << " checked nothing";
}

INSTANTIATE_TEST_SUITE_P(VBScript, VbsCorpus, ::testing::ValuesIn(CorpusFiles()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quillon::vbscript
